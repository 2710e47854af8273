#!/usr/bin/env python3
"""Prints how many tests the GoogleTest suites skipped, and why, from the XML reports that they
wrote into a folder (GTEST_OUTPUT=xml:<folder>/): ctest counts a skipped test as passed.

usage: skipped-tests.py <folder of the reports>
"""
import collections
import pathlib
import sys
import xml.etree.ElementTree as ElementTree


def main() -> int:
    folder = pathlib.Path(sys.argv[1])
    ran = 0
    skipped = collections.defaultdict(list)
    for report in sorted(folder.glob("*.xml")):
        for case in ElementTree.parse(report).iter("testcase"):
            if case.get("status") != "run":
                continue
            ran += 1
            skip = case.find("skipped")
            if skip is None and case.get("result") != "skipped":
                continue
            # The message is the place of GTEST_SKIP, a line end, then the reason that it gave.
            message = skip.get("message", "") if skip is not None else ""
            reason = message.partition("\n")[2].strip() or "no reason given"
            skipped[reason].append(f"{case.get('classname')}.{case.get('name')}")
    count = sum(len(tests) for tests in skipped.values())
    print(f"Tests skipped: {count} of {ran} that the GoogleTest suites ran")
    for reason, tests in sorted(skipped.items(), key=lambda item: (-len(item[1]), item[0])):
        print(f"  {len(tests)}, {reason}: {', '.join(tests)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
