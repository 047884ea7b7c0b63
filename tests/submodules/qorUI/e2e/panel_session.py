"""What the panel's end-to-end tests share: qorkernel of the test tree on a
simulated board whose serial line (a socat pair) leads to tools/simcontroller,
its screen read back by qor_fbshot and touched through tools/tap.

The processes end by their ids; every wait of a test stays bounded."""

import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "Modbus", "e2e"))
import panel_e2e  # noqa: E402  (the Modbus scripts' socat pair and process ends)

ROOT = panel_e2e.ROOT
QORKERNEL = os.environ.get("QORKERNEL", "")
QOR_FBSHOT = os.environ.get("QOR_FBSHOT", "")


class PanelSession(unittest.TestCase):
    """Starts the board, the controller (CONTROLLER_ARGS added to its command
    line) and the panel before each test and ends them after it."""

    CONTROLLER_ARGS = []

    def setUp(self):
        self.assertTrue(QORKERNEL and QOR_FBSHOT, "QORKERNEL and QOR_FBSHOT must be set")
        self.tmp = tempfile.TemporaryDirectory()
        self.line = panel_e2e.Line(self.tmp.name)
        self.root = os.path.join(self.tmp.name, "root")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "simboard"), self.root,
                        "--tty", os.path.realpath(self.line.panel)], check=True,
                       stdout=subprocess.DEVNULL)
        self.controller = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(ROOT, "tools", "simcontroller"),
             "--port", self.line.peer] + self.CONTROLLER_ARGS,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.kernel = subprocess.Popen([QORKERNEL], env=dict(os.environ, QOR_BOARD_ROOT=self.root),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.shot = os.path.join(self.tmp.name, "screen.png")

    def tearDown(self):
        panel_e2e.stop(self.kernel)
        panel_e2e.stop(self.controller)
        self.line.close()
        self.tmp.cleanup()

    def screen(self):
        """The panel's screen as an RGB image, or None when it cannot be read."""
        result = subprocess.run([QOR_FBSHOT, "--root", self.root, "--out", self.shot],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            return None
        with Image.open(self.shot) as image:
            return image.convert("RGB")

    def tap(self, x, y):
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "tap"), self.root,
                        str(x), str(y)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
