"""Checks the simulated board trees of tools/simboard against bytes written
out here, independently of the script's own tables."""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else "tools/simboard"
EEPROM = "sys/bus/i2c/devices/0-0050/eeprom"

HEADER = "ec 11 41 bc 0a 01 22 00 04 00 04 00 08 00 18"
SYSTEM_VALUES = (
    # 0x400: header, two unwritten bytes, production date
    "18 03 00 00 ff ff ff ff 80 7b af 63"
    # 0x40c: unique id and CRC, twice
    " 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 9d 9c"
    " 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 9d 9c"
    # 0x430: serial number, twice
    " 07 e6 0c 1f 0a 0b 00 2a 1b 6c 07 e6 0c 1f 0a 0b 00 2a 1b 6c"
    # 0x444: hardware version, temperature offsets 0 and 1
    " 03 00 00 00 96 00"
    # 0x44a: device name "AHU panel" in 50 bytes
    " 41 48 55 20 70 61 6e 65 6c" + " 00" * 41 +
    # 0x47c: touch calibration, production data
    " 1e 00 c2 01 1e 00 f2 00 01 00 01 00 a6 ca 01 00 a6 ca"
)


def factory():
    image = bytearray(b"\xff" * 8192)
    image[0:15] = bytes.fromhex(HEADER)
    values = bytes.fromhex(SYSTEM_VALUES)
    image[0x400:0x400 + len(values)] = values
    return image


def changed(image, address, hex_bytes):
    data = bytes.fromhex(hex_bytes)
    image[address:address + len(data)] = data
    return bytes(image)


EXPECTED = {
    "blank": b"\xff" * 8192,
    "factory": bytes(factory()),
    "bad-header-crc": changed(factory(), 0x002, "40"),
    "layout-v2": changed(factory(), 0, "ec 11 25 61 0a 02 22 00 04 00 04 00 0c 00 14"),
    "layout-v0": changed(factory(), 0, "ec 11 6b 39 0a 00 22 00 04 00 04 00 0c 00 14"),
    "sysval-copy-b-damaged": changed(factory(), 0x43A, "06"),
    "uid-copy-a-damaged": changed(factory(), 0x40C, "01"),
    "sysval-unwritten": changed(factory(), 0x402, "ff ff"),
}


# The user area at 0x800: version, valid bytes at +10, slots at +64 + Addr
# (app/persistence_layout.txt).
USER = 0x800


def slot(addr):
    return USER + 64 + addr


def with_presets(valid, slots):
    """The factory image whose user area holds this build's header and the slots."""
    image = factory()
    image[USER:USER + 9] = b"TRV003000"
    image[USER + 10:USER + 14] = valid.to_bytes(4, "little")
    for addr, data in slots.items():
        image[slot(addr):slot(addr) + len(data)] = data
    return bytes(image)


# Slots of this build up to the Modbus "Serial - Baud" at their defaults.
DEFAULTS_UP_TO_BAUD = {
    8: bytes(50),  # function name
    292: bytes([1, 60, 100, 10, 30]),  # backlight mode and brightness settings
    306: (100).to_bytes(2, "little"),  # time zone (1.00 h)
    308: bytes([1, 1]),  # click and alarm sound
    310: bytes([0, 0, 100]),  # sensor offset, correction factor
    317: bytes([1]),  # filtered temperature
    318: (50).to_bytes(2, "little") + (10).to_bytes(2, "little") + (2100).to_bytes(2, "little"),
    675: bytes([0, 0, 2]),  # master, RTU, protocol recovery
    678: (500000).to_bytes(4, "little") * 2 + bytes(4),  # timeouts
    690: bytes([255]),  # id
    692: (19200).to_bytes(4, "little"),  # baud
}


def run(*args):
    return subprocess.run(["/usr/bin/python3", SCRIPT, *args], capture_output=True, check=False)


def snapshot(root):
    """Every entry of the tree with its kind, contents or link target and mtime."""
    entries = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            if stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    entries[path] = ("file", f.read(), info.st_mtime_ns)
            elif stat.S_ISLNK(info.st_mode):
                entries[path] = ("link", os.readlink(path), info.st_mtime_ns)
            else:
                entries[path] = ("other", stat.S_IFMT(info.st_mode), info.st_mtime_ns)
    return entries


