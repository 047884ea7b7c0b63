/*
 * Checks the descriptor, number-text and channel helpers of bsp_utils.h against real pipes, a
 * socket pair and files of a board tree. The transfer tests need no board; the others run on a
 * fixture that points QOR_BOARD_ROOT at its own tree, so paths such as /sys/number resolve there.
 * A test lays its input with openText, hands the descriptor or base path to a helper and compares
 * both the result code and the output value. Descriptors gathered in m_fds are closed after the
 * test, also when an assertion ended it early.
 */
#include "bspPath.h"
#include "bsp_utils.h"

#include "BoardRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class FileUtils : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        setenv("QOR_BOARD_ROOT", m_root.path().c_str(), 1);
        // The environment variable alone is not enough: the paths are reloaded so that the new
        // root takes effect for this test.
        bspPathReload();
    }

    // Writes a file of the board tree and opens it read-only.
    int openText(const std::string& realPath, const std::string& text) {
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before it is opened for reading.
        std::ofstream(m_root.file(realPath), std::ios::binary) << text;
        int fd = bsp_open(realPath.c_str(), O_RDONLY);
        m_fds.push_back(fd);
        return fd;
    }

    void TearDown() override {
        // Entries may be -1 for files that were not there; close then merely fails with EBADF.
        for (int fd : m_fds) {
            close(fd);
        }
    }

    TestBoardRoot m_root;
    std::vector<int> m_fds;
};

TEST(SecureTransfer, ReadTimesOutOnASilentPipe) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    char buf[4];
    // The write end is still open, so the pipe is silent but not ended: that is the timeout result
    // -5. Once the write end is closed, the same call meets end of file and gives -1.
    EXPECT_EQ(-5, read_secure_offset_timeout(fds[0], -1, buf, sizeof(buf), 1));
    close(fds[1]);
    EXPECT_EQ(-1, read_secure_offset_timeout(fds[0], -1, buf, sizeof(buf), 1));
    close(fds[0]);
}

TEST(SecureTransfer, ReadCollectsShortReads) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    ASSERT_EQ(2, write(fds[1], "ab", 2));
    // The second half may come after the first read has returned "ab", so read_secure has to go on
    // until all four bytes are in.
    std::thread late([&] { EXPECT_EQ(2, write(fds[1], "cd", 2)); });
    char buf[4];
    EXPECT_EQ(4, read_secure(fds[0], buf, sizeof(buf)));
    late.join();
    EXPECT_EQ(0, std::memcmp("abcd", buf, 4));
    close(fds[0]);
    close(fds[1]);
}

