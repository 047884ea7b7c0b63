"""The panel's Modbus slave (shipped map: holding register 0 is the bus data
word (0, 0, 0, 0)) asked by a pymodbus client and by raw frames."""

import time
import unittest

from panel_e2e import FINISHED, NOT_RUNNING, RUNNING, Bench, wait_for

ENGINE_ID = b"\xb4\xff" + b"QORMODBUS_ENGINE_VER"
ILLEGAL_ADDRESS, ILLEGAL_VALUE = 2, 3
ROLE, PROTOCOL, INDICATION_TIMEOUT, SLAVE_ID = 2, 3, 7, 10


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def frame(ascii, pdu):
    if ascii:
        lrc = (-sum(pdu)) & 0xFF
        return b":" + bytes(pdu + [lrc]).hex().upper().encode() + b"\r\n"
    crc = crc16(pdu)
    return bytes(pdu) + bytes([crc & 0xFF, crc >> 8])


def exception_code(response):
    return getattr(response, "exception_code", None)


class SlaveCase(unittest.TestCase):
    ascii = False
    indication_timeout = 0
    retries = 3

    def setUp(self):
        self.bench = Bench()
        self.addCleanup(self.bench.close)  # also when the set-up fails
        self.panel = self.bench.panel
        self.panel.value("slice 50")
        self.panel.setting(ROLE, 1)
        self.panel.setting(PROTOCOL, 1 if self.ascii else 0)
        self.panel.setting(INDICATION_TIMEOUT, self.indication_timeout)
        self.panel.start()
        self.client = self.connect()

    def tearDown(self):
        self.client.close()

    def connect(self):
        from pymodbus.client import ModbusSerialClient
        from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer
        client = ModbusSerialClient(port=self.bench.line.peer, baudrate=19200, timeout=1,
                                    retries=self.retries,
                                    framer=ModbusAsciiFramer if self.ascii else ModbusRtuFramer)
        self.assertTrue(client.connect())
        return client

    def raw(self, pdu):
        """One raw frame; what comes back within a second."""
        import serial
        self.client.close()
        with serial.Serial(self.bench.line.peer, 19200, timeout=0.1) as line:
            line.reset_input_buffer()
            line.write(frame(self.ascii, pdu))
            answer = b""
            end = time.monotonic() + 1.0
            while time.monotonic() < end:
                chunk = line.read(256)
                answer += chunk
                if answer and not chunk:
                    break
        self.client = self.connect()
        return answer

    def answers(self):
        c, s = self.client, 255
        self.panel.set(0, 0, 0, 4711)
        r = c.read_holding_registers(0, 1, slave=s)
        self.assertFalse(r.isError(), r)
        self.assertEqual([4711], r.registers)
        r = c.write_register(0, 0x1234, slave=s)
        self.assertFalse(r.isError(), r)
        self.assertEqual(0x1234, int(self.panel.get(0, 0, 0)))
        self.assertEqual(ILLEGAL_ADDRESS, exception_code(c.write_registers(0, [1, 2], slave=s)))
        for request in (lambda: c.read_input_registers(0, 1, slave=s),
                        lambda: c.read_coils(0, 1, slave=s),
                        lambda: c.read_discrete_inputs(0, 1, slave=s),
                        lambda: c.write_coil(0, True, slave=s),
                        lambda: c.write_coils(0, [True], slave=s)):
            self.assertEqual(ILLEGAL_ADDRESS, exception_code(request()))
        from pymodbus.other_message import ReportSlaveIdRequest
        r = c.execute(ReportSlaveIdRequest(unit=s))  # this request names it "unit"
        self.assertFalse(r.isError(), r)
        self.assertEqual(ENGINE_ID, r.identifier)


# Raw frames and what the panel answers on the line (None: nothing).
RAW_FRAMES = [
    ([255, 0x80], None),  # the exception bit marks no request
    ([255, 0xC8], None),
    ([255, 0xFF], None),
    ([255, 0, 0, 0, 0, 1], [255, 0x80, 1]),  # FC 0 carries address and count
    ([255, 15, 0, 0, 0, 10, 1, 5], [255, 0x8F, ILLEGAL_VALUE]),  # byte count before address
    ([255, 5, 0, 0, 0x12, 0x34], [255, 0x85, ILLEGAL_ADDRESS]),  # FC5: address before value
]


class RawFrames:
    def test_raw_frames_get_their_documented_answers(self):
        for pdu, expected in RAW_FRAMES:
            with self.subTest(bytes(pdu).hex()):
                answer = self.raw(pdu)
                self.assertEqual(b"" if expected is None else frame(self.ascii, expected), answer)
        self.assertFalse(self.client.read_holding_registers(0, 1, slave=255).isError())
        self.assertEqual(RUNNING, self.panel.state())


