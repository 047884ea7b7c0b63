/*
 * Checks that the INI parser hands each line containing an equals sign to a callback as a key and
 * a value, from a string or an open file. The callback gathers the pairs in order through its user
 * pointer, so one comparison covers content, order and count.
 */
#include "iniparser.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using tPairs = std::vector<std::pair<std::string, std::string>>;

void collect(void* user, const char* key, const char* value) {
    static_cast<tPairs*>(user)->emplace_back(key, value);
}

struct sLineCase {
    const char* text;
    tPairs expected;
};

// The last equals sign splits the line, so "a=b=c" gives "a=b" and "c". Spaces are kept, lines
// without a sign are dropped, and an empty key or value is still reported.
const sLineCase kLineCases[] = {
    {"a=b=c", {{"a=b", "c"}}},
    {" k = v ", {{" k ", " v "}}},
    {"x=1\ny=2", {{"x", "1"}, {"y", "2"}}},
    {"novalue\n\n\nkey=\n=value\n", {{"key", ""}, {"", "value"}}},
    {"", {}},
};

TEST(IniParseStr, HandsKeyBeforeLastSignAndValue) {
    for (const auto& c : kLineCases) {
        SCOPED_TRACE(c.text);
        tPairs pairs;
        EXPECT_EQ(0, ini_parse_str(c.text, collect, &pairs));
        EXPECT_EQ(c.expected, pairs);
    }
}

TEST(IniParseFile, ReadsLinesAndSplitsLongOnes) {
    FILE* file = tmpfile();
    ASSERT_NE(nullptr, file);
    // 1023 bytes fill one read; the rest of that line comes as a second piece.
    std::string longLine = "k=" + std::string(1021, 'v') + "tail=end\n";
    std::fputs("a=b=c\n no sign\n\n k = v \n", file);
    std::fputs(longLine.c_str(), file);
    std::fputs("last=1", file);
    std::rewind(file);
    tPairs pairs;
    EXPECT_EQ(0, ini_parse_file(file, collect, &pairs));
    std::fclose(file);
    // The second piece is parsed as a line of its own, so "tail=end" becomes a separate pair.
    tPairs expected = {{"a=b", "c"},
                       {" k ", " v "},
                       {"k", std::string(1021, 'v')},
                       {"tail", "end"},
                       {"last", "1"}};
    EXPECT_EQ(expected, pairs);
}

TEST(IniParse, RefusesMissingInput) {
    tPairs pairs;
    EXPECT_EQ(-1, ini_parse_str(nullptr, collect, &pairs));
    EXPECT_EQ(-1, ini_parse_file(nullptr, collect, &pairs));
    EXPECT_TRUE(pairs.empty());
}

} // namespace
