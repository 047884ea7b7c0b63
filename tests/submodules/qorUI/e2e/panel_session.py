"""The panel as the end-to-end tests drive it: qorkernel of the test tree on
a tools/simboard root, tools/simcontroller on the other end of a socat line,
touches written to the board's sim/touch and the screen read back with
qor_fbshot. Every wait is bounded by the session's overall limit; socat and
the peers end by their ids."""

import errno
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "Modbus", "e2e"))
import panel_e2e  # noqa: E402  (the Modbus scripts' socat pair and process ends)

ROOT = panel_e2e.ROOT
QORKERNEL = os.environ.get("QORKERNEL", "")
QOR_FBSHOT = os.environ.get("QOR_FBSHOT", "")
POLL_INTERVAL = 0.25
HOLD_SECONDS = 1.0  # longer than every hold the dialogs react to (600 ms)
RETAP_AFTER = 5.0  # a touch without effect by then was lost

# app/ui/parts.py: the welcome screen's start button in the middle, its fan
# logo left of it in the accent colour as the 16-bit display shows it; the
# navigation bar along the bottom, 48 wide per button, back first; Home's,
# the settings' and the alarms' keys are 40 wide.
START_BUTTON = (240, 136)
LOGO_BOX = (104, 88, 200, 184)
ACCENT = (99, 142, 206)
NAV_WIDTH = 48
NARROW_WIDTH = 40
NAV_Y = 272 - 20
WHOLE_SCREEN = (0, 0, 480, 272)


