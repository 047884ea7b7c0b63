"""Checks the time tools/simcontroller --line-time gives a request and its
answer on the line: the frames' lengths by function code and the framing."""

import importlib.machinery
import importlib.util
import sys
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else "tools/simcontroller"
loader = importlib.machinery.SourceFileLoader("simcontroller", SCRIPT)
sim = importlib.util.module_from_spec(importlib.util.spec_from_loader("simcontroller", loader))
loader.exec_module(sim)


class LineTime(unittest.TestCase):
    def test_frame_lengths_follow_the_function_code(self):
        cases = [
            # fc, count, request bytes, answer bytes
            (3, 125, 8, 255),  # registers read: byte count and two bytes each
            (4, 1, 8, 7),
            (1, 9, 8, 7),  # bits read: eight to a byte
            (2, 16, 8, 7),
            (5, 1, 8, 8),  # single writes echo the request
            (6, 1, 8, 8),
            (15, 9, 11, 8),  # multiple writes carry their data, the answer does not
            (16, 2, 13, 8),
        ]
        for fc, count, request, answer in cases:
            with self.subTest(fc=fc, count=count):
                self.assertEqual((request, answer), sim.rtu_lengths(fc, count))

    def test_a_frame_takes_ten_bits_a_character_at_the_baud_rate(self):
        # RTU: 8 + 255 bytes and 3.5 characters of silence after each frame.
        self.assertAlmostEqual((8 + 3.5 + 255 + 3.5) * 10 / 19200,
                               sim.line_seconds(3, 125, 19200, False))
        # ASCII: a colon, two digits a byte (the LRC in place of the CRC), CR LF.
        self.assertAlmostEqual(((1 + 14 + 2) + (1 + 12 + 2)) * 10 / 9600,
                               sim.line_seconds(4, 1, 9600, True))


if __name__ == "__main__":
    unittest.main()
