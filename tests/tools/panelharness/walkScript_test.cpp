// Walk scripts: every command's syntax, faults named by file and line, and
// includes relative to the including script.

#include "walkScript.h"

#include "systemscreens.h"
#include "uiProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Gives each test an empty script directory with one subdirectory and removes it afterwards. The
// process id in the name keeps test processes that run at the same time apart.
class WalkScript : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir =
            std::filesystem::temp_directory_path() / ("walk-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir / "sub");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // Creates or overwrites a script and returns its full path, the form in which faults are
    // expected to name it. The temporary stream closes at the end of its statement, so the text is
    // in the file before walk_load opens it. A name may lead into "sub" but no other directory,
    // since the stream creates none.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path m_dir;
};

// Checks the operation and the number of arguments, not their values. The words that select the
// operation are not counted: "expect dialog time 1" leaves two arguments, "time" and "1".
TEST_F(WalkScript, ReadsEachCommandWithItsArguments) {
    const struct {
        const char* line;
        eWalkOp op;
        size_t args;
    } cases[] = {
        {"tap 240 136", WALK_TAP, 2},
        {"press 10.5 20", WALK_PRESS, 2},
        {"release", WALK_RELEASE, 0},
        {"settle   # comment", WALK_SETTLE, 0},
        {"settle 2000", WALK_SETTLE, 1},
        {"expect screen 13", WALK_EXPECT_SCREEN, 1},
        {"expect screen 32 20", WALK_EXPECT_SCREEN, 2},
        {"expect popup 7 5", WALK_EXPECT_POPUP, 2},
        {"expect dialog time 1", WALK_EXPECT_DIALOG, 2},
        {"expect dialog numeric", WALK_EXPECT_DIALOG, 1},
        {"expect system messagebox", WALK_EXPECT_SYSTEM, 1},
        {"expect var 80 0 0 1", WALK_EXPECT_VAR, 4},
        {"expect var 1 0 40290 21.5 30", WALK_EXPECT_VAR, 5},
        {"expect text 8273 00-000 10", WALK_EXPECT_TEXT, 3},
        {"set 80 0 51 22", WALK_SET, 4},
        {"code 3", WALK_CODE, 1},
        {"shot home", WALK_SHOT, 1},
        {"language", WALK_LANGUAGE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A new list for each case, so that the count of one below covers this line alone.
        std::vector<sWalkCommand> commands;
        ASSERT_EQ("", walk_load(write("one.walk", std::string(c.line) + "\n"), &commands));
        ASSERT_EQ(1u, commands.size());
        EXPECT_EQ(c.op, commands[0].op);
        EXPECT_EQ(c.args, commands[0].args.size());
    }
}

TEST_F(WalkScript, NamesTheLineOfAFault) {
    const char* faults[] = {
        "tap 240",                // too few
        "tap x 1",                // not a number
        "settle long",            // not a number
        "expect screen 1 2 3",    // too many
        "expect dialog keyboard", // no such dialog
        "expect system desktop",  // no such system screen
        "expect var 80 a 0 1",    // address not numeric
        "jump 1 2",               // no such command
        "include",                // no file
    };
    for (const char* line : faults) {
        SCOPED_TRACE(line);
        std::vector<sWalkCommand> commands;
        const std::string path = write("bad.walk", std::string("settle\n") + line + "\n");
        const std::string fault = walk_load(path, &commands);
        // rfind from position 0 matches only at the start, so the message must begin with the path
        // and ":2: ". Its wording after that is left open.
        EXPECT_EQ(0u, fault.rfind(path + ":2: ", 0)) << fault;
    }
}

// The included commands take the place of the include line, which leaves no command itself:
// settle, shot, release make three. The inner script lies only in "sub", so it is found only if
// the search starts from the including script's directory.
TEST_F(WalkScript, IncludesRelativeToTheScriptAndRefusesCycles) {
    write("sub/inner.walk", "shot inner\n");
    std::vector<sWalkCommand> commands;
    ASSERT_EQ(
        "", walk_load(write("sub/outer.walk", "settle\ninclude inner.walk\nrelease\n"), &commands));
    ASSERT_EQ(3u, commands.size());
    EXPECT_EQ(WALK_SHOT, commands[1].op);
    EXPECT_NE(std::string::npos, commands[1].where.find("inner.walk:1"));

    // Each script includes the other, so loading either must end in a fault instead of recursing
    // without end.
    write("a.walk", "include b.walk\n");
    write("b.walk", "include a.walk\n");
    commands.clear();
    EXPECT_NE(std::string::npos,
              walk_load((m_dir / "a.walk").string(), &commands).find("included again"));
}

TEST(WalkNames, DialogAndSystemNamesGoBothWays) {
    EXPECT_EQ(DLG_BASE_EVENT_OVERVIEW, walk_dialogBase("overview"));
    EXPECT_EQ("overview", walk_dialogName(DLG_BASE_EVENT_OVERVIEW));
    EXPECT_EQ(UIPROBE_TOUCH_DEBUG, walk_systemOf("touchdebug"));
    EXPECT_EQ("touchdebug", walk_systemName(UIPROBE_TOUCH_DEBUG));
    // A number that belongs to no dialog still gives a printable name.
    EXPECT_EQ("?", walk_dialogName(0));
}

TEST(WalkText, FindsLettersEncodedTwice) {
    // In UTF-8 "ö" is C3 B6; taking these bytes for two Latin-1 letters and encoding them again
    // gives C3 83 C2 B6. The last false cases lack the second half: "Ã" stands alone, before a
    // plain letter, or before "ä", which is too high to be a continuation byte. The "°C" literal
    // is split because C is a hex digit and would be read into the escape before it.
    const struct {
        const char* text;
        bool doubly;
    } cases[] = {
        {"L\xC3\x83\xC2\xB6senord", true},      // "Lösenord" encoded twice
        {"F\xC3\x83\xC2\xA4llig 07.03.", true}, // "Fällig"
        {"\xC3\x82\xC2\xB0"
         "C",
         true},                     // "°C"
        {"L\xC3\xB6senord", false}, // once: right
        {"\xC3\x83", false},        // "Ã" alone
        {"\xC3\x83x", false},
        {"\xC3\x83\xC3\xA4", false}, // "Ãä": a letter above the range
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.doubly, walk_isDoublyEncoded(c.text));
    }
}

} // namespace
