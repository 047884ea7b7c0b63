/*
 * Turns a password into one text, a prefix followed by the unpadded base64 of salt and hash, and
 * checks a password by deriving the hash again with the salt read from that text. Both directions
 * use derive with the same limits and lengths, so changing one of those constants keeps texts
 * stored earlier from matching.
 */
#include "umPassword.h"

#include <sodium.h>

#include <cstring>

namespace {

constexpr size_t kPrefixLength = 3;
constexpr size_t kRawBytes = UM_SALT_BYTES + UM_HASH_BYTES;

static_assert(UM_SALT_BYTES == crypto_pwhash_SALTBYTES, "libsodium's salt size");
static_assert(UM_HASH_BYTES >= crypto_pwhash_BYTES_MIN, "libsodium's shortest hash");
static_assert(UM_HASH_MEMLIMIT >= crypto_pwhash_MEMLIMIT_MIN, "libsodium's least memory");

bool sodiumReady() {
    // sodium_init is thread safe and may be called again; 1 means already done.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Characters beyond the maximum are ignored, in hashing and checking alike.
size_t countedLength(const char* password) { return strnlen(password, UM_PASSWORD_MAX_LENGTH); }

bool derive(const char* password, const unsigned char* salt, unsigned char* hash) {
    return crypto_pwhash(hash, UM_HASH_BYTES, password, countedLength(password), salt,
                         UM_HASH_OPSLIMIT, UM_HASH_MEMLIMIT, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

} // namespace

int umPassword_hash(const char* password, char* out, size_t outSize) {
    if (out == nullptr || outSize < UM_HASHED_SIZE) {
        return -1;
    }
    // From here on a failure leaves an empty text in out.
    out[0] = '\0';
    if (password == nullptr || !sodiumReady()) {
        return -1;
    }
    unsigned char raw[kRawBytes];
    randombytes_buf(raw, UM_SALT_BYTES);
    if (!derive(password, raw, raw + UM_SALT_BYTES)) {
        return -1;
    }
    memcpy(out, UM_HASH_PREFIX, kPrefixLength);
    sodium_bin2base64(out + kPrefixLength, outSize - kPrefixLength, raw, kRawBytes,
                      sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    sodium_memzero(raw, sizeof raw);
    return 0;
}

bool umPassword_matches(const char* stored, const char* password) {
    if (stored == nullptr || password == nullptr || !sodiumReady()) {
        return false;
    }
    if (strncmp(stored, UM_HASH_PREFIX, kPrefixLength) != 0) {
        return false;
    }
    unsigned char raw[kRawBytes];
    size_t rawLength = 0;
    const char* encoded = stored + kPrefixLength;
    // A shorter text can decode without error, so the length is compared too; otherwise the bytes
    // of raw that were not written would be used as salt or hash.
    if (sodium_base642bin(raw, sizeof raw, encoded, strnlen(encoded, UM_HASHED_SIZE), nullptr,
                          &rawLength, nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
        rawLength != kRawBytes) {
        return false;
    }
    unsigned char hash[UM_HASH_BYTES];
    // When the derivation fails, the comparison is skipped and the result is false. sodium_memcmp
    // takes the same time wherever the first difference lies.
    const bool matches =
        derive(password, raw, hash) && sodium_memcmp(hash, raw + UM_SALT_BYTES, UM_HASH_BYTES) == 0;
    sodium_memzero(hash, sizeof hash);
    return matches;
}

void umPassword_forget(char* text, size_t size) {
    if (text != nullptr) {
        // Unlike a plain memset, this clearing is not optimized away when the buffer is not read
        // again.
        sodium_memzero(text, size);
    }
}
