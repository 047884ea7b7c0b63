// The stored form of account passwords.

#include "umPassword.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string hashOf(const char* password) {
    char out[UM_HASHED_SIZE];
    EXPECT_EQ(0, umPassword_hash(password, out, sizeof out));
    return out;
}

TEST(UmPassword, StoresAPrefixedSaltedHashThatMatchesOnlyItsPassword) {
    const std::string stored = hashOf("secret");
    EXPECT_EQ(UM_HASHED_LENGTH, stored.size());
    // rfind with position 0 looks at the start of the text alone.
    EXPECT_EQ(0u, stored.rfind(UM_HASH_PREFIX, 0));
    EXPECT_EQ(std::string::npos, stored.find("secret"));
    EXPECT_TRUE(umPassword_matches(stored.c_str(), "secret"));
    EXPECT_FALSE(umPassword_matches(stored.c_str(), "Secret"));
    EXPECT_FALSE(umPassword_matches(stored.c_str(), "secre"));
    EXPECT_FALSE(umPassword_matches(stored.c_str(), ""));
}

// Because of the salt, two stored forms of one password differ, so a password is checked with
// umPassword_matches and not by comparing hashes.
TEST(UmPassword, UsesAFreshSaltForEveryHash) { EXPECT_NE(hashOf("secret"), hashOf("secret")); }

TEST(UmPassword, CountsAtMostTheLongestTextAVariableHolds) {
    const std::string longest(UM_PASSWORD_MAX_LENGTH, 'x');
    const std::string stored = hashOf(longest.c_str());
    // Characters beyond the maximum length are ignored, so the longer text still matches; the text
    // one character shorter below does not.
    EXPECT_TRUE(umPassword_matches(stored.c_str(), (longest + "tail").c_str()));
    EXPECT_FALSE(umPassword_matches(stored.c_str(), longest.substr(1).c_str()));
}

struct StoredCase {
    const char* name;
    std::string stored;
};

TEST(UmPassword, NeverMatchesAValueInAnotherForm) {
    const std::string good = hashOf("secret");
    const StoredCase cases[] = {
        {"clear text", "secret"},
        {"empty", ""},
        {"prefix only", UM_HASH_PREFIX},
        {"other prefix", "$2$" + good.substr(3)},
        {"cut short", good.substr(0, good.size() - 4)},
        {"not base64", std::string(UM_HASH_PREFIX) + std::string(43, '!')},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(umPassword_matches(c.stored.c_str(), "secret"));
        // The stored value itself is offered as the password, so a clear text left in the variable
        // does not open the account even to someone who types exactly that text.
        EXPECT_FALSE(umPassword_matches(c.stored.c_str(), c.stored.c_str()));
    }
}

TEST(UmPassword, RefusesNullArgumentsAndShortBuffers) {
    // Starts as "x" to show that the refused call empties the buffer.
    char out[UM_HASHED_SIZE] = "x";
    EXPECT_EQ(-1, umPassword_hash(nullptr, out, sizeof out));
    EXPECT_STREQ("", out);
    // The array is large enough; just the size passed is one byte too small for the hash and its
    // terminating zero.
    EXPECT_EQ(-1, umPassword_hash("secret", out, UM_HASHED_SIZE - 1));
    EXPECT_EQ(-1, umPassword_hash("secret", nullptr, sizeof out));
    EXPECT_FALSE(umPassword_matches(nullptr, "secret"));
    EXPECT_FALSE(umPassword_matches(hashOf("secret").c_str(), nullptr));
}

} // namespace
