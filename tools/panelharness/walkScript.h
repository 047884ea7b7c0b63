#pragma once
// Walk scripts of the scripted operator: one command per line, "#" starts a
// comment. Commands: tap X Y, press X Y, release, settle [MS] (MS: how long
// the picture stands still, for controls that load later), expect screen N [S],
// expect popup N [S], expect dialog NAME [VARIANT], expect system NAME,
// expect var FG FN VAR VALUE [S] (S: within S seconds, for values the
// controller still has to send), expect text ID TEXT [S] (a control of the
// shown screen, for contents a helper task fills later), set FG FN VAR
// VALUE, code LEVEL, shot NAME, include FILE (relative to the including
// script), language (where panel_walk plays the language switch), expect
// writes N (the write requests the simulated controller has served so far).

#include <string>
#include <vector>

enum eWalkOp {
    WALK_TAP,
    WALK_PRESS,
    WALK_RELEASE,
    WALK_SETTLE,
    WALK_EXPECT_SCREEN,
    WALK_EXPECT_POPUP,
    WALK_EXPECT_DIALOG,
    WALK_EXPECT_SYSTEM,
    WALK_EXPECT_VAR,
    WALK_EXPECT_TEXT,
    WALK_EXPECT_WRITES,
    WALK_SET,
    WALK_CODE,
    WALK_SHOT,
    WALK_LANGUAGE, // where the part switches language (panel_walk puts it there)
};

struct sWalkCommand {
    eWalkOp op;
    std::vector<std::string> args; // the words after the command
    std::string where;             // "file:line", for messages
};

// Reads the script and its includes into commands. "" on success, else the
// first fault ("file:line: why"); an include cycle is a fault.
std::string walk_load(const std::string& path, std::vector<sWalkCommand>* commands);

// The names "expect dialog" and "expect system" take.
// The dialog's id base for a name (numeric, text, time, selection, overview,
// event, geo, help); -1 for any other.
int walk_dialogBase(const std::string& name);
// The probe's system value for a name (none, dialog, calibration, debug, can,
// log, touchdebug, messagebox); -1 for any other.
int walk_systemOf(const std::string& name);
// The names back, for messages and the coverage list ("?" when unknown).
std::string walk_dialogName(int base);
std::string walk_systemName(int system);

// Whether a drawn UTF-8 text holds a letter encoded twice: "Ã" or "Â"
// (as UTF-8) followed by another character of U+0080..U+00BF, what the UTF-8
// bytes of a letter such as "ö" become when they are encoded once more.
bool walk_isDoublyEncoded(const std::string& text);
