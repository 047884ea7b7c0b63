"""Runs tools/check-layers on copies of the tree: clean, and seeded with an
upward include, a file outside every layer or a known include that is gone."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
CHECK = os.path.join(SOURCE, "tools", "check-layers")
COPIED = ("submodules", "res/QOR", "docs/layers.md", "docs/layers-known-upward.txt")


def append(root, path, text):
    with open(os.path.join(root, path), "a", encoding="utf-8") as f:
        f.write(text)


def first_known(root):
    """The first (file, header) of the known upward includes."""
    with open(os.path.join(root, "docs/layers-known-upward.txt"), encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                return words[0], words[1]
    return None


def drop_include(root, path, header):
    full = os.path.join(root, path)
    with open(full, encoding="utf-8") as f:
        lines = [line for line in f if f'"{header}"' not in line]
    with open(full, "w", encoding="utf-8") as f:
        f.writelines(lines)


def seed_known_gone(root):
    path, header = first_known(root)
    drop_include(root, path, header)
    return f"{path} no longer includes {header} upward"


# Each case: what is seeded (a function of the copy's root that returns the
# text the report must hold, None for a clean run), the exit status.
CASES = [
    ("the tree as it is", lambda root: None, 0),
    ("a downward include",
     lambda root: append(root, "submodules/qorUI/qorUIMain.cpp", '#include "posixOs.h"\n'), 0),
    ("the variable manager includes the UI task",
     lambda root: append(root, "submodules/VM/vmTypes.cpp", '#include "qorUIMain.h"\n')
     or "submodules/VM/vmTypes.cpp", 1),
    ("a system dialog's header includes the UI task",
     lambda root: append(root, "submodules/qorUI/SystemScreens/helpDLG.h",
                         '#include "qorUIMain.h"\n')
     or "includes qorUIMain.h (submodules/qorUI/qorUIMain.h): "
        "layer ui-dialogs reaches up to layer ui-task", 1),
    ("the board includes the screens with angle brackets",
     lambda root: append(root, "submodules/bsp-z7kt/bsp.cpp", "#include <showScreen.h>\n")
     or "layer board reaches up to layer ui-screens", 1),
    ("a file outside every layer",
     lambda root: os.makedirs(os.path.join(root, "submodules/Stray"))
     or append(root, "submodules/Stray/stray.cpp", "int stray;\n")
     or "submodules/Stray/stray.cpp: belongs to no layer", 1),
    ("a known upward include that is gone", seed_known_gone, 1),
]


class CheckLayers(unittest.TestCase):
    def copy_tree(self, root):
        for path in COPIED:
            source, target = os.path.join(SOURCE, path), os.path.join(root, path)
            if os.path.isdir(source):
                shutil.copytree(source, target)
            else:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copy(source, target)

    def test_cases(self):
        for name, seed, status in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                self.copy_tree(root)
                expected = seed(root)
                run = subprocess.run(["/usr/bin/python3", CHECK, "--root", root],
                                     capture_output=True, text=True)
                self.assertEqual(status, run.returncode, run.stdout + run.stderr)
                if expected:
                    self.assertIn(expected, run.stdout)

    def test_reports_the_line(self):
        with tempfile.TemporaryDirectory() as root:
            self.copy_tree(root)
            path = os.path.join(root, "submodules/posixOs/posixOs.cpp")
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines(keepends=True)
            lines.insert(1, '#include "vmInterface.h"\n')
            with open(path, "w", encoding="utf-8") as f:
                f.writelines(lines)
            run = subprocess.run(["/usr/bin/python3", CHECK, "--root", root],
                                 capture_output=True, text=True)
            self.assertIn("submodules/posixOs/posixOs.cpp:2: includes vmInterface.h "
                          "(submodules/VM/vmInterface.h): layer os reaches up to layer vm",
                          run.stdout)


if __name__ == "__main__":
    unittest.main()
