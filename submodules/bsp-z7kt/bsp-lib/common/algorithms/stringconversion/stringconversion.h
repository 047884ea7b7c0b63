#pragma once

// In-place text conversions on a caller's buffer of bufferLength bytes
// (at least 1). Each returns 0 on success and -1 on failure (null buffer,
// bufferLength below 1, no memory, or an undecodable UTF-8 sequence); on
// success the last byte of the buffer is NUL.

// 8-bit text to UTF-8; each byte b becomes code point b + offset (0 reads
// ISO 8859-1, 0xE000 and 0xF000 select the fonts' private-use ranges).
// Characters that no longer fit are dropped.
int convertASCIItoUTF8(char* data, int bufferLength, int offset);
// UTF-8 to 8-bit text: each character of up to three bytes becomes the low
// byte of its code point. A four-byte or broken sequence gives -1 and leaves
// what was converted before it.
int convertUTF8toASCII(char* data, int bufferLength);
// Makes a buffer of length bytes end in NUL without cutting a UTF-8
// character: a full buffer loses its last character.
void terminateUTF8String(char* data, int length);
// resultString = str1 followed by str2 (the caller provides room);
// -1 when a pointer is null, else 0.
int concatenateTwoStrings(char* resultString, const char* str1, const char* str2);
// Bounded copy that always terminates (when destsize is at least 1); returns dest.
char* strcpy_qor(char* dest, const char* src, int destsize);
