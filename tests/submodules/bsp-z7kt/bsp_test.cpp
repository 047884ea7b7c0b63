/*
 * Drives the board layer through BSP_Ioctl and BSP_Init while its absolute paths are redirected
 * into a temporary directory tree. The fixture sets QOR_BOARD_ROOT and reloads the path mapping
 * before each test; the tests then read or remove files in that tree to see what a request did.
 * Requests that enable the watchdog, end the process or run the whole start-up go through
 * testRunInChild, and the parent checks the exit status and the printed output. Call counts, the
 * reset hook and the hostname query are global to the process, so SetUp and TearDown put them
 * back.
 */
#include "bsp.h"
#include "bspPath.h"
#include "watchdog.h"

#include "BoardRoot.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so a comparison
// with "" does not prove that the file exists.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reload has to follow setenv, so that the mapping picks up the new value and not the root of
// an earlier test.
void useBoardRoot(const std::string& root) {
    setenv("QOR_BOARD_ROOT", root.c_str(), 1);
    bspPathReload();
}

class BoardCore : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no request runs with an empty
        // root.
        ASSERT_FALSE(m_root.path().empty());
        useBoardRoot(m_root.path());
        // Tests compare call counts with exact numbers, so calls counted in earlier tests must not
        // carry over.
        BSP_TestResetCallCounts();
    }
    void TearDown() override {
        // Both settings outlive the fixture object; left in place they would change how later
        // tests in the same process behave.
        BSP_SetResetHook(nullptr);
        BSP_TestSetGethostname(nullptr);
    }
    // gtest builds a new fixture object for each test, so a test may delete files from its tree
    // without harming the next one.
    TestBoardRoot m_root;
};

TEST_F(BoardCore, RefusesUnknownAndUnimplementedRequests) {
    const uint8_t requests[] = {BSP_WDRESET, BSP_GETCPUID, BSP_WDDISABLE, 255};
    for (uint8_t request : requests) {
        SCOPED_TRACE(static_cast<int>(request));
        // The pattern reveals a refused request that still writes to its argument.
        uint32_t args = 0xA5A5A5A5;
        EXPECT_EQ(-1, BSP_Ioctl(request, &args));
        EXPECT_EQ(0xA5A5A5A5u, args);
    }
}

TEST_F(BoardCore, RequestsThatNeedAnArgumentAnswerOneWithoutIt) {
    const uint8_t requests[] = {BSP_GETSOFTWAREVERSION, BSP_GETCPUNAME, BSP_SETHOSTNAME,
                                BSP_GETHOSTNAME, BSP_GET_STARTUP_REASON};
    for (uint8_t request : requests) {
        SCOPED_TRACE(static_cast<int>(request));
        EXPECT_EQ(1, BSP_Ioctl(request, nullptr));
    }
}

