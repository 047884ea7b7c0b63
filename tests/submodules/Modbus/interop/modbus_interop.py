#!/usr/bin/python3
"""Interoperability of the panel's Modbus engine with Debian's pymodbus.

Both run on the two ends of a socat pseudo-terminal pair:
  engine-client: the engine (modbus_peer client) asks a pymodbus server;
  engine-server: a pymodbus client (and raw frames through pyserial) asks the
                 engine (modbus_peer server).
Usage: modbus_interop.py engine-client|engine-server --framing rtu|ascii
       --slave N --peer PATH
Every wait is bounded (at most 5 s); socat and the peers are ended by their
process ids.
"""

import argparse
import json
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

WAIT_LIMIT = 5.0
ENGINE_BASE = 112345678
ENGINE_ID = b"\xb4\xff" + b"QORMODBUS_ENGINE_VER"
BLOCK = 300  # size of the pymodbus server's data blocks


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def wait_for(predicate, what, limit=WAIT_LIMIT):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def stop(process):
    if process is not None and process.poll() is None:
        os.kill(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=WAIT_LIMIT)
        except subprocess.TimeoutExpired:
            os.kill(process.pid, signal.SIGKILL)
            process.wait(timeout=WAIT_LIMIT)


def start_line(directory):
    a, b = os.path.join(directory, "a"), os.path.join(directory, "b")
    socat = subprocess.Popen(
        ["timeout", "120", "socat", "-d", "-d",
         "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: os.path.exists(a) and os.path.exists(b), "the socat pair")
    return socat, a, b


# ---------------------------------------------------------------------------
# Engine client against a pymodbus server

PYMODBUS_SERVER = r"""
import sys
from pymodbus.server import StartSerialServer
from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer
port, framing, slave, size = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
store = ModbusSlaveContext(
    co=ModbusSequentialDataBlock(0, [i % 3 == 0 for i in range(size)]),
    di=ModbusSequentialDataBlock(0, [i % 2 for i in range(size)]),
    hr=ModbusSequentialDataBlock(0, list(range(size))),
    ir=ModbusSequentialDataBlock(0, [10000 + i for i in range(size)]),
    zero_mode=True)
framer = ModbusRtuFramer if framing == "rtu" else ModbusAsciiFramer
print("imported", flush=True)
StartSerialServer(context=ModbusServerContext(slaves={slave: store}, single=False),
                  framer=framer, port=port, baudrate=19200)
"""


class EngineClient:
    def __init__(self, peer, port, framing, slave):
        self.process = subprocess.Popen(
            [peer, "client", "--port", port, "--framing", framing, "--slave", str(slave)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, request):
        self.process.stdin.write(request + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()  # the engine's own timeouts bound this
        check(line, "an answer of modbus_peer to " + request)
        return json.loads(line)

    def ok(self, request, rc, data=None):
        result = self.ask(request)
        check(result["rc"] == rc, "%s: %s" % (request, result))
        if data is not None:
            check(result["data"] == data, "%s: %s" % (request, result))
        return result

    def fails(self, request, error):
        result = self.ask(request)
        check(result["rc"] == -1 and result["errno"] == error, "%s: %s" % (request, result))


def engine_client(args, port_server, port_client):
    server = subprocess.Popen(
        ["/usr/bin/python3", "-c", PYMODBUS_SERVER, port_server, args.framing,
         str(args.slave), str(BLOCK)],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    client = None
    try:
        # pymodbus loads slowly; it says when it is about to open its end.
        ready, _, _ = select.select([server.stdout], [], [], WAIT_LIMIT)
        check(ready and server.stdout.readline().strip() == b"imported", "pymodbus loads")
        client = EngineClient(args.peer, port_client, args.framing, args.slave)
        # Ask until the server has opened its end.
        wait_for(lambda: server.poll() is None and client.ask("read_bits 0 1")["rc"] == 1,
                 "the pymodbus server")
        client.ok("read_bits 0 20", 20, [int(i % 3 == 0) for i in range(20)])
        client.ok("read_input_bits 3 17", 17, [(3 + i) % 2 for i in range(17)])
        client.ok("read_registers 0 125", 125, list(range(125)))
        client.ok("read_input_registers 5 10", 10, [10005 + i for i in range(10)])
        client.ok("write_bit 7 1", 1)
        client.ok("read_bits 7 1", 1, [1])
        client.ok("write_register 3 4660", 1)
        client.ok("read_registers 3 1", 1, [4660])
        pattern = [1, 0, 1, 1, 0, 0, 1, 1, 1, 0]
        client.ok("write_bits 19 10 " + ",".join(map(str, pattern)), 10)
        client.ok("read_bits 19 10", 10, pattern)
        client.ok("write_registers 100 3 7,8,9", 3)
        client.ok("read_registers 100 3", 3, [7, 8, 9])
        result = client.ask("report_slave_id")
        check(result["rc"] > 0 and result["rc"] == len(result["data"]), "report_slave_id")
        client.ok("mask_write_register 3 61680 3855", 1)
        client.ok("read_registers 3 1", 1, [(4660 & 61680) | (3855 & ~61680 & 0xFFFF)])
        client.ok("write_and_read_registers 200 2 11,12 199 3", 3, [199, 11, 12])
        client.fails("read_registers 290 20", ENGINE_BASE + 2)
    finally:
        if client is not None:
            client.process.stdin.close()
            stop(client.process)
        stop(server)


# ---------------------------------------------------------------------------
# pymodbus client (and raw frames) against the engine's server

def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def frame(framing, pdu):
    if framing == "rtu":
        crc = crc16(pdu)
        return bytes(pdu) + bytes([crc & 0xFF, crc >> 8])
    lrc = (-sum(pdu)) & 0xFF
    return b":" + bytes(pdu + [lrc]).hex().upper().encode() + b"\r\n"


def raw_exchange(port, framing, pdu, expect_answer=True):
    """Writes one frame and returns what comes back within the time limits."""
    import serial
    with serial.Serial(port, 19200, timeout=0.1) as line:
        line.reset_input_buffer()
        line.write(frame(framing, pdu))
        answer = b""
        end = time.monotonic() + (3.0 if expect_answer else 1.0)
        quiet_since = None
        while time.monotonic() < end:
            chunk = line.read(256)
            if chunk:
                answer += chunk
                quiet_since = time.monotonic()
            elif quiet_since is not None and time.monotonic() - quiet_since > 0.2:
                break
        return answer


def pymodbus_client(port, framing):
    from pymodbus.client import ModbusSerialClient
    from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer
    client = ModbusSerialClient(port=port, baudrate=19200, timeout=1,
                                framer=ModbusRtuFramer if framing == "rtu" else ModbusAsciiFramer)
    check(client.connect(), "pymodbus client connects")
    return client


def exception_code(response):
    return getattr(response, "exception_code", None)


def engine_server(args, port_server, port_client):
    log = tempfile.TemporaryFile()
    server = subprocess.Popen(
        [args.peer, "server", "--port", port_server, "--framing", args.framing,
         "--slave", str(args.slave), "--coils", "2000", "--inputs", "2000",
         "--registers", "2000", "--input-registers", "2000", "--fail-write", "1999:4"],
        stdout=log, stderr=log)
    try:
        time.sleep(0.3)
        check(server.poll() is None, "modbus_peer server runs")
        s = args.slave
        client = pymodbus_client(port_client, args.framing)
        r = client.read_coils(0, 20, slave=s)
        check(not r.isError() and r.bits[:20] == [i % 3 == 0 for i in range(20)], "FC1")
        r = client.read_discrete_inputs(1, 9, slave=s)
        check(not r.isError() and r.bits[:9] == [(1 + i) % 2 == 1 for i in range(9)], "FC2")
        r = client.read_holding_registers(0, 125, slave=s)
        check(not r.isError() and r.registers == list(range(125)), "FC3")
        r = client.read_input_registers(10, 5, slave=s)
        check(not r.isError() and r.registers == [10010 + i for i in range(5)], "FC4")
        check(not client.write_coil(4, True, slave=s).isError(), "FC5")
        check(client.read_coils(4, 1, slave=s).bits[0], "FC5 read back")
        check(not client.write_register(6, 777, slave=s).isError(), "FC6")
        check(client.read_holding_registers(6, 1, slave=s).registers == [777], "FC6 read back")
        pattern = [True, False, True, True, False, False, True, True, True, False]
        check(not client.write_coils(19, pattern, slave=s).isError(), "FC15")
        check(client.read_coils(19, 10, slave=s).bits[:10] == pattern, "FC15 read back")
        check(not client.write_registers(100, [1, 2, 3], slave=s).isError(), "FC16")
        check(client.read_holding_registers(100, 3, slave=s).registers == [1, 2, 3],
              "FC16 read back")
        from pymodbus.other_message import ReportSlaveIdRequest
        r = client.execute(ReportSlaveIdRequest(unit=s))  # this request names it "unit"
        check(not r.isError() and r.identifier == ENGINE_ID, "FC17 %r" % (r,))
        # These two requests name the slave "unit" in this pymodbus.
        check(exception_code(client.mask_write_register(0, 0xF0F0, 0x0F0F, unit=s)) == 1,
              "FC22 refused")
        r = client.readwrite_registers(read_address=0, read_count=1, write_address=0,
                                       write_registers=[5], unit=s)
        check(exception_code(r) == 1, "FC23 refused")
        check(client.read_exception_status(slave=s).isError(), "FC7 unanswered")
        check(client.read_holding_registers(1, 1, slave=s).registers == [1],
              "answered after FC7")
        check(exception_code(client.write_register(1999, 5, slave=s)) == 4,
              "a failed write is refused")
        client.close()

        answer = raw_exchange(port_client, args.framing, [s, 16, 0, 0, 0, 2, 3, 0, 1, 0])
        check(answer == frame(args.framing, [s, 0x90, 3]), "wrong byte count %r" % answer)
        answer = raw_exchange(port_client, args.framing, [s, 3, 0, 0, 0, 126])
        check(answer == frame(args.framing, [s, 0x83, 3]), "quantity 126 %r" % answer)
        answer = raw_exchange(port_client, args.framing, [0, 6, 0, 8, 0x10, 0x92], False)
        check(answer == b"", "a broadcast is not answered")
        client = pymodbus_client(port_client, args.framing)
        check(client.read_holding_registers(8, 1, slave=s).registers == [0x1092],
              "the broadcast changed the register")
        client.close()
    finally:
        stop(server)
        log.seek(0)
        sys.stdout.write(log.read().decode(errors="replace")[-4000:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("role", choices=["engine-client", "engine-server"])
    parser.add_argument("--framing", choices=["rtu", "ascii"], required=True)
    parser.add_argument("--slave", type=int, default=17)
    parser.add_argument("--peer", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as directory:
        socat, a, b = start_line(directory)
        try:
            if args.role == "engine-client":
                engine_client(args, a, b)
            else:
                engine_server(args, a, b)
        except Failure as failure:
            print("FAILED: %s" % failure)
            return 1
        finally:
            stop(socat)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
