#!/usr/bin/env python3
"""Compiles the engine and the Qt-free part of the application core with mingw-w64's g++ for
Windows, so that a call only POSIX systems have fails here. No Windows builds of the libraries
exist on this machine, so their Linux headers stand in and nothing is linked (-fsyntax-only):
only the headers themselves, never the system's /usr/include, which would let POSIX calls pass.

  check_sources.py BUILD_DIR                 check the tree, as the build's commands compile it
  check_sources.py BUILD_DIR --file F [...]  check only these files, with the engine's flags
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

COMPILER = "x86_64-w64-mingw32-g++-posix"
SOURCE = Path(__file__).resolve().parents[2]
# What is compiled for Windows: the engine, its programs, the platform layer and the core.
CHECKED = ["redact_pdf/src/", "redact_pdf/cli/", "redact_pdf/worker/", "platform/src/",
           "app/src/"]
# The libraries' own headers, each linked into a folder of its own so that the system's
# headers beside them stay out of reach.
LIBRARY_HEADERS = ["mupdf", "unicode", "tesseract", "leptonica", "nlohmann", "CLI",
                   "libdeflate.h", "jpeglib.h", "jmorecfg.h", "jerror.h",
                   "x86_64-linux-gnu/jconfig.h"]
# POSIX headers that mingw-w64 ships for its own ports but Windows' compiler does not have: each
# is replaced by one that refuses to be included.
POSIX_ONLY_HEADERS = ["unistd.h", "dirent.h", "libgen.h", "strings.h", "sys/time.h", "sys/file.h",
                      "pwd.h", "poll.h", "spawn.h", "sys/wait.h", "sys/socket.h", "sys/mman.h"]
WINDOWS_DEFINES = ["-DUNICODE", "-D_UNICODE", "-DWIN32_LEAN_AND_MEAN", "-DNOMINMAX"]
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*<(Q\w+|qt\w*/)', re.M)
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def library_headers(folder):
    folder.mkdir()
    for name in LIBRARY_HEADERS:
        source = Path("/usr/include") / name
        if not source.exists():
            sys.exit(f"portability check: {source} is missing; install the libraries' -dev packages")
        (folder / source.name).symlink_to(source)
    return folder


def refusing_posix_headers(folder):
    for name in POSIX_ONLY_HEADERS:
        header = folder / name
        header.parent.mkdir(parents=True, exist_ok=True)
        header.write_text(f'#error "<{name}> is POSIX only: go through the platform layer"\n')
    return folder


def uses_qt(path, include_dirs, seen):
    """True when the file or a header of the project it includes includes Qt."""
    if path in seen:
        return False
    seen.add(path)
    text = path.read_text(encoding="utf-8", errors="replace")
    if QT_INCLUDE.search(text):
        return True
    for name in LOCAL_INCLUDE.findall(text):
        for folder in [path.parent, *include_dirs]:
            header = (folder / name)
            if header.is_file() and SOURCE in header.resolve().parents:
                if uses_qt(header.resolve(), include_dirs, seen):
                    return True
                break
    return False


def flags_of(command):
    """The build's own -I, -D and -std flags that concern the project, not the host system."""
    args = shlex.split(command)
    kept, include_dirs = [], []
    i = 0
    while i < len(args):
        arg = args[i]
        value = None
        for flag in ("-I", "-isystem", "-D"):
            if arg == flag and i + 1 < len(args):
                value, i = (flag, args[i + 1]), i + 1
            elif arg.startswith(flag) and arg != flag and flag != "-isystem":
                value = (flag, arg[len(flag):])
        if value:
            flag, text = value
            if flag == "-D":
                kept.append("-D" + text)
            elif SOURCE in Path(text).resolve().parents or Path(text).resolve() == SOURCE:
                kept.append("-I" + text)
                include_dirs.append(Path(text))
        elif arg.startswith("-std="):
            kept.append(arg)
        i += 1
    return kept, include_dirs


def windows_twin(path):
    """What Windows builds in place of a source: the Windows half of a POSIX one, which must
    exist (a missing one is reported as the source that fails)."""
    if path.name.endswith("_posix.cpp"):
        return path.with_name(path.name.replace("_posix.cpp", "_windows.cpp"))
    return path


def compile_for_windows(path, flags, headers, refusals):
    command = [COMPILER, "-fsyntax-only", "-Wall", *WINDOWS_DEFINES, *flags,
               "-isystem", str(refusals), "-isystem", str(headers), str(path)]
    done = subprocess.run(command, capture_output=True, text=True)
    return path, done.returncode, done.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--file", nargs="+", help="check only these, with the engine's flags")
    options = parser.parse_args()
    commands = json.loads((Path(options.build_dir) / "compile_commands.json").read_text())

    jobs = []  # (source, flags, include folders)
    engine_flags = None
    for entry in commands:
        path = Path(entry["file"]).resolve()
        relative = path.relative_to(SOURCE).as_posix() if SOURCE in path.parents else ""
        if not any(relative.startswith(prefix) for prefix in CHECKED):
            continue
        flags, include_dirs = flags_of(entry.get("command") or shlex.join(entry["arguments"]))
        if relative.startswith("redact_pdf/src/") and engine_flags is None:
            engine_flags = flags
        target = windows_twin(path)
        if not target.is_file():
            jobs.append((target, flags))  # the compiler says that it is missing
        elif not uses_qt(target, include_dirs, set()):
            jobs.append((target, flags))
    if options.file:
        jobs = [(Path(f).resolve(), engine_flags or []) for f in options.file]
    # Each source once: a file built into several targets has the same flags in each.
    jobs = list({str(path): (path, flags) for path, flags in jobs}.values())
    if not jobs:
        sys.exit("portability check: nothing to check; is compile_commands.json from this tree?")

    with tempfile.TemporaryDirectory() as folder:
        headers = library_headers(Path(folder) / "libraries")
        refusals = refusing_posix_headers(Path(folder) / "posix")
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            results = list(pool.map(lambda job: compile_for_windows(*job, headers, refusals),
                                    jobs))
    failed = [(path, errors) for path, code, errors in results if code != 0]
    for path, errors in failed:
        print(f"--- {path.relative_to(SOURCE) if SOURCE in path.parents else path}\n{errors}")
    print(f"portability check: {len(results) - len(failed)} of {len(results)} sources compile "
          f"for Windows")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
