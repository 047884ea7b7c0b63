"""Checks how tools/bench-panel waits for screens, splits the bus latency and
refuses to pass with a figure missing, against a scripted panel on a fake
clock (no process, no wall-clock wait)."""

import importlib.machinery
import importlib.util
import sys
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else "tools/bench-panel"
loader = importlib.machinery.SourceFileLoader("bench_panel", SCRIPT)
bench = importlib.util.module_from_spec(importlib.util.spec_from_loader("bench_panel", loader))
loader.exec_module(bench)

BOOT, WELCOME, HOME = "boot", bench.WELCOME_SCREEN, bench.HOME_SCREEN


class FakeClock:
    """time.monotonic and time.sleep of the tool, advanced only by its sleeps."""

    def __init__(self):
        self.now = 100.0

    def monotonic(self):
        return self.now

    def sleep(self, seconds):
        self.now += seconds


class ScriptedPanel:
    """A panel whose picture and probe follow a timeline of (from second
    since start, picture, screen) steps; a pass every 10 ms, quiet unless the
    picture changed within the last 10 ms; the start button's tap moves the
    timeline on to Home after a delay."""

    fb = "fb0"
    pid = 1

    def __init__(self, clock, steps, home_after=0.05):
        self.clock, self.steps, self.home_after = clock, steps, home_after
        self.began = clock.now
        self.taps = []
        self.kernel = self
        self.probe = self

    def poll(self):
        return None

    def start_kernel(self):
        self.began = self.clock.now
        return self.began

    def tap(self, x, y):
        self.taps.append(self.clock.now - self.began)
        shown = self.state()[2]
        if shown == WELCOME:
            at = self.clock.now - self.began + self.home_after
            self.steps = [s for s in self.steps if s[0] < at] + [(at, "home", HOME)]

    def state(self):
        elapsed = self.clock.now - self.began
        current = (None, b"", bench.NO_ID)
        changed_at = 0.0
        for at, picture, screen in self.steps:
            if at <= elapsed:
                current, changed_at = (at, picture, screen), at
        return changed_at, current[1], current[2]

    def picture(self):
        return self.state()[1].encode() if isinstance(self.state()[1], str) else b""

    def read(self):
        changed_at, _, screen = self.state()
        elapsed = self.clock.now - self.began
        passes = int(elapsed * 100)
        quiet = elapsed - changed_at > 0.01
        return passes, screen, bench.NO_ID, 0, 0 if quiet else 1, quiet


class WithFakes(unittest.TestCase):
    def setUp(self):
        self.clock = FakeClock()
        self.saved = bench.time, bench.read
        bench.time = self.clock

    def tearDown(self):
        bench.time, bench.read = self.saved

    def panel(self, steps, **kwargs):
        panel = ScriptedPanel(self.clock, steps, **kwargs)
        bench.read = lambda path: panel.picture()
        return panel


class StartFigures(WithFakes):
    def test_taps_only_once_the_welcome_screen_is_drawn(self):
        # The boot text at 2 s, the welcome screen's window at 7.2 s, drawn
        # in two steps; a fixed 7 s delay would tap the boot text.
        panel = self.panel([(2.0, BOOT, bench.NO_ID), (7.2, "welcome-frame", WELCOME),
                            (7.25, "welcome", WELCOME)])
        boot, welcome, home, filled = bench.to_home(panel, bench.FILLED_STILL_MS)
        self.assertAlmostEqual(boot, 2000, delta=3)
        self.assertAlmostEqual(welcome, 7250, delta=3)
        self.assertEqual(len(panel.taps), 1)
        self.assertGreaterEqual(panel.taps[0] * 1000, 7250 + bench.DRAWN_STILL_MS)
        self.assertAlmostEqual(home, panel.taps[0] * 1000 + 50, delta=3)
        self.assertAlmostEqual(filled, home, delta=3)

    def test_a_screen_never_shown_is_unmeasured_not_waited_for_ever(self):
        panel = self.panel([(2.0, BOOT, bench.NO_ID)])
        with self.assertRaises(bench.Unmeasured):
            bench.to_home(panel, bench.FILLED_STILL_MS)
        self.assertEqual(panel.taps, [])

    def test_a_value_filled_late_moves_the_filled_moment(self):
        panel = self.panel([(2.0, BOOT, bench.NO_ID), (7.2, "welcome", WELCOME)])
        began = panel.start_kernel()
        watch = bench.Watch(panel, began)
        self.assertAlmostEqual(watch.until(WELCOME, bench.DRAWN_STILL_MS), 7200, delta=3)
        panel.steps.append((9.0, "welcome-with-values", WELCOME))
        self.assertAlmostEqual(watch.until(WELCOME, bench.FILLED_STILL_MS), 9000, delta=3)


class IdleWindow(WithFakes):
    def setUp(self):
        super().setUp()
        self.saved_stats = bench.thread_stats, bench.cpu_seconds
        # Each read of the stats: 0.1 s of CPU and 50 wake-ups of "ui_main" more.
        self.reads = 0

        def stats(pid):
            self.reads += 1
            return {7: ("ui_main", 0.1 * self.reads, 50 * self.reads)}
        bench.thread_stats = stats
        bench.cpu_seconds = lambda pid: 0.1 * self.reads

    def tearDown(self):
        bench.thread_stats, bench.cpu_seconds = self.saved_stats
        super().tearDown()

    def test_home_shown_throughout_or_the_window_is_unmeasured(self):
        cases = [
            ("Home throughout", [(0.0, "home", HOME)], True),
            ("standby for a moment", [(0.0, "home", HOME), (3.0, "saver", 44),
                                      (4.5, "home", HOME)], False),
        ]
        for what, steps, measured in cases:
            self.reads = 0
            panel = self.panel(steps)
            if measured:
                window = bench.idle_window(panel, 10)
                self.assertEqual(window["seconds"], 10.0, what)
                self.assertEqual(window["threads"][0]["wakeups_per_s"], 5.0, what)
                self.assertEqual(window["threads"][0]["cpu_pct"], 1.0, what)
            else:
                with self.assertRaises(bench.Unmeasured, msg=what):
                    bench.idle_window(panel, 10)


class BusSplit(unittest.TestCase):
    def test_the_answer_is_the_first_read_of_the_register_after_the_set(self):
        log = [(990, 4, 280, 20), (1005, 3, 280, 20), (1010, 4, 300, 5), (1020, 4, 285, 10),
               (1030, 4, 285, 10)]
        saved = bench.log_lines
        bench.log_lines = lambda path: iter(log)
        try:
            cases = [(1000, 1020), (900, 990), (1021, 1030), (1031, None)]
            for set_ms, answer in cases:
                self.assertEqual(bench.answer_ms("log", set_ms), answer, set_ms)
        finally:
            bench.log_lines = saved

    def test_spread_gives_median_p95_and_max(self):
        self.assertEqual(bench.spread(list(range(1, 101))),
                         {"median": 50.5, "p95": 96, "max": 100})
        self.assertIsNone(bench.spread([]))


class Unmeasured(unittest.TestCase):
    def test_every_missing_figure_is_named(self):
        figures = {"start_welcome_ms": 7250.0, "bus_to_screen_ms": None,
                   "tap_to_filled_ms": None, "idle_static": {"cpu_pct": 0.5}}
        self.assertEqual(bench.unmeasured(figures), ["bus_to_screen_ms", "tap_to_filled_ms"])
        self.assertEqual(bench.unmeasured({"start_welcome_ms": 1.0}), [])


if __name__ == "__main__":
    unittest.main()
