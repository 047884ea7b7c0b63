#pragma once
// Stored form of account passwords: "$1$" followed by the unpadded base64 of a
// 16-byte random salt and the 16-byte Argon2id hash of the password with that
// salt. A stored value in any other form never matches.

#include <cstddef>
#include <cstdint>

// The stored form's marker.
constexpr const char* UM_HASH_PREFIX = "$1$";
// Bytes of the salt and of the hash.
constexpr size_t UM_SALT_BYTES = 16;
constexpr size_t UM_HASH_BYTES = 16;
// Characters of the stored form (3 + base64 of 32 bytes without padding).
constexpr size_t UM_HASHED_LENGTH = 46;
// Buffer for the stored form, with the terminating 0.
constexpr size_t UM_HASHED_SIZE = UM_HASHED_LENGTH + 1;
// Characters of a password that count (the longest text a variable holds).
constexpr size_t UM_PASSWORD_MAX_LENGTH = 49;

// Cost of one hash: passes over the memory, and the memory in bytes. One
// check takes about 50 ms on a build machine (BM_PasswordCheck); the memory
// stays small for the panel's board.
constexpr unsigned long long UM_HASH_OPSLIMIT = 160;
constexpr size_t UM_HASH_MEMLIMIT = 1024 * 1024;

// Hashes the password (its first UM_PASSWORD_MAX_LENGTH characters) with a
// fresh random salt into out (at least UM_HASHED_SIZE bytes). 0 done; -1 null
// argument or the hash failed (out is then empty).
int umPassword_hash(const char* password, char* out, size_t outSize);
// True when stored is in the stored form and holds the hash of the password.
bool umPassword_matches(const char* stored, const char* password);
// Overwrites a buffer that held a password, in a way the compiler keeps.
void umPassword_forget(char* text, size_t size);