class SimboardTest(unittest.TestCase):
    def test_every_variant_and_the_tree(self):
        with tempfile.TemporaryDirectory() as tmp:
            for variant, expected in EXPECTED.items():
                with self.subTest(variant=variant):
                    root = os.path.join(tmp, variant)
                    result = run(root, "--eeprom", variant, "--tty", "/dev/pts/77")
                    self.assertEqual(0, result.returncode, result.stderr)
                    self.assertEqual(b"", result.stdout + result.stderr)
                    with open(os.path.join(root, EEPROM), "rb") as f:
                        self.assertEqual(expected, f.read())
                    self.assertEqual(522240, os.path.getsize(os.path.join(root, "dev/fb0")))
                    self.assertTrue(stat.S_ISFIFO(os.lstat(os.path.join(root, "sim/touch")).st_mode))
                    self.assertEqual("/dev/pts/77", os.readlink(os.path.join(root, "dev/ttyS1")))
                    with open(os.path.join(root, "etc/hostname"), "rb") as f:
                        self.assertEqual(b"qor-sim\n", f.read())
                    self.assertEqual(0, os.path.getsize(os.path.join(root, "dev/watchdog")))

    def test_second_run_changes_nothing_and_keeps_the_eeprom(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = os.path.join(tmp, "root")
            self.assertEqual(0, run(root, "--tty", "/dev/pts/5").returncode)
            with open(os.path.join(root, EEPROM), "r+b") as f:
                f.write(b"\x00")  # a setting the panel stored
            before = snapshot(root)
            self.assertEqual(0, run(root, "--eeprom", "blank", "--tty", "/dev/pts/5").returncode)
            self.assertEqual(before, snapshot(root))
            self.assertEqual(0, run(root, "--eeprom", "blank", "--force").returncode)
            with open(os.path.join(root, EEPROM), "rb") as f:
                self.assertEqual(EXPECTED["blank"], f.read())


PRESET_CASES = [
    # options, valid bytes, the slots that differ from the defaults
    (["--modbus-role", "slave"], 676, {675: bytes([1])}),
    (["--modbus-role", "slave", "--modbus-id", "17", "--modbus-protocol", "ascii",
      "--modbus-baud", "9600"], 696,
     {675: bytes([1, 1]), 690: bytes([17]), 692: (9600).to_bytes(4, "little")}),
    (["--modbus-id", "1"], 691, {690: bytes([1])}),
    (["--modbus-baud", "460800"], 696, {692: (460800).to_bytes(4, "little")}),
]


class PresetTest(unittest.TestCase):
    def test_presets_fill_the_slots_up_to_the_last_one(self):
        with tempfile.TemporaryDirectory() as tmp:
            for number, (options, valid, changes) in enumerate(PRESET_CASES):
                with self.subTest(options=options):
                    root = os.path.join(tmp, str(number))
                    result = run(root, *options)
                    self.assertEqual(0, result.returncode, result.stderr)
                    slots = {addr: data for addr, data in DEFAULTS_UP_TO_BAUD.items()
                             if addr + len(data) <= valid}
                    expected = bytearray(with_presets(valid, slots))
                    for addr, data in changes.items():
                        expected[slot(addr):slot(addr) + len(data)] = data
                    with open(os.path.join(root, EEPROM), "rb") as f:
                        self.assertEqual(bytes(expected), f.read())

    def test_presets_that_cannot_apply_change_nothing(self):
        cases = [
            ("an existing image is kept", ["--modbus-role", "slave"], True),
            ("an id outside 1..255", ["--force", "--modbus-id", "0"], True),
            ("a baud above the setting's limit", ["--force", "--modbus-baud", "921600"], True),
            ("a blank image has no user area", ["--eeprom", "blank", "--modbus-id", "5"], False),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for number, (what, options, existing) in enumerate(cases):
                with self.subTest(what):
                    root = os.path.join(tmp, str(number))
                    if existing:
                        self.assertEqual(0, run(root).returncode)
                    before = snapshot(root) if existing else None
                    result = run(root, *options)
                    self.assertEqual(1, result.returncode)
                    self.assertIn(b"simboard: ", result.stderr)
                    if existing:
                        self.assertEqual(before, snapshot(root))
                    else:
                        self.assertFalse(os.path.exists(root))


if __name__ == "__main__":
    unittest.main()
