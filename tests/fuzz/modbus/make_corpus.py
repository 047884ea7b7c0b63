#!/usr/bin/python3
"""Writes the seed corpora of the Modbus fuzz targets: the frames the engine's
tests use, one file per frame. Run it from this directory after changing the
frames; the files are kept under version control."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The frame checksums come from the interoperability script.
sys.path.insert(0, os.path.join(HERE, "..", "..", "submodules", "Modbus", "interop"))
from modbus_interop import crc16  # noqa: E402


def rtu(pdu):
    crc = crc16(pdu)
    return bytes(pdu) + bytes([crc & 0xFF, crc >> 8])


def ascii_text(pdu):
    lrc = (-sum(pdu)) & 0xFF
    return b":" + bytes(pdu + [lrc]).hex().upper().encode() + b"\r\n"


def ascii_bytes(pdu):
    return b":" + bytes(pdu + [(-sum(pdu)) & 0xFF]) + b"\r\n"


# Control byte: bit 0 confirmation, bits 1-2 recovery, bits 3-7 the slave id.
def control(confirmation, slave, recovery=0):
    return bytes([(1 if confirmation else 0) | (recovery << 1) | (slave << 3)])


REQUESTS = {  # requests to slave 7
    "fc3": [7, 3, 0, 0, 0, 1],
    "fc3-126": [7, 3, 0, 0, 0, 126],
    "fc1": [7, 1, 0, 2, 0, 3],
    "fc4": [7, 4, 0, 0, 0, 1],
    "fc5-on": [7, 5, 0, 3, 0xFF, 0],
    "fc5-bad": [7, 5, 0, 3, 0x12, 0x34],
    "fc6": [7, 6, 0, 0, 0xBE, 0xEF],
    "fc7": [7, 7],
    "fc8": [7, 8],
    "fc15": [7, 15, 0, 0, 0, 10, 2, 0x05, 0x02],
    "fc15-short": [7, 15, 0, 0, 0, 10, 1, 0x05],
    "fc16": [7, 16, 0, 0, 0, 2, 4, 0, 1, 0, 2],
    "fc16-count3": [7, 16, 0, 0, 0, 2, 3, 0, 1, 0],
    "fc16-count0": [7, 16, 0, 0, 0, 2, 0],
    "fc17": [7, 17],
    "fc22": [7, 22, 0, 0, 0xF0, 0xF0, 0x0F, 0x0F],
    "fc23": [7, 23, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 5],
    "fc0": [7, 0, 0, 0, 0, 1],
    "fc200": [7, 0xC8],  # the exception bit: no request
    "fc3-bare": [7, 3],  # shorter than its fixed fields
    "broadcast-fc6": [0, 6, 0, 0, 0, 42],
    "other-slave": [5, 3, 0, 0, 0, 1],
}
ANSWERS = {  # answers of slave 7 (request selector in byte 1 of the input)
    "regs": (0x00, [7, 3, 2, 0x12, 0x34]),
    "nine-of-ten": (0x48, [7, 3, 18] + [0, 1] * 9),
    "exception2": (0x00, [7, 0x83, 2]),
    "exception12": (0x00, [7, 0x83, 12]),
    "other-slave": (0x00, [3, 3, 2, 0, 1]),
    "slave-id": (0x04, [7, 17, 22, 0xB4, 0xFF] + list(b"QORMODBUS_ENGINE_VER")),
    "fc16": (0x0A, [7, 16, 0, 1, 0, 2]),
}
OVERLONG_ASCII = [7, 16, 0, 0, 0, 127, 255] + [0x41] * 255  # 266 bytes with framing


def write(kind, name, data):
    directory = os.path.join(HERE, "corpus", kind)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as out:
        out.write(data)


def main():
    mapping = bytes([0x2A, 0x10])  # coils and registers for every request
    for name, pdu in REQUESTS.items():
        write("rtu", name, control(False, 7) + b"\x00" + mapping + rtu(pdu))
        write("ascii", name, control(False, 7) + b"\x00" + mapping + ascii_text(pdu))
        write("reply", "rtu-" + name, bytes([(7 << 3)]) + mapping + rtu(pdu))
        write("reply", "ascii-" + name, bytes([(7 << 3) | 1]) + mapping + ascii_bytes(pdu))
    bad = bytearray(rtu(REQUESTS["fc6"]))
    bad[-1] ^= 1
    write("rtu", "bad-crc", control(False, 7, 2) + b"\x00" + mapping + bytes(bad))
    write("rtu", "skip-answer", control(False, 7) + b"\x00" + mapping + rtu(REQUESTS["other-slave"])
          + rtu([5, 3, 2, 0, 9]) + rtu(REQUESTS["fc3"]))
    for name, (selector, pdu) in ANSWERS.items():
        write("rtu", "answer-" + name, control(True, 7) + bytes([selector]) + mapping + rtu(pdu))
        write("ascii", "answer-" + name,
              control(True, 7) + bytes([selector]) + mapping + ascii_text(pdu))
    write("ascii", "overlong-266", control(False, 7) + b"\x00" + mapping + ascii_text(OVERLONG_ASCII))
    write("ascii", "lower-case", control(True, 7) + b"\x00" + mapping
          + ascii_text(ANSWERS["regs"][1]).lower())


if __name__ == "__main__":
    main()