class SlaveRtu(RawFrames, SlaveCase):
    def test_serves_the_bus_data_word_and_refuses_the_rest(self):
        self.answers()

    def test_a_read_leases_the_hotlink_for_a_minute(self):
        self.assertFalse(self.client.read_holding_registers(0, 1, slave=255).isError())
        stamp, hotlink = self.panel.value("lease 0 0 0").split()
        self.assertGreater(int(stamp), 0)
        self.assertEqual("1", hotlink)
        self.panel.value("clock +61")
        wait_for(lambda: self.panel.value("lease 0 0 0").split()[0] == "0", "the lease's end")
        self.assertEqual("0", self.panel.value("lease 0 0 0").split()[1])

    def test_a_quantity_over_125_is_an_illegal_value(self):
        answer = self.raw([255, 3, 0, 0, 0, 126])
        self.assertEqual(frame(False, [255, 0x83, ILLEGAL_VALUE]), answer)

    def test_a_broadcast_write_is_executed_unanswered(self):
        self.assertEqual(b"", self.raw([0, 6, 0, 0, 0x10, 0x92]))
        self.assertEqual(0x1092, int(self.panel.get(0, 0, 0)))

    def test_exception_status_is_unanswered_and_the_run_goes_on(self):
        self.assertTrue(self.client.read_exception_status(slave=255).isError())
        self.assertFalse(self.client.read_holding_registers(0, 1, slave=255).isError())
        self.assertEqual(RUNNING, self.panel.state())

    def test_a_new_id_restarts_the_slave_under_it(self):
        self.panel.setting(SLAVE_ID, 17)
        self.panel.wait_state(FINISHED)
        self.assertEqual(NOT_RUNNING, self.panel.run_pass())
        self.panel.start()
        self.assertFalse(self.client.read_holding_registers(0, 1, slave=17).isError())
        self.assertTrue(self.client.read_holding_registers(0, 1, slave=255).isError())

    def test_a_role_change_ends_the_slave_and_a_master_follows(self):
        self.panel.setting(ROLE, 0)
        self.panel.wait_state(FINISHED)
        self.panel.run_pass()
        self.panel.start()
        wait_for(lambda: int(self.panel.get(1, 0, 2)) > 0, "the master's first request")

    def test_disabling_ends_the_slave_on_a_silent_line(self):
        self.assertEqual(0, int(self.panel.get(251, 0, INDICATION_TIMEOUT)))
        self.panel.setting(0, 0)
        self.panel.run_pass()
        self.panel.wait_state(FINISHED)


class SlaveAscii(RawFrames, SlaveCase):
    ascii = True

    def test_ascii_framing_gives_the_same_answers(self):
        self.answers()


# Traffic for other ids on the shared line, each case followed at once by a
# request for the panel's own id: (case, frames, the value that request reads;
# None: the one set before).
SHARED_LINE = [
    ("another id, no answer", [[5, 3, 0, 0, 0, 1]], None),
    ("another id and its answer", [[18, 3, 0, 0, 0, 1], [18, 3, 2, 0, 42]], None),
    ("broadcast write", [[0, 6, 0, 0, 0x10, 0x92]], 0x1092),
    ("device identification to another id and its answer",
     [[5, 43, 14, 1, 0], [5, 43, 14, 1, 1, 0, 0, 1, 0, 3, 0x51, 0x4F, 0x52]], None),
    ("function code 65 with data to another id", [[5, 65, 1, 2]], None),
    ("diagnostics with data ff01 to another id", [[5, 8, 0, 1, 0xFF, 0x01]], None),
]


class SharedLine:
    """Without retries: a swallowed request shows as the client's timeout."""
    retries = 0

    def test_traffic_for_other_ids_costs_no_request(self):
        for number, (case, frames, expected) in enumerate(SHARED_LINE):
            with self.subTest(case):
                self.panel.set(0, 0, 0, 100 + number)
                for pdu in frames:
                    self.client.socket.write(frame(self.ascii, pdu))
                r = self.client.read_holding_registers(0, 1, slave=255)
                self.assertFalse(r.isError(), r)
                self.assertEqual([100 + number if expected is None else expected], r.registers)
        self.assertEqual(RUNNING, self.panel.state())


class SharedLineRtu(SharedLine, SlaveCase):
    pass


class SharedLineRtuIndicationTimeout(SharedLine, SlaveCase):
    indication_timeout = 2000000


class SharedLineAscii(SharedLine, SlaveCase):
    ascii = True


class SharedLineAsciiIndicationTimeout(SharedLine, SlaveCase):
    ascii = True
    indication_timeout = 2000000


if __name__ == "__main__":
    unittest.main()
