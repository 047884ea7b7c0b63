"""The panel's Modbus master against the simulated controller (pymodbus,
shipped map, unit 255, frozen values)."""

import os
import time
import unittest

from panel_e2e import FINISHED, NOT_RUNNING, ROOT, Bench, Commands, stop, wait_for

SIMCONTROLLER = os.path.join(ROOT, "tools", "simcontroller")
CONTROLLER_PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "controller_peer.py")
ONE_PASS = [
    "1 501 7", "1 509 4", "2 3 4", "2 321 10", "2 601 122", "3 0 125", "3 125 125",
    "3 250 125", "3 375 121", "3 503 7", "3 788 2", "3 796 2", "3 809 1", "3 811 10",
    "3 825 4", "3 835 18", "3 890 44", "3 967 1", "3 970 4", "3 976 1", "3 980 1", "3 986 3",
    "3 990 2", "3 993 2", "3 996 1", "3 1011 1", "3 1036 18", "3 1065 6", "3 1501 71",
    "4 290 5", "4 311 4", "4 317 9", "4 358 1", "4 363 14", "4 427 2", "4 451 8", "4 464 3",
    "4 1001 111", "4 1112 120", "4 1232 21", "4 1272 1", "4 1292 3",
]
# Status variables of the controller in function (1, 0).
STATE, SENT, FAILED = 1, 2, 3


class MasterCase(unittest.TestCase):
    ascii = False

    def setUp(self):
        self.bench = Bench()
        self.addCleanup(self.bench.close)  # also when the set-up fails
        self.panel = self.bench.panel
        self.log = os.path.join(self.bench.directory.name, "controller.log")
        args = ["/usr/bin/python3", SIMCONTROLLER, "--port", self.bench.line.peer, "--static",
                "--log", self.log]
        if self.ascii:
            args.append("--ascii")
            self.panel.setting(3, 1)
        self.controller = self.bench.start_peer(args, "serving")
        self.panel.start()

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as handle:
            return [line.split(None, 1)[1].strip() for line in handle if line.strip()]

    def last_pass(self):
        """The last complete pass in the controller's log, or None."""
        lines = self.requests()
        starts = [i for i, line in enumerate(lines) if line == "1 501 7 ok"]
        if len(starts) < 2:
            return None
        return lines[starts[-2]:starts[-1]]

    def wait_for_pass(self):
        wait_for(lambda: self.last_pass() is not None, "a whole poll pass")
        return self.last_pass()


class MasterRtu(MasterCase):
    def test_a_pass_is_the_merged_requests_and_fills_the_variables(self):
        one = self.wait_for_pass()
        self.assertEqual([r + " ok" for r in ONE_PASS], one)
        self.assertEqual(1, self.panel.number(1, 0, STATE))
        self.assertEqual(360, self.panel.number(1, 0, 30000))  # 0600 in minutes
        self.assertEqual("AHU 1", self.panel.get(1, 0, 41028))
        self.assertGreaterEqual(self.panel.number(1, 0, SENT), len(ONE_PASS) + 1)

    def test_an_operator_change_is_written_and_not_echoed(self):
        self.wait_for_pass()
        self.panel.set(1, 0, 30005, 42)
        wait_for(lambda: "16 5 1 ok" in self.requests(), "the write of holding 5")
        count = len(self.requests())
        wait_for(lambda: (self.last_pass() or []) and len(self.requests()) > count + 90,
                 "two more passes")
        self.assertEqual(1, self.requests().count("16 5 1 ok"))
        self.assertEqual(42, self.panel.number(1, 0, 30005))

    def test_a_silent_controller_drops_the_state_and_keeps_counting(self):
        self.wait_for_pass()
        stop(self.controller)
        failed = self.panel.number(1, 0, FAILED)
        wait_for(lambda: self.panel.number(1, 0, STATE) == 0, "State 0")
        self.assertGreaterEqual(self.panel.number(1, 0, FAILED), failed + 10)

    def test_disabling_ends_the_master_and_clears_the_state(self):
        self.wait_for_pass()
        self.panel.setting(0, 0)
        self.panel.run_pass()
        self.panel.wait_state(FINISHED)
        self.assertEqual(0, self.panel.number(1, 0, STATE))
        self.assertEqual(NOT_RUNNING, self.panel.run_pass())

    def test_slave_address_zero_stops_the_polling(self):
        self.wait_for_pass()
        self.panel.set(1, 0, 0, 0)
        # The slave's counters start again, and no step sends anything.
        wait_for(lambda: self.panel.number(1, 0, SENT) == 0, "the counters' reset")
        time.sleep(0.5)
        self.assertEqual(0, self.panel.number(1, 0, SENT))
        self.panel.set(1, 0, 0, 255)
        wait_for(lambda: self.panel.number(1, 0, SENT) > 5, "polling again")