def nav_target(n, width=NAV_WIDTH):
    """The middle of the navigation bar's n-th target (1 is next to back)."""
    return (width * n + width // 2, NAV_Y)


def hub_target(n):
    """The n-th target of Home's or the settings' narrower bar."""
    return nav_target(n, NARROW_WIDTH)


BACK = (NAV_WIDTH // 2, NAV_Y)


# app/ui/parts.py OUT_TO: Home leads to the settings (34) with its 6th
# target, the settings to the users (41) with theirs.
SETTINGS_FROM_HOME, USERS_FROM_SETTINGS = hub_target(6), hub_target(6)
# app/ui/screens/service.py: "Log in" (8, 60, 228 x 44) on the users screen.
LOG_IN = (8 + 114, 60 + 22)
# app/ui/dialogs.py: the keypad at (75, 10), keys 55 wide in columns 130,
# 190, 250 and rows 15, 70, 125, 180; OK (310, 178) 60 wide.
KEYPAD = (75, 10)
KEYPAD_BOX = (75, 10, 450, 266)
KEY_COLUMNS = (130, 190, 250)
KEY_ROWS = (15, 70, 125, 180)
KEYPAD_OK = (KEYPAD[0] + 310 + 30, KEYPAD[1] + 178 + 30)


def key_of(digit):
    """The middle of a digit's key on the keypad."""
    if digit == "0":
        column, row = 1, 3
    else:
        column, row = (int(digit) - 1) % 3, (int(digit) - 1) // 3
    return (KEYPAD[0] + KEY_COLUMNS[column] + 27, KEYPAD[1] + KEY_ROWS[row] + 27)


def differs(image, other, box):
    return ImageChops.difference(image.crop(box), other.crop(box)).getbbox() is not None


def level_code(level):
    """The installation code of a user level from the build settings of the
    test tree; the caller types it and never prints it."""
    settings = os.path.join(os.path.dirname(QORKERNEL), "appgen-settings.txt")
    with open(settings) as lines:
        for line in lines:
            if line.startswith("QOR_LEVEL_CODE_%d=" % level):
                return line.split("=", 1)[1].strip()
    raise LookupError("no code for level %d in the build settings" % level)


class PanelSession:
    """One run of the panel; start() may be called again on the same board."""

    def __init__(self, limit, static=False):
        assert QORKERNEL and QOR_FBSHOT, "QORKERNEL and QOR_FBSHOT must be set"
        self.end = time.monotonic() + limit
        self.tmp = tempfile.TemporaryDirectory()
        self.line = panel_e2e.Line(self.tmp.name)
        self.root = os.path.join(self.tmp.name, "root")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "simboard"), self.root,
                        "--tty", os.path.realpath(self.line.panel)], check=True,
                       stdout=subprocess.DEVNULL)
        self.controller_log = os.path.join(self.root, "sim", "simcontroller.log")
        command = ["/usr/bin/python3", os.path.join(ROOT, "tools", "simcontroller"),
                   "--port", self.line.peer, "--log", self.controller_log]
        if static:
            command.append("--static")
        self.controller = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
        self.kernel = None
        self.shots = 0

    def close(self):
        panel_e2e.stop(self.kernel)
        panel_e2e.stop(self.controller)
        self.line.close()
        self.tmp.cleanup()

    def start(self):
        panel_e2e.stop(self.kernel)
        self.kernel = subprocess.Popen([QORKERNEL],
                                       env=dict(os.environ, QOR_BOARD_ROOT=self.root),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def running(self):
        return self.kernel is not None and self.kernel.poll() is None

    def in_time(self):
        return time.monotonic() < self.end

    def screen(self):
        """The screen as the operator sees it, or None while it can't be read."""
        self.shots += 1
        path = os.path.join(self.tmp.name, "shot-%d.png" % self.shots)
        result = subprocess.run([QOR_FBSHOT, "--root", self.root, "--out", path],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            return None
        with Image.open(path) as image:
            return image.convert("RGB")

    def touch(self, text):
        """Writes touch lines to the board; False while the panel does not
        read its touch FIFO yet (the touch is lost, as on a panel still
        starting)."""
        try:
            fd = os.open(os.path.join(self.root, "sim", "touch"), os.O_WRONLY | os.O_NONBLOCK)
        except OSError as error:
            if error.errno == errno.ENXIO:
                return False
            raise
        try:
            os.write(fd, text.encode())
        finally:
            os.close(fd)
        return True

    def tap(self, x, y):
        self.touch("down %d %d\nup\n" % (x, y))

    def hold(self, x, y):
        self.touch("down %d %d\n" % (x, y))
        time.sleep(HOLD_SECONDS)
        self.touch("up\n")

    def wait(self, predicate, what):
        """The first screen the predicate accepts; an AssertionError naming
        what was awaited once the time is up or qorkernel ended."""
        while self.in_time():
            if not self.running():
                raise AssertionError("qorkernel ended while waiting for " + what)
            image = self.screen()
            if image is not None and predicate(image):
                return image
            time.sleep(POLL_INTERVAL)
        raise AssertionError("timed out waiting for " + what)

    def tap_until(self, x, y, done, what, retap_after=RETAP_AFTER):
        """Taps until a screen the predicate done accepts shows (a touch the
        busy panel lost is repeated after retap_after seconds); returns it."""
        while self.in_time():
            self.tap(x, y)
            retap = min(self.end, time.monotonic() + retap_after)
            while time.monotonic() < retap:
                if not self.running():
                    raise AssertionError("qorkernel ended while waiting for " + what)
                image = self.screen()
                if image is not None and done(image):
                    return image
                time.sleep(POLL_INTERVAL)
        raise AssertionError("timed out waiting for " + what)

    def tap_and_wait(self, before, x, y, box, what):
        """Taps, then waits until the box differs from before (a touch the
        busy panel lost is repeated, as tap_until does)."""
        return self.tap_until(x, y, lambda image: differs(image, before, box), what)

    def steady(self, box, what):
        """The first screen whose box is the same as on the screen before."""
        previous = [None]

        def unchanged(image):
            same = previous[0] is not None and not differs(image, previous[0], box)
            previous[0] = image
            return same
        return self.wait(unchanged, what)

    def enter_home(self):
        """Waits for the welcome screen and taps its start button: Home."""
        self.wait(lambda image: ACCENT in image.crop(LOGO_BOX).getdata(), "the welcome screen")
        self.tap(*START_BUTTON)
        return self.wait(lambda image: ACCENT not in image.crop(LOGO_BOX).getdata(), "Home")

    def go(self, before, *targets):
        """Follows navigation targets (numbers as nav_target takes them,
        positions, or BACK) from the screen before; returns the last screen
        reached."""
        for target in targets:
            position = (BACK if target == "back" else target if isinstance(target, tuple)
                        else nav_target(target))
            before = self.tap_and_wait(before, *position, WHOLE_SCREEN,
                                       "the screen after %s" % (target,))
        return self.steady(WHOLE_SCREEN, "a steady screen")

    def log_in(self, home, level):
        """Logs in at a user level on the users screen, typing the level's
        code on the keypad, and returns to Home."""
        users = self.go(home, SETTINGS_FROM_HOME, USERS_FROM_SETTINGS)
        keypad = self.tap_and_wait(users, *LOG_IN, KEYPAD_BOX, "the password keypad")
        for digit in level_code(level):
            self.tap(*key_of(digit))
        self.tap(*KEYPAD_OK)
        self.wait(lambda image: image.getpixel(KEYPAD_OK) != keypad.getpixel(KEYPAD_OK),
                  "the keypad closed")
        return self.go(self.steady((0, 0, 480, 232), "the users screen"), "back", "back")

    def controller_lines(self):
        try:
            with open(self.controller_log) as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []
