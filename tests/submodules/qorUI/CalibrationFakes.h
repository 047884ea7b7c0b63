#pragma once
// Fakes of the calibration tests, installed by calibrationFakesInstall before
// the UI starts: a touch driver that reports raw values the kit calibrates,
// the calibration's texts recorded as they are drawn (the kit's drawing
// trace), and the factory-reset question recorded and declined at once.

#include <string>
#include <vector>

struct CalibrationBox {
    std::string title, question, accept, decline;
};

void calibrationFakesInstall();
void calibrationFakesClear();
// The texts drawn since the last clear, in order; whether one was.
const std::vector<std::string>& drawnTexts();
bool drawn(const std::string& text);
const std::vector<CalibrationBox>& messageBoxes();
// A touch state through the port's raw-value callback (released: -1).
void feedTouch(bool pressed, int rawX, int rawY);