class MasterAgainstPymodbus(unittest.TestCase):
    """A pymodbus controller with sparse blocks that can refuse and hold."""

    def setUp(self):
        self.bench = Bench()
        self.addCleanup(self.bench.close)  # also when the set-up fails
        self.panel = self.bench.panel
        self.log = os.path.join(self.bench.directory.name, "peer.log")
        self.peer = Commands(["/usr/bin/python3", CONTROLLER_PEER, self.bench.line.peer,
                              self.log])
        self.bench.peers.append(self.peer.process)
        self.addCleanup(self.peer.close)
        self.assertEqual("serving", self.peer.next_answer("the start of the peer"))

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as handle:
            return [line.strip() for line in handle]

    def test_every_row_kind_is_decoded(self):
        self.panel.start()
        wait_for(lambda: self.requests().count("1 501 7") >= 2, "a whole pass")
        self.assertEqual(1, self.panel.number(1, 0, STATE))
        self.assertEqual(750, self.panel.number(1, 0, 30000))  # 12:30
        self.assertEqual(951782400, self.panel.number(1, 0, 30448))  # 29 February 2000
        self.assertEqual(0x80000000, self.panel.number(1, 0, 30449))  # 1301 is no date
        self.assertEqual(978220800, self.panel.number(1, 0, 30450))  # the block went on
        self.assertEqual("AHU 1", self.panel.get(1, 0, 41028))
        self.assertEqual(1, self.panel.number(1, 0, 10501))
        self.assertEqual(-5, self.panel.number(1, 0, 31037))

    def test_a_write_refused_three_times_gives_way_to_the_controllers_value(self):
        self.panel.start()
        wait_for(lambda: self.requests().count("1 501 7") >= 2, "a whole pass")
        self.assertEqual("ok", self.peer.ask("refuse 16 5"))
        self.panel.set(1, 0, 30005, 42)
        wait_for(lambda: self.requests().count("16 5 1") == 3, "three attempts")
        marker = len(self.requests())
        wait_for(lambda: "3 0 125" in self.requests()[marker:], "the row read again")
        wait_for(lambda: self.panel.number(1, 0, 30005) == 0, "the controller's value")
        self.assertEqual(3, self.requests().count("16 5 1"))

    def test_an_operator_write_during_a_read_of_its_block_is_kept_and_sent(self):
        self.panel.setting(5, 5000000)  # the held read stays within the response timeout
        self.assertEqual("ok", self.peer.ask("hold"))
        self.panel.start()
        wait_for(lambda: "3 0 125" in self.requests(), "the held read")
        self.panel.set(1, 0, 30010, 99)  # 01:39
        self.assertEqual("ok", self.peer.ask("release"))
        wait_for(lambda: "16 10 1" in self.requests(), "the write of holding 10")
        self.assertEqual(99, self.panel.number(1, 0, 30010))
        self.assertEqual("ok 139", self.peer.ask("value hr 10"))


class MasterAscii(MasterCase):
    ascii = True

    def test_ascii_framing_decodes_the_same_values(self):
        one = self.wait_for_pass()
        self.assertEqual([r + " ok" for r in ONE_PASS], one)
        self.assertEqual(360, self.panel.number(1, 0, 30000))
        self.assertEqual("AHU 1", self.panel.get(1, 0, 41028))


if __name__ == "__main__":
    unittest.main()
