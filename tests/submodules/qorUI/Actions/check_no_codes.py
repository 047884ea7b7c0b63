"""Fails when a password code shows in the output of the password tests
(the fixture's password variables and the build's level codes) or in a log
of the build tree (the fixture's codes; the level codes are as short as test
numbers there, and the build commands have their own check). Codes count as
whole numbers. Prints no code."""

import glob
import os
import re
import subprocess
import sys


def fixture_codes(source_dir):
    sys.path.insert(0, os.path.join(source_dir, "tools", "appgen"))
    sys.path.insert(0, os.path.join(source_dir, "tests", "fixtures", "ui", "vm"))
    sys.path.insert(0, os.path.join(source_dir, "tests", "fixtures", "common"))
    import groups  # the fixture's variables
    codes = set()
    for group in groups.GROUPS:
        for function in group.functions:
            codes.update(str(v.default) for v in function.variables if v.password)
    return codes


def level_codes(settings_path):
    with open(settings_path, encoding="utf-8") as handle:
        return {line.split("=", 1)[1].strip() for line in handle
                if line.startswith("QOR_LEVEL_CODE_")}


def logs(build_dir):
    patterns = ["Testing/Temporary/*.log", "*.log", "**/*.log"]
    seen = set()
    for pattern in patterns:
        for path in glob.glob(os.path.join(build_dir, pattern), recursive=True):
            if path not in seen and os.path.isfile(path):
                seen.add(path)
                with open(path, encoding="utf-8", errors="replace") as handle:
                    yield path, handle.read()


def shows(codes, text):
    return any(re.search(r"(?<!\d)%s(?!\d)" % re.escape(code), text) for code in codes)


def main(source_dir, build_dir, settings_path, *tests):
    fixture = {c for c in fixture_codes(source_dir) if c}
    levels = {c for c in level_codes(settings_path) if c}
    if not fixture or not levels:
        print("check_no_codes: no codes to look for")
        return 1
    found = []
    for test in tests:
        run = subprocess.run([test], capture_output=True, text=True)
        if run.returncode != 0:
            print("check_no_codes: %s failed" % os.path.basename(test))
            return 1
        if shows(fixture | levels, run.stdout + run.stderr):
            found.append(os.path.basename(test))
    for path, text in logs(build_dir):
        if shows(fixture, text):
            found.append(os.path.relpath(path, build_dir))
    if found:
        print("check_no_codes: a code shows in %s" % ", ".join(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
