#!/usr/bin/env python3
"""Reads a ctest JUnit file and lists its failed tests; exits 1 when one failed for any reason
but a LeakSanitizer report (another sanitizer's report, a time-out, a failure with no report).

scripts/sanitize.sh runs AddressSanitizer's suite with the fast unwinder first: the tests whose
only fault there is a leak run again with full stacks, where the leak suppressions can match."""
import sys
import xml.etree.ElementTree as ET

LEAK = "ERROR: LeakSanitizer: detected memory leaks"
OTHER_REPORTS = ("ERROR: AddressSanitizer", "runtime error:", "WARNING: ThreadSanitizer")

failed_otherwise = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") != "fail":
        continue
    output = case.findtext("system-out") or ""
    leak_only = LEAK in output and not any(report in output for report in OTHER_REPORTS)
    print(("leak report only: " if leak_only else "FAILED: ") + case.get("name", "?"))
    if not leak_only:
        failed_otherwise.append(case.get("name", "?"))
sys.exit(1 if failed_otherwise else 0)
