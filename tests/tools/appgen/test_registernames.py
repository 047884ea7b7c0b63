"""The check that no shipped text names a value by its Modbus register or as
a numbered generic sensor (tools/appgen/registernames.py)."""

import os
import sys
import unittest

ROOT = os.environ.get("QOR_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "appgen"))

import registernames  # noqa: E402

# (text, the part the check reports, None: the text passes)
CASES = [
    ("Input register 290", "Input register"),
    ("Holding register 1037", "Holding register"),
    ("Halteregister 1037", "Halteregister"),
    ("Registre de maintien 504", "Registre de maintien"),
    ("Hållregister", "Hållregister"),
    ("Spule 501", "Spule 501"),
    ("Discrete input 3", "Discrete input"),
    ("Sensor 8 #value", "Sensor 8"),
    ("Capt. 8 #value", "Capt. 8"),
    ("Givare 9", "Givare 9"),
    ("Registro di ingresso 290", "Registro di ingresso"),
    # Plain names pass, numbered or not.
    ("Supply air temperature", None),
    ("Switching time 3", None),
    ("Probe #value", None),
    ("Sensor fault temperature", None),
    ("Das Bediengerät fragt die Register des Geräts ab.", None),
    ("Passwort Ebene 2", None),
]


class RegisterNames(unittest.TestCase):
    def test_names_by_register_or_generic_sensor_are_found(self):
        for text, expected in CASES:
            with self.subTest(text=text):
                self.assertEqual(expected, registernames.register_name_in(text))


if __name__ == "__main__":
    unittest.main()
