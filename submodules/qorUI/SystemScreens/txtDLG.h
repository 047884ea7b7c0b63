#pragma once
// The on-screen keyboard dialog: texts of up to 49 bytes in the current
// language's keyboard layouts, checked at every keystroke against the
// allowed number of characters.

#include <cstdint>

// Bytes of the caller's text buffer.
inline constexpr int TXTDLG_TEXT_SIZE = 50;

// Opens the keyboard modally over the active screen. result (50 bytes of
// ISO-8859-1) holds the starting text and on OK the entered one; the entry
// is edited in a UTF-8 buffer of its own, so result changes only on OK.
// maxLen (characters) above 49 counts as 49, 0 as 0..49; minLen is at most
// maxLen.
// 0 OK; -1 cancel, the window deleted, no keyboard for the current
// language, a null result, no window or a failed conversion.
int CreateTxtDialog(const char* title, uint8_t minLen, uint8_t maxLen, char* result);
