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


if __name__ == "__main__":
    unittest.main()
