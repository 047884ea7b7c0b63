#pragma once
// Whether the shown texts fit their boxes, for the end-to-end harnesses: the
// same rules measure a screen (the harness, under the kit's lock) and a
// system dialog (the UI task at its pass, as its loop keeps the kit).

#include "WM.h"

#include <string>
#include <vector>

// Appends a finding for each shown text of window and its descendants
// (TEXT and BUTTON texts, list box items in their rows) that its box cannot
// hold: a word (or the part of a word up to a hyphen) wider than the box,
// which the word wrap would break inside the word; more wrapped lines than
// the box is high; or a text that wraps in a box with room for one line
// only. A flex-painted button's text is wrapped in the width its painter
// draws it into (after its corner radius and text offsets). Each finding reads
// "id <control>: \"<text>\" <why>, box <w>x<h>". The caller holds the kit;
// the drawing context's font is restored.
void uiProbe_measureTextFit(WM_HWIN window, std::vector<std::string>* findings);
