"""Runs tools/check-layers on copies of the tree: clean, and seeded with an
upward include, a file outside every layer or a known include that is gone.
Its calls check runs on small trees of a few objects compiled here, with a
downward call, an upward call or use of a variable, and known calls."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
COMPILER = sys.argv.pop(1) if len(sys.argv) > 1 else "c++"
CHECK = os.path.join(SOURCE, "tools", "check-layers")
COPIED = ("submodules", "res/QOR", "docs/layers.md", "docs/layers-known-upward.txt")


def append(root, path, text):
    with open(os.path.join(root, path), "a", encoding="utf-8") as f:
        f.write(text)


def seed_known_gone(root):
    """Lists an upward include that the tree does not have."""
    append(root, "docs/layers-known-upward.txt",
           "submodules/VM/vmTypes.cpp qorUIMain.h  # seeded\n")
    return "submodules/VM/vmTypes.cpp no longer includes qorUIMain.h upward"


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


# The small tree of the calls check: the UI registers a callback in the
# variable manager and calls it down; the variable manager calls back only
# through the registered pointer, which is no reference to the UI.
CALL_BASE = {
    "submodules/VM/seedVm.cpp": """
int seedVm_value = 3;
static void (*changed)() = nullptr;
void seedVm_onChange(void (*callback)()) { changed = callback; }
void seedVm_set(int value) { seedVm_value = value; if (changed) changed(); }
""",
    "submodules/qorUI/seedUi.cpp": """
void seedVm_onChange(void (*callback)());
void seedVm_set(int value);
void seedUi_refresh() {}
void seedUi_start() { seedVm_onChange(seedUi_refresh); seedVm_set(1); }
""",
}
VM_CALLS_UI = {"submodules/VM/seedPlant.cpp": """
void seedUi_refresh();
void seedVm_plant() { seedUi_refresh(); }
"""}
KNOWN_VM_CALLS_UI = "submodules/VM/seedPlant.cpp seedUi_refresh()  # why\n"

# Each case: name, files added to the base, the known upward calls, the
# sources left unbuilt, the exit status, the text the report must hold.
CALL_CASES = [
    ("downward calls and a registered callback", {}, "", (), 0,
     "check-layers: 2 objects in"),
    ("the variable manager calls the UI", VM_CALLS_UI, "", (), 1,
     "submodules/VM/seedPlant.cpp: uses seedUi_refresh() (submodules/qorUI/seedUi.cpp): "
     "layer vm reaches up to layer ui-actions"),
    ("the OS layer reads a variable of the variable manager",
     {"submodules/posixOs/seedRead.cpp":
      "extern int seedVm_value;\nint seedOs_read() { return seedVm_value; }\n"}, "", (), 1,
     "submodules/posixOs/seedRead.cpp: uses seedVm_value (submodules/VM/seedVm.cpp): "
     "layer os reaches up to layer vm"),
    ("calls into a test's object and the C library do not count",
     {"tests/seedFake.cpp": "int seedFake_value() { return 1; }\n",
      "submodules/posixOs/seedOs.cpp": "#include <cstring>\nint seedFake_value();\n"
      "unsigned long seedOs_size(const char* text) {\n"
      "    return std::strlen(text) + seedFake_value();\n}\n"},
     "", (), 0, "check-layers: 3 objects in"),
    ("a known upward call", VM_CALLS_UI, KNOWN_VM_CALLS_UI, (), 0, "1 known upward calls"),
    ("a known upward call that is gone", {}, KNOWN_VM_CALLS_UI, (), 1,
     "submodules/VM/seedPlant.cpp no longer uses seedUi_refresh() upward"),
    ("an object not built", {}, "", ("submodules/qorUI/seedUi.cpp",), 1,
     "1 objects missing; build"),
]


def object_path(source):
    return os.path.join("CMakeFiles", "seed.dir", source + ".o")


def compile_sources(root, sources):
    """Writes the sources under root and compiles each, at once, into root/build."""
    build = os.path.join(root, "build")
    compiles = []
    for source, text in sources.items():
        os.makedirs(os.path.dirname(os.path.join(root, source)), exist_ok=True)
        with open(os.path.join(root, source), "w", encoding="utf-8") as f:
            f.write(text)
        os.makedirs(os.path.dirname(os.path.join(build, object_path(source))), exist_ok=True)
        compiles.append(subprocess.Popen(
            [COMPILER, "-o", object_path(source), "-c", os.path.join(root, source)], cwd=build))
    for compile_run in compiles:
        if compile_run.wait() != 0:
            raise RuntimeError("a seeded source does not compile")
    return build


def list_compiles(root, build, sources, unbuilt):
    """Writes the build's compile_commands.json as CMake does: one entry a
    source; an unbuilt one names an object that is not there."""
    entries = []
    for source in sources:
        output = object_path(source) + (".unbuilt" if source in unbuilt else "")
        entries.append({"directory": build, "file": os.path.join(root, source),
                        "command": f"{COMPILER} -o {output} -c {os.path.join(root, source)}"})
    with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(entries, f)


class CheckLayerCalls(unittest.TestCase):
    """Every case's sources are compiled once; each case lists its own."""

    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.root = cls.directory.name
        os.makedirs(os.path.join(cls.root, "docs"))
        shutil.copy(os.path.join(SOURCE, "docs/layers.md"), os.path.join(cls.root, "docs"))
        every = dict(CALL_BASE)
        for _, added, _, _, _, _ in CALL_CASES:
            every.update(added)
        cls.build = compile_sources(cls.root, every)

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def test_cases(self):
        for name, added, known, unbuilt, status, expected in CALL_CASES:
            with self.subTest(name):
                with open(os.path.join(self.root, "docs/layers-known-upward-calls.txt"), "w",
                          encoding="utf-8") as f:
                    f.write(known)
                list_compiles(self.root, self.build, [*CALL_BASE, *added], unbuilt)
                run = subprocess.run(["/usr/bin/python3", CHECK, "--root", self.root,
                                      "--calls", self.build], capture_output=True, text=True)
                self.assertEqual(status, run.returncode, run.stdout + run.stderr)
                self.assertIn(expected, run.stdout)

if __name__ == "__main__":
    unittest.main()