TEST_F(BoardCore, AnswersVersionCpuNameAndStartupReason) {
    uint32_t version = 0;
    EXPECT_EQ(0, BSP_Ioctl(BSP_GETSOFTWAREVERSION, &version));
    // The same value as the SoftwareVersion constant in softwareVersionStub.cpp.
    EXPECT_EQ(0x00030000u, version);

    // The request stores a pointer, so it gets the address of the pointer and not a character
    // buffer.
    const char* name = nullptr;
    EXPECT_EQ(0, BSP_Ioctl(BSP_GETCPUNAME, static_cast<void*>(&name)));
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("Z7KT", name);

    // The second word is a guard: a 64-bit store into the first would change it.
    uint32_t reason[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(0, BSP_Ioctl(BSP_GET_STARTUP_REASON, reason));
    EXPECT_EQ(static_cast<uint32_t>(STARTUP_SW_RESET), reason[0]);
    EXPECT_EQ(0xFFFFFFFFu, reason[1]); // exactly 32 bits
}

TEST_F(BoardCore, HeartbeatsReachTheWatchdogOnlyOnceEnabled) {
    // Enabling the watchdog leaves a descriptor open in the process, so it happens in a child and
    // the other tests start without one.
    ChildResult child = testRunInChild([&] {
        EXPECT_EQ(0, BSP_Ioctl(BSP_WDHEARTBEAT, nullptr));
        EXPECT_EQ("", fileText(m_root.file("/dev/watchdog")));
        // This request answers 1 for success and 0 for failure, unlike the others here, where 0
        // means success.
        EXPECT_EQ(1, BSP_Ioctl(BSP_WDENABLE, nullptr));
        for (int beat = 0; beat < 3; ++beat) {
            EXPECT_EQ(0, BSP_Ioctl(BSP_WDHEARTBEAT, nullptr));
        }
        EXPECT_EQ(std::string(3, '\0'), fileText(m_root.file("/dev/watchdog")));
        EXPECT_EQ(1, BSP_TestCallCount(BSP_WDENABLE));
        // One beat before enabling plus three after it make four calls, although only three bytes
        // reached the device file.
        EXPECT_EQ(4, BSP_TestCallCount(BSP_WDHEARTBEAT));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(BoardCore, WatchdogOnDescriptorZeroWorks) {
    ChildResult child = testRunInChild([&] {
        // POSIX open returns the lowest free descriptor, so the watchdog now gets 0. The board
        // layer must treat 0 as an open descriptor, or the two beats below would write nothing.
        close(STDIN_FILENO); // a process started with stdin closed
        EXPECT_EQ(1, BSP_Ioctl(BSP_WDENABLE, nullptr));
        EXPECT_EQ(0, wdog_fd);
        EXPECT_EQ(0, BSP_Ioctl(BSP_WDHEARTBEAT, nullptr));
        EXPECT_EQ(0, BSP_Ioctl(BSP_WDHEARTBEAT, nullptr));
        EXPECT_EQ(std::string(2, '\0'), fileText(m_root.file("/dev/watchdog")));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

TEST_F(BoardCore, WatchdogMissingFails) {
    // The file goes before the child starts, so enabling finds no device and answers 0; a
    // heartbeat still answers 0 as if the watchdog had never been enabled.
    ASSERT_EQ(0, unlink(m_root.file("/dev/watchdog").c_str()));
    ChildResult child = testRunInChild([] {
        EXPECT_EQ(0, BSP_Ioctl(BSP_WDENABLE, nullptr));
        EXPECT_EQ(0, BSP_Ioctl(BSP_WDHEARTBEAT, nullptr));
    });
    EXPECT_EQ(0, child.status) << child.output;
}

struct ResetCase {
    const char* reason;
    const char* printed;
};

TEST_F(BoardCore, ResetPrintsTheReasonAndExitsWithOne) {
    const ResetCase cases[] = {
        {"ui_main", "Exiting because of ui_main.\n"},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        // The request ends the process it runs in, so each case needs its own child. The cast is
        // needed because BSP_Ioctl takes a plain void pointer.
        ChildResult child =
            testRunInChild([&] { BSP_Ioctl(BSP_RESET, const_cast<char*>(c.reason)); });
        EXPECT_EQ(1, child.status);
        EXPECT_EQ(c.printed, child.output);
    }
}

// Starts as a non-null text, so a null found later can only have come from a call of the hook.
const char* recordedReason = "not called";
int resetCalls = 0;

void recordReset(const char* reason) {
    recordedReason = reason;
    ++resetCalls;
}

// With a hook installed the request returns to its caller, so this test can run without a child
// process.
TEST_F(BoardCore, ResetHookReplacesTheExit) {
    BSP_SetResetHook(recordReset);
    resetCalls = 0;
    BSP_Ioctl(BSP_RESET, nullptr);
    EXPECT_EQ(1, resetCalls);
    EXPECT_EQ(nullptr, recordedReason);
    EXPECT_EQ(1, BSP_TestCallCount(BSP_RESET));
}

TEST_F(BoardCore, SetsTheHostnameFile) {
    char name[] = "panel7";
    EXPECT_EQ(0, BSP_Ioctl(BSP_SETHOSTNAME, name));
    EXPECT_EQ("panel7", fileText(m_root.file("/etc/hostname")));
}

TEST_F(BoardCore, SettingTheHostnameWithoutItsDirectoryFails) {
    // rmdir removes only empty directories, so the file has to go first.
    ASSERT_EQ(0, unlink(m_root.file("/etc/hostname").c_str()));
    ASSERT_EQ(0, rmdir(m_root.file("/etc").c_str()));
    char name[] = "panel7";
    EXPECT_EQ(-1, BSP_Ioctl(BSP_SETHOSTNAME, name));
}

// A host name of 60 characters: the query fills the buffer without a NUL.
int longHostname(char* name, size_t len) {
    std::memset(name, 'h', len);
    return -1;
}

int shortHostname(char* name, size_t len) {
    std::snprintf(name, len, "qor-sim");
    return 0;
}

struct HostnameCase {
    tBspGethostname query;
    int result;
    size_t length;
};

TEST_F(BoardCore, HostnameIsAlwaysTerminated) {
    // The long query fills the whole buffer, so the last of its 50 bytes must become the
    // terminator and 49 characters remain; "qor-sim" has 7. The query's own result is passed on in
    // both cases.
    const HostnameCase cases[] = {
        {longHostname, -1, BSP_HOSTNAME_SIZE - 1},
        {shortHostname, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        BSP_TestSetGethostname(c.query);
        // Eight spare bytes filled with 'x' lie behind the official size, so a write past the end
        // shows up at index BSP_HOSTNAME_SIZE.
        char name[BSP_HOSTNAME_SIZE + 8];
        std::memset(name, 'x', sizeof(name));
        EXPECT_EQ(c.result, BSP_Ioctl(BSP_GETHOSTNAME, name));
        EXPECT_EQ(c.length, strnlen(name, BSP_HOSTNAME_SIZE));
        EXPECT_EQ('x', name[BSP_HOSTNAME_SIZE]); // nothing beyond the 50 bytes
    }
}

TEST_F(BoardCore, OtherEntryPointsAreHarmless) {
    EXPECT_EQ(1, PIEZO_Ioctl(PIEZO_MODE_CLICK, 0));
    EXPECT_EQ(-1, storeTemp(0));
    EXPECT_EQ(-1, startTempConversion(0));
}

TEST_F(BoardCore, InitReportsStorageSystemValuesBacklightAndLeds) {
    ChildResult child = testRunInChild([] { EXPECT_EQ(0, BSP_Init()); });
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("BSP_Init: enabled hardware=c034\n"))
        << child.output;
}

TEST_F(BoardCore, InitLeavesTheLedsOutWhenOneIsMissing) {
    // Without one LED directory the mask loses bit 0x8000, c034 becoming 4034, while BSP_Init
    // still returns 0.
    std::filesystem::remove_all(m_root.file("/sys/class/leds/front_red"));
    ChildResult child = testRunInChild([] { EXPECT_EQ(0, BSP_Init()); });
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("BSP_Init: enabled hardware=4034\n"))
        << child.output;
}

TEST(BoardPath, MapsIntoTheBoardRoot) {
    useBoardRoot("/tmp/some-root");
    EXPECT_EQ("/tmp/some-root/dev/watchdog", bspPath("/dev/watchdog"));
}

TEST(BoardPathDeathTest, UseWithoutABoardRootAborts) {
#ifdef QOR_TEST_BUILD
    // EXPECT_DEATH runs the block in a child process, so the removed variable and the reloaded
    // mapping do not reach the tests that follow.
    EXPECT_DEATH(
        {
            unsetenv("QOR_BOARD_ROOT");
            bspPathReload();
            BSP_Ioctl(BSP_WDENABLE, nullptr);
        },
        "board path /dev/watchdog used without QOR_BOARD_ROOT");
#else
    GTEST_SKIP() << "the guard is compiled into test builds only";
#endif
}

} // namespace
