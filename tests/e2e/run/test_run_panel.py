"""README command 1, tools/run-panel, against this build tree's programs
(--no-setup --build-dir), each case in a fresh board tree of its own. Every
wait is bounded polling; nothing here sleeps for what it checks."""

import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

from PIL import Image

SOURCE = os.environ["QOR_SOURCE_DIR"]
BUILD = os.environ["QOR_BUILD_DIR"]
REQUESTS_PER_PASS = 42
SCREEN = (480, 272)
GOLDEN = os.path.join(SOURCE, "tests", "e2e", "golden", "en")
START_BUTTON = (240, 136)  # the middle of the welcome screen


def wait_for(condition, seconds, step=0.1):
    """Polls condition until it holds (its value) or seconds pass (None)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return None


def png_size(path):
    """(width, height) of a PNG file, None when it is no PNG."""
    try:
        with open(path, "rb") as handle:
            head = handle.read(24)
    except OSError:
        return None
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def read(path):
    try:
        with open(path, "rb") as handle:
            return handle.read()
    except OSError:
        return b""


def pixels(path):
    """The RGB pixels of a PNG, None when it cannot be read (yet)."""
    try:
        with Image.open(path) as image:
            return list(image.convert("RGB").getdata())
    except OSError:
        return None


def requests(log):
    """(fc, address, count) of the answered requests in the simulator log."""
    out = []
    for line in read(log).decode("ascii", "replace").splitlines():
        words = line.split()
        if len(words) == 5 and words[4] == "ok":
            out.append(tuple(words[1:4]))
    return out


def complete_passes(entries):
    """Whether the log holds two passes of the same 42 requests in a row."""
    for start in range(len(entries) - 2 * REQUESTS_PER_PASS + 1):
        first = entries[start:start + REQUESTS_PER_PASS]
        second = entries[start + REQUESTS_PER_PASS:start + 2 * REQUESTS_PER_PASS]
        if first == second and len(set(first)) == REQUESTS_PER_PASS:
            return True
    return False


class RunPanel(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="run-panel-")
        self.root = os.path.join(self.tmp, "root")
        self.output = open(os.path.join(self.tmp, "run-panel.out"), "w+")
        self.process = None

    def tearDown(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.output.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, *options):
        command = [os.path.join(SOURCE, "tools", "run-panel"), "--no-setup", "--build-dir", BUILD,
                   "--root", self.root] + list(options)
        self.process = subprocess.Popen(command, cwd=SOURCE, stdout=self.output,
                                        stderr=subprocess.STDOUT, start_new_session=True)

    def printed(self):
        self.output.flush()
        with open(self.output.name, encoding="utf-8", errors="replace") as handle:
            return handle.read()

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def screen_written(self):
        return png_size(self.path("screen.png")) == SCREEN and \
            os.stat(self.path("screen.png")).st_mtime_ns

    def testScreenAndHeartbeats(self):
        self.start("--fresh")
        self.assertTrue(wait_for(lambda: "screenprime exit status 0" in self.printed(), 30),
                        self.printed())
        first = wait_for(self.screen_written, 30)
        self.assertTrue(first, "no screen.png:\n" + self.printed())
        # Rewritten every 2 s: a newer picture within 3 s of the first.
        self.assertTrue(wait_for(lambda: (self.screen_written() or 0) > first, 3.5))
        beats = read(self.path("dev", "watchdog"))
        self.assertTrue(wait_for(lambda: len(read(self.path("dev", "watchdog"))) > len(beats),
                                 10), "dev/watchdog does not grow")
        log = self.path("sim", "simcontroller.log")
        self.assertTrue(wait_for(lambda: complete_passes(requests(log)), 60),
                        "no two complete passes of %d requests" % REQUESTS_PER_PASS)

    def testPanelShot(self):
        self.start("--fresh")
        self.assertTrue(wait_for(self.screen_written, 30), self.printed())
        began = time.monotonic()
        shot = subprocess.run([os.path.join(SOURCE, "tools", "panel-shot"), "--root", self.root,
                               "--build-dir", BUILD], cwd=SOURCE, capture_output=True,
                              text=True, timeout=10)
        self.assertEqual(0, shot.returncode, shot.stderr)
        self.assertLess(time.monotonic() - began, 2.0)
        path = shot.stdout.strip()
        self.assertEqual(self.path("shots", "shot-1.png"), path)
        self.assertEqual(SCREEN, png_size(path))

    def testSigintEndsEverything(self):
        self.start("--fresh")
        self.assertTrue(wait_for(self.screen_written, 30), self.printed())
        group = self.process.pid
        self.process.send_signal(signal.SIGINT)
        self.process.wait(20)

        def nothing_left():
            result = subprocess.run(["pgrep", "-g", str(group)], capture_output=True, text=True)
            return result.returncode == 1 and not self.mentioning_root()
        self.assertTrue(wait_for(nothing_left, 10), "processes of the run remain")

    def testHomeEqualsItsGolden(self):
        welcome, home = (os.path.join(GOLDEN, name) for name in ("welcome.png", "home.png"))
        if not (os.path.exists(welcome) and os.path.exists(home)):
            self.skipTest("no goldens of the welcome screen and Home yet "
                          "(tools/update-goldens writes them)")
        self.start("--fresh", "--static", "--clock", "start=1709720100,rate=0")
        shown = lambda golden: pixels(self.path("screen.png")) == pixels(golden)
        self.assertTrue(wait_for(lambda: shown(welcome), 30), "no welcome screen")
        tap = [os.path.join(SOURCE, "tools", "tap"), self.root] + [str(v) for v in START_BUTTON]
        self.assertEqual(0, subprocess.run(tap).returncode)
        self.assertTrue(wait_for(lambda: shown(home), 10),
                        "screen.png does not become the golden of Home")

    def mentioning_root(self):
        result = subprocess.run(["pgrep", "-f", self.root], capture_output=True, text=True)
        return result.stdout.strip()


if __name__ == "__main__":
    unittest.main()
