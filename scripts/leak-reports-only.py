#!/usr/bin/env python3
"""leak-reports-only.py JUNIT CTEST_LOG: lists the failed tests of a ctest run and exits 1 when one
failed for any reason but a LeakSanitizer report (another sanitizer's report, a time-out, a
failure with no report).

scripts/sanitize.sh runs AddressSanitizer's suite with the fast unwinder first: the tests whose
only fault there is a leak run again with full stacks, where the leak suppressions can match."""
import re
import sys
import xml.etree.ElementTree as ET

LEAK = "ERROR: LeakSanitizer: detected memory leaks"
OTHER_REPORTS = ("ERROR: AddressSanitizer", "runtime error:", "WARNING: ThreadSanitizer")

# The JUnit file does not tell a time-out from a failure; ctest's own log does.
with open(sys.argv[2], encoding="utf-8", errors="replace") as log:
    timed_out = set(re.findall(r"Test +#\d+: (\S+) .*\*\*\*Timeout", log.read()))

failed_otherwise = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") != "fail":
        continue
    name = case.get("name", "?")
    output = case.findtext("system-out") or ""
    leak_only = (LEAK in output and name not in timed_out and
                 not any(report in output for report in OTHER_REPORTS))
    print(("leak report only: " if leak_only else "FAILED: ") + name)
    if not leak_only:
        failed_otherwise.append(name)
sys.exit(1 if failed_otherwise else 0)
