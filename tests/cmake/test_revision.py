"""Checks the build's revision header (cmake/QorWriteRevision.cmake) on
small checkouts made here: the commit, a modified tree, no checkout, and
that an unchanged checkout leaves the header untouched."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else "cmake/QorWriteRevision.cmake"
CMAKE = sys.argv.pop(1) if len(sys.argv) > 1 else "cmake"

# A git of its own: no user or system settings, fixed author.
GIT_ENV = dict(os.environ, GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1",
               GIT_AUTHOR_NAME="panel", GIT_AUTHOR_EMAIL="panel@example.invalid",
               GIT_COMMITTER_NAME="panel", GIT_COMMITTER_EMAIL="panel@example.invalid")
for variable in ("GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"):
    GIT_ENV.pop(variable, None)


def git(tree, *args):
    return subprocess.run(["git", "-C", tree, *args], env=GIT_ENV, check=True,
                          capture_output=True, text=True).stdout.strip()


class Revision(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.tree = os.path.join(self.tmp.name, "tree")
        os.mkdir(self.tree)
        self.header = os.path.join(self.tmp.name, "out", "qorRevision.h")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.tree, name), "w") as f:
            f.write(text)

    def commit(self, name, text):
        self.write(name, text)
        git(self.tree, "add", name)
        git(self.tree, "commit", "-q", "-m", "change " + name)
        return git(self.tree, "rev-parse", "--short=7", "HEAD")

    def revision(self):
        subprocess.run([CMAKE, "-DSOURCE_DIR=" + self.tree, "-DOUTPUT=" + self.header,
                        "-DGIT=git", "-P", SCRIPT], env=GIT_ENV, check=True)
        with open(self.header) as f:
            found = re.search(r'#define QOR_REVISION "([^"]*)"', f.read())
        self.assertIsNotNone(found)
        return found.group(1)

    def test_names_the_commit_and_a_modified_tree(self):
        git(self.tree, "init", "-q")
        first = self.commit("a.txt", "one\n")
        self.assertEqual(first, self.revision())
        self.write("b.txt", "not tracked\n")
        self.assertEqual(first, self.revision())
        self.write("a.txt", "two\n")
        self.assertEqual(first + "-dirty", self.revision())
        second = self.commit("a.txt", "two\n")
        self.assertNotEqual(first, second)
        self.assertEqual(second, self.revision())

    def test_outside_a_checkout_is_unknown(self):
        self.assertEqual("unknown", self.revision())
        git(self.tree, "init", "-q")  # a checkout without any commit
        self.assertEqual("unknown", self.revision())

    def test_unchanged_checkout_leaves_the_header_untouched(self):
        git(self.tree, "init", "-q")
        self.commit("a.txt", "one\n")
        self.revision()
        os.utime(self.header, (1, 1))
        self.revision()
        self.assertEqual(1, os.stat(self.header).st_mtime)


if __name__ == "__main__":
    unittest.main()
