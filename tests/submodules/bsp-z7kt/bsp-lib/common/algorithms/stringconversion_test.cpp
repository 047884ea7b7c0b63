#include "stringconversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A buffer of the given size holding text, with a guard byte behind it.
struct Buffer {
    std::vector<char> bytes;
    Buffer(const std::string& text, size_t size) : bytes(size + 1, '\0') {
        std::copy(text.begin(), text.end(), bytes.begin());
        bytes[size] = '\x5A';
    }
    char* data() { return bytes.data(); }
    std::string text() const { return std::string(bytes.data()); }
    bool guardIntact() const { return bytes.back() == '\x5A'; }
};

struct ToUtf8Case {
    std::string in;
    size_t size;
    int offset;
    std::string out;
};
const ToUtf8Case kToUtf8Cases[] = {
    {"\xE4", 10, 0, "\xC3\xA4"},
    {"A", 10, 0xE000, "\xEE\x81\x81"},
    {"A", 10, 0xF000, "\xEF\x81\x81"},
    {std::string(30, '\xE4'), 50, 0,
     [] {
         std::string s;
         for (int i = 0; i < 24; ++i) {
             s += "\xC3\xA4";
         }
         return s;
     }()},
    {"abc", 3, 0, "ab"},        // the last byte always becomes NUL
    {"\x41", 10, 0x10FFFF, ""}, // above the Unicode range: skipped
    {"A", 10, 0x10000, "\xF0\x90\x81\x81"},
};

TEST(StringConversion, AsciiToUtf8) {
    for (const auto& c : kToUtf8Cases) {
        SCOPED_TRACE(c.out);
        Buffer b(c.in, c.size);
        EXPECT_EQ(0, convertASCIItoUTF8(b.data(), static_cast<int>(c.size), c.offset));
        EXPECT_EQ(c.out, b.text());
        EXPECT_TRUE(b.guardIntact());
    }
}

struct ToAsciiCase {
    std::string in;
    int result;
    std::string out;
};
const ToAsciiCase kToAsciiCases[] = {
    {"\xC3\xA4", 0, "\xE4"},
    {"a\xEE\x81\x81z", 0, "aAz"}, // private-use character: its low byte
    {"\xF0\x9F\x98\x80", -1, ""}, // four-byte sequence
    {"x\x80", -1, "x"},           // stray continuation byte
    {"ab\xC3", -1, "ab"},         // lead byte as the last byte
    {"\xE2\x82", -1, ""},         // three-byte sequence cut short
    {"\xC3\x41", -1, ""},         // lead byte without continuation
};

TEST(StringConversion, Utf8ToAscii) {
    for (const auto& c : kToAsciiCases) {
        SCOPED_TRACE(c.in);
        // The buffer is exactly as long as the text: nothing after it may be read.
        Buffer b(c.in, c.in.size());
        EXPECT_EQ(c.result, convertUTF8toASCII(b.data(), static_cast<int>(c.in.size())));
        EXPECT_EQ(c.out, std::string(b.data(), c.out.size()));
        EXPECT_TRUE(b.guardIntact());
    }
}

TEST(StringConversion, RefusesEmptyBuffers) {
    char data[2] = {'a', 'b'};
    EXPECT_EQ(-1, convertASCIItoUTF8(data + 1, 0, 0));
    EXPECT_EQ(-1, convertUTF8toASCII(data + 1, 0));
    EXPECT_EQ(-1, convertASCIItoUTF8(data + 1, -3, 0));
    EXPECT_EQ(-1, convertUTF8toASCII(nullptr, 5));
    EXPECT_EQ('a', data[0]);
    EXPECT_EQ('b', data[1]);
}

struct TerminateCase {
    std::string full;
    std::string kept;
};
const TerminateCase kTerminateCases[] = {
    {"ab\xC3", "ab"},                            // ends in a lead byte
    {"ab\xC3\xA4", "ab"},                        // ends in a complete two-byte character
    {"abca", "abc"},                             // ends in a letter
    {"\x80\x80", ""},                            // continuation bytes only
    {std::string("ab\0", 3), std::string("ab")}, // already terminated
};

TEST(StringConversion, TerminateUtf8) {
    for (const auto& c : kTerminateCases) {
        SCOPED_TRACE(c.kept);
        std::vector<char> b(c.full.begin(), c.full.end());
        terminateUTF8String(b.data(), static_cast<int>(b.size()));
        EXPECT_EQ(c.kept, std::string(b.data(), strnlen(b.data(), b.size())));
        EXPECT_EQ('\0', b.back());
    }
}

TEST(StringConversion, CopyAndConcatenate) {
    char out[16] = {};
    EXPECT_EQ(0, concatenateTwoStrings(out, "/sys/", "leds"));
    EXPECT_STREQ("/sys/leds", out);
    EXPECT_EQ(-1, concatenateTwoStrings(out, nullptr, "x"));
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(small, strcpy_qor(small, "abcdef", 4));
    EXPECT_STREQ("abc", small);
}

} // namespace
