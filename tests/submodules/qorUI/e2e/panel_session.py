"""The end-to-end tests' panel: qorkernel on a fresh simulated board whose
line leads over socat to the simulated controller; its screen read back with
qor_fbshot and touched with tools/tap. Every process ends by its id."""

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


class PanelCase(unittest.TestCase):
    """A test with the panel running; STATIC keeps the controller's values still."""

    STATIC = False

    def setUp(self):
        self.assertTrue(QORKERNEL and QOR_FBSHOT, "QORKERNEL and QOR_FBSHOT must be set")
        self.tmp = tempfile.TemporaryDirectory()
        self.line = panel_e2e.Line(self.tmp.name)
        self.root = os.path.join(self.tmp.name, "root")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "simboard"), self.root,
                        "--tty", os.path.realpath(self.line.panel)], check=True,
                       stdout=subprocess.DEVNULL)
        self.controller = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(ROOT, "tools", "simcontroller")]
            + (["--static"] if self.STATIC else [])
            + ["--port", self.line.peer, "--log", os.path.join(self.tmp.name, "controller.log")],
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
        result = subprocess.run([QOR_FBSHOT, "--root", self.root, "--out", self.shot],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            return None
        with Image.open(self.shot) as image:
            return image.convert("RGB")

    def tap(self, x, y):
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "tap"), self.root,
                        str(x), str(y)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
