#pragma once

// Register and bit images of variable values: the encodings of the Modbus
// master's and slave's map rows. Pure functions: no state, no locks.
// Registers are in host order here; the engine puts them on the wire.

#include "modbus_common.h"

#include <cstdint>

// Text buffers of string rows (49 characters and the NUL).
constexpr unsigned MB_STRING_BUFFER = 50;

// Register image of 1, 2 or 4 registers to the 16-, 32- or 64-bit number at
// value (host order); normal order puts the most significant register first.
// Any other count writes nothing.
void parseNumber(const uint16_t* registers, uint8_t* value, unsigned numRegisters, bool isInverted);
// The inverse, in place: the number at the start of buffer becomes its
// register image. Any other count changes nothing.
void assembleNumber(uint16_t* buffer, unsigned numRegisters, bool isInverted);
// The variable type that the registers of a number row stand for.
VariableType getNumberImageType(unsigned numElements);

// Registers to text (result: MB_STRING_BUFFER bytes, at most 49 characters);
// the empty text for eMbEncodingNone, an unknown encoding or undecodable UTF-8.
void parseString(char* result, const uint16_t* registers, unsigned numRegisters,
                 eMbEncoding encoding);
// Text (cut to 49 characters) to the row's registers, the rest set to 0. With
// eMbEncodingNone, an unknown encoding or a failed conversion only the low
// byte of the first register is set to 0.
void assembleString(uint16_t* registers, const char* text, unsigned numRegisters,
                    eMbEncoding encoding);

// Time of day as the decimal number hhmm <-> minutes of the day.
uint16_t parseTrevaskTime(uint16_t reg);
void assembleTrevaskTime(uint16_t* reg, uint16_t minutes);
// Date as the decimal number MMDD <-> Unix seconds of that day's midnight in
// 2000; a month or day that does not exist in 2000 gives MB_DATE_INVALID.
constexpr uint32_t MB_DATE_INVALID = 0xFFFFFFFF;
uint32_t parseTrevaskDate(uint16_t reg);
void assembleTrevaskDate(uint16_t* reg, uint32_t seconds);

// A row of n bits (one transfer byte 0/1 per bit, the row's first bit first)
// to a value of valueSize bytes (little-endian), and back. Bits that fall
// outside the value are dropped (read) or sent as 0 (write).
void parseBits(const uint8_t* bits, unsigned n, uint8_t* value, unsigned valueSize, eMbOrder order);
void assembleBits(uint8_t* bits, unsigned n, const uint8_t* value, unsigned valueSize,
                  eMbOrder order);