TEST(SecureTransfer, WriteCompletesThroughATinySendBuffer) {
    int fds[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
    int tiny = 1;
    // The kernel raises this to its own minimum, still far below 64 KiB, so the data cannot go out
    // in one piece.
    ASSERT_EQ(0, setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &tiny, sizeof(tiny)));
    constexpr size_t kSize = 64 * 1024;
    std::vector<uint8_t> sent(kSize);
    for (size_t i = 0; i < kSize; ++i) {
        // The pattern wraps at 256, for example i = 37 gives 259, stored as 3. Lost or swapped
        // bytes therefore show in the final comparison.
        sent[i] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> received(kSize);
    // The reader must run beside the writer: with nobody draining the socket, the blocking write
    // would never finish.
    std::thread reader(
        [&] { EXPECT_EQ(static_cast<int>(kSize), read_secure(fds[1], received.data(), kSize)); });
    EXPECT_EQ(static_cast<int>(kSize), write_secure_offset(fds[0], -1, sent.data(), kSize));
    reader.join();
    EXPECT_EQ(sent, received);
    close(fds[0]);
    close(fds[1]);
}

struct NumberCase {
    const char* text;
    int result;    // of every reader
    long expected; // the value read; untouched (7) on a read error
};

TEST_F(FileUtils, ReadsNumberTextsAndRefusesTheRest) {
    constexpr long kUntouched = 7;
    // The prefix picks the base: "0x1F" is 16 + 15 = 31 and "010" is octal 8. A trailing newline
    // is accepted, but not a text without digits or with anything else after the number.
    const NumberCase cases[] = {
        {"0x1F\n", 0, 31},           {"42\n", 0, 42},           {"010", 0, 8},
        {"garbage", -1, kUntouched}, {"", -1, kUntouched},      {"\n", -1, kUntouched},
        {"12abc\n", -1, kUntouched}, {"4 2\n", -1, kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int fd = openText("/sys/number", c.text);
        long value = kUntouched;
        EXPECT_EQ(c.result, readSignedFromFdString(fd, &value));
        EXPECT_EQ(c.expected, value);
        unsigned long unsignedValue = kUntouched;
        // The same descriptor is read again without a seek, so each reader has to start at the
        // beginning of the file by itself.
        EXPECT_EQ(c.result, readUnsignedFromFdString(fd, &unsignedValue));
        EXPECT_EQ(static_cast<unsigned long>(c.expected), unsignedValue);
        if (c.result != 0) { // the float reader reads "010" as ten
            float floatValue = kUntouched;
            EXPECT_EQ(-1, readFloatFromFdString(fd, &floatValue));
            EXPECT_FLOAT_EQ(kUntouched, floatValue);
        }
    }
    float value = 0.0f;
    EXPECT_EQ(0, readFloatFromFdString(openText("/sys/float", "24.7\n"), &value));
    EXPECT_FLOAT_EQ(24.7f, value);
    EXPECT_EQ(-1, readSignedFromFdString(-1, nullptr));
}

TEST_F(FileUtils, WritesNumberTexts) {
    // Opened for both directions because the number is read back through the same descriptor,
    // whose position the write may have moved.
    int fd = bsp_open("/sys/out", O_RDWR | O_CREAT, 0644);
    m_fds.push_back(fd);
    EXPECT_EQ(0, writeToFdAsString(fd, -1234));
    long value = 0;
    EXPECT_EQ(0, readSignedFromFdString(fd, &value));
    EXPECT_EQ(-1234, value);
    EXPECT_EQ(-1, writeToFdAsString(-1, 1));
}

struct ChannelCase {
    const char* raw;
    const char* offset; // null: no file
    const char* scale;
    long expected;
};

TEST_F(FileUtils, ReadsIndustrialIoChannels) {
    // The result is (raw + offset) * scale, cut toward zero: (24.7 - 1.2) * 10 = 235, and -5.9
    // becomes -5, not -6. An absent offset or scale file leaves the value as it is.
    const ChannelCase cases[] = {
        {"24.7", nullptr, nullptr, 24},
        {"24.7", "-1.2", "10", 235},
        {"-5.9", nullptr, "1", -5},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        // A base name for each case keeps the offset or scale file of one case from being picked
        // up by the next.
        std::string base = "/sys/ch" + std::to_string(index++);
        openText(base + "_raw", c.raw);
        if (c.offset != nullptr) {
            openText(base + "_offset", c.offset);
        }
        if (c.scale != nullptr) {
            openText(base + "_scale", c.scale);
        }
        sIIODeviceFDs fds{};
        ASSERT_EQ(0, openIIODevice(base.c_str(), &fds));
        EXPECT_EQ(c.offset == nullptr, fds.offsetFd < 0);
        EXPECT_EQ(c.scale == nullptr, fds.scaleFd < 0);
        long value = 0;
        EXPECT_EQ(0, readIIODevice(&fds, &value));
        EXPECT_EQ(c.expected, value);
        m_fds.insert(m_fds.end(), {fds.valueFd, fds.offsetFd, fds.scaleFd});
    }
}

int doubleValue(int, float* value) {
    *value *= 2;
    return 0;
}

TEST_F(FileUtils, ChannelHooksMayChangeValues) {
    openText("/sys/hook_raw", "21");
    sIIODeviceFDs fds{};
    ASSERT_EQ(0, openIIODevice("/sys/hook", &fds));
    long value = 0;
    EXPECT_EQ(0, readIIODeviceCustom(&fds, &value, {doubleValue, doubleValue, doubleValue}));
    EXPECT_EQ(42, value); // only the raw file exists, so only its hook runs
    close(fds.valueFd);
}

TEST_F(FileUtils, ChannelWithoutRawFileLeavesNothingOpen) {
    openText("/sys/lonely_offset", "1");
    openText("/sys/lonely_scale", "2");
    // dup returns the lowest free number, which is released again at once. A descriptor left open
    // by openIIODevice would take that number and push the second probe higher.
    int before = dup(0);
    close(before);
    sIIODeviceFDs fds{};
    EXPECT_EQ(-1, openIIODevice("/sys/lonely", &fds));
    EXPECT_EQ(-1, fds.valueFd);
    EXPECT_EQ(-1, fds.offsetFd);
    EXPECT_EQ(-1, fds.scaleFd);
    int after = dup(0);
    close(after);
    EXPECT_EQ(before, after); // the lowest free descriptor did not move: nothing leaked
    long value = 0;
    EXPECT_EQ(-1, readIIODevice(&fds, &value));
}

TEST_F(FileUtils, PathsTooLongForTheBufferAreRefused) {
    // The base alone already exceeds the buffer, so the helper must fail rather than open a
    // shortened path.
    std::string longBase = "/sys/" + std::string(BSP_TEXT_BUFFER_SIZE, 'a');
    EXPECT_EQ(-1, openWithSuffix(longBase.c_str(), "_raw", O_RDONLY));
    const char* paths[] = {"/etc"};
    int fd = getFileFdWithSuffix(0, paths, "hostname", O_RDONLY);
    EXPECT_GE(fd, 0);
    close(fd);
}

TEST_F(FileUtils, FileHelpersCreateAndTransfer) {
    FILE* file = nullptr;
    ASSERT_EQ(0, openFile(&file, "/sim/data.bin"));
    EXPECT_EQ(3, writeFile(file, 10, 3, "abc"));
    char back[3] = {};
    // No seek is made between the two calls; the read has to find the place of the written bytes
    // from its own arguments.
    EXPECT_EQ(3, readFile(file, 10, 3, back));
    EXPECT_EQ(0, std::memcmp("abc", back, 3));
    std::fclose(file);
    EXPECT_EQ(-1, readFile(nullptr, 0, 1, back));
}

} // namespace
