"""Prints every text a byte-level reader can pull out of a PDF: each string of every object and
of the trailer (decoded by PDF's rules, and as raw bytes), every name, and every stream's data
(decoded, read as Latin-1 and as UTF-16BE). One text a line."""
import sys

import pikepdf


def utf16_runs(data):
    for start in (0, 1):
        yield data[start:].decode("utf-16-be", errors="ignore")


def walk(obj, out, seen, depth=0):
    if depth > 64:
        return
    if isinstance(obj, pikepdf.Object) and obj.is_indirect:
        key = obj.objgen
        if key in seen:
            return
        seen.add(key)
    if isinstance(obj, pikepdf.String):
        out.append(str(obj))
        out.append(bytes(obj).decode("latin-1"))
    elif isinstance(obj, pikepdf.Name):
        out.append(str(obj))
    elif isinstance(obj, (pikepdf.Dictionary, pikepdf.Stream)):
        for k, v in obj.items():
            out.append(k)
            walk(v, out, seen, depth + 1)
        if isinstance(obj, pikepdf.Stream):
            try:
                data = obj.read_bytes()
            except Exception:
                data = obj.read_raw_bytes()
            out.append(data.decode("latin-1"))
            out.extend(utf16_runs(data))
    elif isinstance(obj, pikepdf.Array):
        for v in obj:
            walk(v, out, seen, depth + 1)


def main():
    out = []
    with pikepdf.open(sys.argv[1]) as pdf:
        seen = set()
        walk(pdf.trailer, out, seen)
        for obj in pdf.objects:
            walk(obj, out, seen)
    sys.stdout.buffer.write("\n".join(out).encode("utf-8", errors="replace"))


main()
