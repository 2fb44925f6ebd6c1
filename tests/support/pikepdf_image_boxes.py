"""Prints where one page draws its images: a line "x0 y0 x1 y1" for each image XObject and inline
image the page's content draws, directly or through form XObjects, in points on the page as
displayed (after /Rotate) from the media box's top-left corner."""
import sys

import pikepdf


def multiply(a, b):
    """The matrix a then b, as PDF writes them: [a b c d e f]."""
    return [a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
            a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]]


def unit_square(m):
    corners = [(x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5])
               for x, y in ((0, 0), (1, 0), (0, 1), (1, 1))]
    xs, ys = [c[0] for c in corners], [c[1] for c in corners]
    return min(xs), min(ys), max(xs), max(ys)


def walk(content, resources, ctm, boxes, depth):
    if depth > 16:
        return
    stack = []
    xobjects = resources.get("/XObject", {}) if resources is not None else {}
    for operands, operator in pikepdf.parse_content_stream(content):
        op = str(operator)
        if op == "q":
            stack.append(ctm)
        elif op == "Q" and stack:
            ctm = stack.pop()
        elif op == "cm":
            ctm = multiply([float(v) for v in operands], ctm)
        elif op == "INLINE IMAGE":
            boxes.append(unit_square(ctm))
        elif op == "Do":
            xobject = xobjects.get(operands[0])
            if xobject is None:
                continue
            kind = xobject.get("/Subtype")
            if kind == "/Image":
                boxes.append(unit_square(ctm))
            elif kind == "/Form":
                matrix = [float(v) for v in xobject.get("/Matrix", [1, 0, 0, 1, 0, 0])]
                walk(xobject, xobject.get("/Resources", resources), multiply(matrix, ctm),
                     boxes, depth + 1)


def main():
    pdf = pikepdf.open(sys.argv[1])
    page = pikepdf.Page(pdf.pages[int(sys.argv[2]) - 1])
    x0, y0, x1, y1 = [float(v) for v in page.mediabox]
    mx0, my0, mx1, my1 = min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)
    width, height = mx1 - mx0, my1 - my0
    boxes = []
    walk(page.obj, page.resources, [1, 0, 0, 1, 0, 0], boxes, 0)
    rotate = int(page.obj.get("/Rotate", 0)) % 360
    for bx0, by0, bx1, by1 in boxes:
        # Unrotated, from the top-left corner, y down.
        u0, u1, v0, v1 = bx0 - mx0, bx1 - mx0, my1 - by1, my1 - by0
        if rotate == 90:
            box = (height - v1, u0, height - v0, u1)
        elif rotate == 180:
            box = (width - u1, height - v1, width - u0, height - v0)
        elif rotate == 270:
            box = (v0, width - u1, v1, width - u0)
        else:
            box = (u0, v0, u1, v1)
        print("%.3f %.3f %.3f %.3f" % box)


main()
