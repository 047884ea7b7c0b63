#pragma once
// Values kept twice, each copy followed by its CRC-16 (little-endian), so a
// damaged copy can be told apart and repaired from the other.

#include <cstddef>

// Writes copy A and copy B of inLen bytes of in into out. 0, or -1 unless
// outLen is (inLen + 2) * 2.
int dataToDoubleCRC(const void* in, size_t inLen, void* out, size_t outLen);

// Checks both copies of in and stores outLen data bytes of a valid one in
// out. 0 both valid and equal (copy A stored); 1 only copy A valid; 2 only
// copy B valid; -2 both damaged, or both valid with different CRCs (out
// untouched); -1 unless inLen is (outLen + 2) * 2.
int doubleCRCToData(const void* in, size_t inLen, void* out, size_t outLen);
