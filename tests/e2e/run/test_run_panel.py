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
# Home's settings key, the settings' users key (their bars' keys are 40 wide) and the "Log in" key; back to
# the settings and their display key; on Display the "+" key of the standby
# time (0,80,0,50), written from level 2 on.
TO_LOGIN = [(260, 252), (260, 252), (122, 82)]
TO_DISPLAY = [(24, 252), (140, 252)]
STANDBY_PLUS = (219, 26)
# The numeric keypad (at 75,10): the centres of its digit keys and OK.
KEYPAD_COLUMNS = (130, 190, 250)
KEYPAD_ROWS = (15, 70, 125, 180)
KEYPAD_OK = (75 + 340, 10 + 208)
EEPROM = ("sys", "bus", "i2c", "devices", "0-0050", "eeprom")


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


def level_code(level):
    """The code of a user level from the build's settings (never printed)."""
    key = "QOR_LEVEL_CODE_%d=" % level
    with open(os.path.join(BUILD, "appgen-settings.txt")) as settings:
        for line in settings:
            if line.startswith(key):
                return line[len(key):].strip()
    raise AssertionError("no code of level %d in appgen-settings.txt" % level)


def keypad_key(digit):
    """The screen position of a digit key: 1-9 in rows of three, 0 below 8."""
    column, row = ((digit - 1) % 3, (digit - 1) // 3) if digit else (1, 3)
    return 75 + KEYPAD_COLUMNS[column] + 27, 10 + KEYPAD_ROWS[row] + 27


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

    def shot(self):
        """The framebuffer's bytes now."""
        return read(self.path("dev", "fb0"))

    def settled(self, shots=2):
        """Waits until that many shots in a row agree (at most 10 s); the pixels."""
        agreeing = [None, 0]

        def still():
            now = self.shot()
            agreeing[1] = agreeing[1] + 1 if now == agreeing[0] else 1
            agreeing[0] = now
            return agreeing[1] >= shots and now
        shown = wait_for(still, 10, step=0.2)
        self.assertTrue(shown, "the screen does not settle")
        return shown

    def tap_and_settle(self, x, y):
        """Taps, then waits until the screen changed and settled; the pixels."""
        before = self.shot()
        tap = [os.path.join(SOURCE, "tools", "tap"), self.root, str(x), str(y)]
        self.assertEqual(0, subprocess.run(tap).returncode)
        changed = wait_for(lambda: self.shot() != before, 10, step=0.05)
        if not changed:
            # Under a fully loaded test run a tap has been seen to go
            # unanswered once; a second one tells a lost touch from a dead key.
            print("tap at %d,%d changed nothing in 10 s; tapping again" % (x, y))
            self.assertEqual(0, subprocess.run(tap).returncode)
            changed = wait_for(lambda: self.shot() != before, 10, step=0.05)
        self.assertTrue(changed, "the tap at %d,%d changed nothing" % (x, y))
        return self.settled()

    def touch_read(self):
        """Whether the panel reads its touch FIFO yet."""
        try:
            os.close(os.open(self.path("sim", "touch"), os.O_WRONLY | os.O_NONBLOCK))
            return True
        except OSError:
            return False

    def open_display(self):
        """From the welcome screen to Display; its pixels."""
        self.assertTrue(wait_for(self.touch_read, 30), self.printed())
        # The UI task sleeps before the boot text; the welcome screen follows
        # the boot text within a moment and then stands still.
        blank = self.shot()
        self.assertTrue(wait_for(lambda: self.shot() != blank, 30), "no boot text")
        self.settled(shots=6)
        self.tap_and_settle(*START_BUTTON)
        for key in TO_LOGIN:
            self.tap_and_settle(*key)
        for digit in level_code(2):
            self.tap_and_settle(*keypad_key(int(digit)))
        self.tap_and_settle(*KEYPAD_OK)
        for key in TO_DISPLAY:
            shown = self.tap_and_settle(*key)
        return shown

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        self.process.wait(20)
        self.process = None

    def testSettingKeptAcrossRestart(self):
        frozen = ("--static", "--clock", "start=1709720100,rate=0")
        self.start("--fresh", *frozen)
        before = self.open_display()
        stored = read(self.path(*EEPROM))
        changed = self.tap_and_settle(*STANDBY_PLUS)
        self.assertNotEqual(before, changed)
        self.assertTrue(wait_for(lambda: read(self.path(*EEPROM)) != stored, 10),
                        "the standby time does not reach the EEPROM")
        self.stop()
        self.output.truncate(0)
        self.start(*frozen)
        self.assertEqual(changed, self.open_display(),
                         "Display does not show the standby time set before the restart")

    def mentioning_root(self):
        result = subprocess.run(["pgrep", "-f", self.root], capture_output=True, text=True)
        return result.stdout.strip()


if __name__ == "__main__":
    unittest.main()
