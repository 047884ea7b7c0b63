"""End to end: on the operating settings (screen 7) the operator taps the
frost protection, holds the keypad's backspace for a second, types 8 and
confirms. The display then shows the new value, the EEPROM image holds it
(16 half degrees) in its slot, and after a restart on the same board the
display shows it again.

Positions come from the shipped UI sources (app/ui)."""

import os
import time
import unittest

from panel_session import POLL_INTERVAL, PanelSession, differs, hub_target

OVERALL_LIMIT = 150.0  # bounds a failing run; a passing one takes a fraction
# Home (13) leads to the account (0) with its fourth target, the account to
# the operating settings (7) with the fourth button of its menu
# (app/ui/screens/account.py: 244, 64, 228 x 48).
ACCOUNT_TARGET = hub_target(4)
SETTINGS_TARGET = (244 + 114, 64 + 24)
# app/ui/screens/account.py: the frost protection entry (8, 56, 356 x 44).
FROST_BOX = (8, 56, 364, 100)
FROST_TAP = (186, 78)
KEYS_BOX = (75 + 130, 10 + 15, 75 + 305, 10 + 235)  # the keypad's digit keys
RETAP_AFTER = 5.0
# app/ui/dialogs.py: the keypad at (75, 10); backspace (70, 180), digit 8
# (190, 125) and OK (310, 178) inside it, keys 55 (OK 60) wide.
KEYPAD_BOX = (75, 10, 450, 266)
ENTRY_BOX = (75 + 12, 10 + 80, 75 + 102, 10 + 120)  # the entry frame (12, 80, 90 x 40)
KEYPAD = (75, 10)
BACKSPACE = (KEYPAD[0] + 70 + 27, KEYPAD[1] + 180 + 27)
DIGIT_8 = (KEYPAD[0] + 190 + 27, KEYPAD[1] + 125 + 27)
OK = (KEYPAD[0] + 310 + 30, KEYPAD[1] + 178 + 30)

# tools/simboard and app/persistence_layout.txt: the user area at 0x800, its
# slots from 64 on; (2, 0, 120) has Addr 1598.
EEPROM_PATH = os.path.join("sys", "bus", "i2c", "devices", "0-0050", "eeprom")
FROST_SLOT = 0x800 + 64 + 1598
EIGHT_DEGREES = 16


class FrostProtectionOnTheKeypad(unittest.TestCase):
    def setUp(self):
        # The controller's values stand still, so only the entry changes the screen.
        self.panel = PanelSession(OVERALL_LIMIT, static=True)

    def tearDown(self):
        self.panel.close()

    def open_settings(self):
        """Welcome, Home, the account, the operating settings: screen 7."""
        home = self.panel.enter_home()
        self.panel.go(home, ACCOUNT_TARGET, SETTINGS_TARGET)
        return self.panel.steady(FROST_BOX, "a steady frost protection display")

    def slot(self):
        with open(os.path.join(self.panel.root, EEPROM_PATH), "rb") as eeprom:
            eeprom.seek(FROST_SLOT)
            return eeprom.read(1)[0]

    def confirm(self, settings, keypad):
        """Taps OK until the keypad's keys are gone and the frost protection
        shows a new value (a loaded machine may lose a tap); that screen."""
        def entered(image):
            return differs(image, keypad, KEYS_BOX) and differs(image, settings, FROST_BOX)
        while self.panel.in_time():
            self.panel.tap(*OK)
            retap = time.monotonic() + RETAP_AFTER
            while time.monotonic() < retap:
                image = self.panel.screen()
                if image is not None and entered(image):
                    return image
                time.sleep(POLL_INTERVAL)
        self.fail("timed out waiting for the new frost protection")

    def test_entered_frost_protection_is_shown_and_kept(self):
        panel = self.panel
        panel.start()
        settings = self.open_settings()
        keypad = panel.tap_and_wait(settings, *FROST_TAP, KEYPAD_BOX, "the keypad")
        keypad.save(os.path.join(panel.tmp.name, "keypad.png"))
        # Each key is taken before the next: the keypad shows the entry anew.
        panel.hold(*BACKSPACE)
        cleared = panel.wait(lambda image: differs(image, keypad, ENTRY_BOX), "the cleared entry")
        panel.tap(*DIGIT_8)
        panel.wait(lambda image: differs(image, cleared, ENTRY_BOX), "the entry 8")
        entered = self.confirm(settings, keypad)
        while self.slot() != EIGHT_DEGREES and panel.in_time():
            time.sleep(POLL_INTERVAL)
        self.assertEqual(EIGHT_DEGREES, self.slot(), "the EEPROM slot of (2, 0, 120)")

        panel.start()
        again = self.open_settings()
        self.assertFalse(differs(again, entered, FROST_BOX),
                         "after the restart the frost protection shows the entered value")
        self.assertTrue(differs(again, settings, FROST_BOX), "and not the default any more")


if __name__ == "__main__":
    unittest.main()
