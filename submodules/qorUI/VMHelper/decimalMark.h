#pragma once
// The decimal mark of the current language: every number the panel shows
// writes the mark its UI definition names for the language, so that one
// screen never mixes "," and ".".

// The current language's decimal mark: the first character of the language
// text that the UI definition names for it when that is ',' or '.'; the
// caller's own mark (fallback) when the definition names no text or the
// text holds neither.
char ui_decimalMark(char fallback);

// Replaces the first '.' or ',' of a number's text by ui_decimalMark
// (fallback); a null text is left alone.
void ui_localiseDecimalMark(char* text, char fallback);
