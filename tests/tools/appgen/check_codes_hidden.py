"""Fails when an installation code shows in the build commands of qor_app."""

import subprocess
import sys


def main(ninja, build_dir, settings_path):
    codes = []
    with open(settings_path, encoding="utf-8") as handle:
        for line in handle:
            if line.startswith("QOR_LEVEL_CODE_"):
                codes.append(line.split("=", 1)[1].strip())
    commands = subprocess.run([ninja, "-C", build_dir, "-t", "commands", "qor_app"],
                              check=True, capture_output=True, text=True).stdout
    if "appgen.py" not in commands:
        print("check_codes_hidden: the generator command was not found")
        return 1
    leaked = [n + 1 for n, code in enumerate(codes) if code and code in commands]
    if leaked:
        print("check_codes_hidden: codes of levels %s show in the build commands" % leaked)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
