#pragma once

#include <cstdio>

// Called once per key=value line with the text before the last "=" as key
// and the text after it as value, both untrimmed.
typedef void (*ini_handler)(void* user, const char* key, const char* value);

// Hands every key=value line of file to handler; lines without "=" and empty
// lines are skipped, lines longer than 1023 bytes are read in pieces.
// 0 success, -1 when the line pattern cannot be compiled or file is null.
int ini_parse_file(FILE* file, ini_handler handler, void* user);

// The same for the newline-separated lines of a text.
// 0 success, -1 when the line pattern cannot be compiled or data is null.
int ini_parse_str(const char* data, ini_handler handler, void* user);
