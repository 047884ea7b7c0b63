"""The panel program started on a board tree whose Modbus settings
tools/simboard preset: it answers a pymodbus client as the slave it was
preset to be, in each framing, and only under its preset id."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.environ["QOR_SOURCE_DIR"]
QORKERNEL = os.environ["QORKERNEL"]
sys.path.insert(0, os.path.join(ROOT, "tests", "submodules", "Modbus", "e2e"))

from panel_e2e import Line, stop, wait_for  # noqa: E402

# The panel brings up its Modbus task some seconds after its start and
# prints this line when it does.
TASK_START = "modbusTask - setFixedTaskedConfig()"
TASK_START_LIMIT = 60.0
# Long enough for a request sent while the task opens the line to be answered
# within it, so that no late answer is taken for that of the next request.
ANSWER_TIMEOUT = 5

CASES = [
    ("RTU slave 17", ["--modbus-role", "slave", "--modbus-id", "17"], 17, False),
    ("ASCII slave 3 at 9600 baud", ["--modbus-role", "slave", "--modbus-id", "3",
                                    "--modbus-protocol", "ascii", "--modbus-baud", "9600"], 3, True),
]


class PresetSlave(unittest.TestCase):
    def start_panel(self, directory, options):
        line = Line(directory)
        self.addCleanup(line.close)
        root = os.path.join(directory, "root")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "simboard"), root,
                        "--tty", os.path.realpath(line.panel), *options], check=True)
        output = os.path.join(directory, "panel.out")
        with open(output, "w") as out:
            panel = subprocess.Popen([QORKERNEL], stdout=out, stderr=subprocess.STDOUT,
                                     env=dict(os.environ, QOR_BOARD_ROOT=root))
        self.addCleanup(stop, panel)

        def task_started():
            with open(output) as out:
                return TASK_START in out.read()
        wait_for(task_started, "the Modbus task", limit=TASK_START_LIMIT)
        return line

    def client(self, line, ascii, baud):
        from pymodbus.client import ModbusSerialClient
        from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer
        client = ModbusSerialClient(port=line.peer, baudrate=baud, timeout=ANSWER_TIMEOUT,
                                    framer=ModbusAsciiFramer if ascii else ModbusRtuFramer)
        self.assertTrue(client.connect())
        self.addCleanup(client.close)
        return client

    def test_answers_as_preset(self):
        for what, options, unit, ascii in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="simboard-slave-") as tmp:
                line = self.start_panel(tmp, options)
                client = self.client(line, ascii, 9600 if "9600" in options else 19200)
                wait_for(lambda: not client.read_holding_registers(0, 1, slave=unit).isError(),
                         "the slave's first answer")
                self.assertFalse(client.write_register(0, 4711, slave=unit).isError())
                self.assertEqual([4711], client.read_holding_registers(0, 1, slave=unit).registers)
                self.assertTrue(client.read_holding_registers(0, 1, slave=255).isError())
                self.doCleanups()


if __name__ == "__main__":
    unittest.main()
