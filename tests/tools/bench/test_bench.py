"""Checks the rows tools/bench makes of Google Benchmark's JSON results."""

import importlib.machinery
import importlib.util
import sys
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else "tools/bench"
loader = importlib.machinery.SourceFileLoader("bench", SCRIPT)
bench = importlib.util.module_from_spec(importlib.util.spec_from_loader("bench", loader))
loader.exec_module(bench)

RESULTS = {"benchmarks": [
    {"name": "BM_Copy", "run_type": "iteration", "iterations": 9, "real_time": 12219.6,
     "cpu_time": 12000.0, "time_unit": "ns", "bytes_per_second": 2.1e10},
    {"name": "BM_Redraw", "run_type": "iteration", "iterations": 3, "real_time": 7.8981,
     "cpu_time": 7.5, "time_unit": "ms", "ratio_to_memcpy": 864.25},
    {"name": "BM_Redraw_mean", "run_type": "aggregate", "aggregate_name": "mean",
     "real_time": 7.9, "cpu_time": 7.5, "time_unit": "ms"},
    {"name": "BM_Broken", "run_type": "iteration", "error_occurred": True,
     "error_message": "no board", "real_time": 0, "cpu_time": 0, "time_unit": "ns"},
]}


class Rows(unittest.TestCase):
    def test_each_run_gives_its_wall_time_and_own_counters(self):
        self.assertEqual([
            ("kit/BM_Copy", "12220", "ns"),
            ("kit/BM_Redraw", "7.898", "ms"),
            ("kit/BM_Redraw ratio_to_memcpy", "864.2", "-"),
            ("kit/BM_Broken", "error", "no board"),
        ], bench.rows_of("kit", RESULTS))


if __name__ == "__main__":
    unittest.main()
