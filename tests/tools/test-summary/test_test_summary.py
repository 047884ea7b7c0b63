"""Checks the closing lines of tools/run-tests made by tools/test-summary
from stage logs written here."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else "tools/test-summary"

# The form a CI reads as a run's result: counts alone on the last line.
CLOSING_LINE = re.compile(r"^([\w-]+: )?\d+ passed, \d+ failed$")

PASSED = "100% tests passed, 0 tests failed out of 3\n\nTotal Test time (real) = 180.2 sec\n"
ONE_FAILED = "97% tests passed, 1 tests failed out of 30\n\nThe following tests FAILED:\n"
NO_TESTS = "No tests were found!!!\nErrors while running CTest\n"
BUILD_FAILED = "run-tests: the build of stage tsan failed\n"

# Each case: the stages' logs (None: no log at all), the closing line, the exit status.
CASES = [
    ("every stage passed",
     [PASSED, PASSED.replace("of 3", "of 1200"), PASSED.replace("of 3", "of 1")],
     "run-tests: 1204 passed, 0 failed", 0),
    ("failures add up", [PASSED, ONE_FAILED, ONE_FAILED], "run-tests: 61 passed, 2 failed", 1),
    ("a stage without tests fails", [PASSED, NO_TESTS], "run-tests: 3 passed, 1 failed", 1),
    ("a failed build fails", [PASSED, PASSED, BUILD_FAILED], "run-tests: 6 passed, 1 failed", 1),
    ("a missing log fails", [PASSED, None], "run-tests: 3 passed, 1 failed", 1),
]


class TestSummary(unittest.TestCase):
    def run_summary(self, logs):
        with tempfile.TemporaryDirectory() as tmp:
            args = []
            for number, text in enumerate(logs):
                path = os.path.join(tmp, f"stage{number}.log")
                if text is not None:
                    with open(path, "w") as f:
                        f.write(text)
                args.append(f"stage {number}={path}")
            return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)

    def test_closing_line_sums_every_stage(self):
        for what, logs, closing, status in CASES:
            with self.subTest(what):
                run = self.run_summary(logs)
                self.assertEqual(status, run.returncode, run.stderr)
                lines = run.stdout.splitlines()
                self.assertEqual(closing, lines[-1])
                self.assertRegex(lines[-1], CLOSING_LINE)
                # A heading and one row per stage before it, none read as a result.
                self.assertEqual(len(logs) + 2, len(lines))
                for line in lines[:-1]:
                    self.assertNotRegex(line, CLOSING_LINE)

    def test_rows_give_each_stage_its_counts(self):
        run = self.run_summary([PASSED, ONE_FAILED])
        rows = [line.split() for line in run.stdout.splitlines()[1:-1]]
        self.assertEqual([["run-tests:", "stage", "0", "3", "0"],
                          ["run-tests:", "stage", "1", "29", "1"]], rows)


if __name__ == "__main__":
    unittest.main()
