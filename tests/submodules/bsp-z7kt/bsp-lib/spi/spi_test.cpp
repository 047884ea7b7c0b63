/*
 * Tests the SPI layer against a fake spidev device that is installed as its transport. SPI_Init
 * opens the device of a table row, writes the mode and reads it back; the transfer functions then
 * become message requests, which the fake records for comparison. The fixture keeps the table row
 * and the fake alive for the whole test and empties the table before either of them goes away.
 */
#include "spi.h"
#include "spiTransport.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/spi/spidev.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kId = 4;
constexpr uint32_t kSpeed = 1000000;

// An spidev device for tests: keeps a mode, records every request and the
// messages of each transfer.
class FakeSpiDevice {
  public:
    static constexpr int kFd = 9;

    // One recorded ioctl call. The message descriptors are copied, not the data they point to, so
    // tests compare buffer addresses and lengths.
    struct sRequest {
        unsigned long request;
        uint8_t mode;                           // mode requests
        std::vector<spi_ioc_transfer> messages; // message requests
    };

    std::vector<std::string> opened;
    std::vector<sRequest> requests;
    uint8_t mode = 0;
    bool keepsMode = false; // ignores mode writes
    bool failOpen = false;
    bool failMessages = false;

    // Installing the transport also sets current, through which the static callbacks find this
    // object. Two instances at once would therefore send all calls to the later one.
    FakeSpiDevice() {
        current = this;
        SPI_SetTransport(&kTransport);
    }
    // Takes the transport out before clearing current, since the callbacks dereference that
    // pointer.
    ~FakeSpiDevice() {
        SPI_SetTransport(nullptr);
        current = nullptr;
    }
    FakeSpiDevice(const FakeSpiDevice&) = delete;
    FakeSpiDevice& operator=(const FakeSpiDevice&) = delete;

  private:
    static int open(const char* device) {
        current->opened.push_back(device);
        return current->failOpen ? -1 : kFd;
    }
    static void close(int) {}
    // Records a request before deciding its result, so failing messages are in the list too. Mode
    // requests treat the argument as one byte, others as an array of messages.
    static int ioctl(int, unsigned long request, void* arg) {
        sRequest record{request, 0, {}};
        if (request == SPI_IOC_WR_MODE) {
            record.mode = *static_cast<uint8_t*>(arg);
            // With keepsMode the write still reports success; the difference shows only when the
            // mode is read back.
            if (!current->keepsMode) {
                current->mode = record.mode;
            }
        } else if (request == SPI_IOC_RD_MODE) {
            *static_cast<uint8_t*>(arg) = current->mode;
            record.mode = current->mode;
        } else {
            auto* messages = static_cast<spi_ioc_transfer*>(arg);
            // For a request that is neither message form the count is 0, so nothing is read
            // through the argument.
            record.messages.assign(messages, messages + messageCount(request));
        }
        current->requests.push_back(record);
        if (!record.messages.empty() && current->failMessages) {
            errno = EIO;
            return -1;
        }
        return 0;
    }
    // The message count is encoded in the request number itself, so it is recovered by comparing
    // with the two forms used here.
    static size_t messageCount(unsigned long request) {
        return request == SPI_IOC_MESSAGE(2) ? 2 : request == SPI_IOC_MESSAGE(1) ? 1 : 0;
    }

    static inline FakeSpiDevice* current = nullptr;
    static inline const strSpiTransport kTransport = {open, close, ioctl};
};

// The name is copied in afterwards because device_name is a character array inside the definition;
// the mode is the only part that varies between tests.
strSpiDefinition row(uint8_t mode) {
    strSpiDefinition def{kId, "display", eInterfaceFile, nullptr, {1, 0, "", mode, kSpeed}};
    std::strcpy(def.spiDef.device_name, "spidev1.0");
    return def;
}

class SpiTest : public ::testing::Test {
  protected:
    // Empties the table while the fake is still installed, as the members are destroyed after
    // TearDown.
    void TearDown() override { SPI_Init(nullptr, 0); }

    // SPI_Init succeeds even if a row cannot start, so the outcome is taken from the row's own
    // status. The definition is first copied to m_def, which keeps the pointer passed to SPI_Init
    // valid after the argument is gone.
    bsp_err_t start(const strSpiDefinition& def) {
        m_def = def;
        EXPECT_EQ(BSP_OK, SPI_Init(&m_def, 1));
        return _strSpiCtx[0].status;
    }

    FakeSpiDevice device;
    strSpiDefinition m_def{};
};

// An unknown id gives different codes by function: BSP_ERR_ID for the data calls, BSP_ERR_ARG for
// an ioctl with a null argument and BSP_ERR_INIT for the status.
TEST_F(SpiTest, EmptyTableAnswersNoId) {
    ASSERT_EQ(BSP_OK, SPI_Init(nullptr, 0));
    uint8_t buffer[2] = {};
    EXPECT_EQ(BSP_ERR_ID, SPI_Read(kId, buffer, 1, buffer, 1));
    EXPECT_EQ(BSP_ERR_ID, SPI_Transfer(kId, buffer, 2));
    EXPECT_EQ(BSP_ERR_ID, SPI_Write(kId, buffer, 2));
    EXPECT_EQ(BSP_ERR_ARG, SPI_Ioctl(kId, eSpiSetMode, nullptr));
    EXPECT_EQ(BSP_ERR_INIT, SPI_GetStatus(kId));
}

TEST_F(SpiTest, SetsConfiguredModeAndConfirmsIt) {
    ASSERT_EQ(BSP_OK, start(row(3)));
    EXPECT_EQ(std::vector<std::string>{"/dev/spidev1.0"}, device.opened);
    // Exactly two requests belong to a start: the mode is written first and then read back to
    // confirm it.
    ASSERT_EQ(2u, device.requests.size());
    EXPECT_EQ(SPI_IOC_WR_MODE, device.requests[0].request);
    EXPECT_EQ(3, device.requests[0].mode);
    EXPECT_EQ(SPI_IOC_RD_MODE, device.requests[1].request);
    EXPECT_EQ(BSP_OK, SPI_GetStatus(kId));
}

TEST_F(SpiTest, RefusesDeviceThatCannotStart) {
    struct sCase {
        const char* name;
        bool failOpen;
        bool keepsMode;
        // The order of the cases matters: the fake's mode must still be 0 when the second case
        // asks for 3. An earlier start that set mode 3 would make the read-back match.
        eInterfaceType interface;
    } cases[] = {
        {"device missing", true, false, eInterfaceFile},
        {"mode not taken", false, true, eInterfaceFile},
        {"not a file row", false, false, eInterfaceI2C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.failOpen = c.failOpen;
        device.keepsMode = c.keepsMode;
        strSpiDefinition def = row(3);
        def.interface = c.interface;
        EXPECT_EQ(BSP_ERR_INIT, start(def));
        EXPECT_EQ(BSP_ERR_INIT, SPI_GetStatus(kId));
    }
}

TEST_F(SpiTest, DeviceNameIsCutAtItsField) {
    strSpiDefinition def = row(0);
    // Fills the whole field and leaves no terminator, so the code must stop by the field size. It
    // uses at most SPI_DEVICE_NAME_SIZE - 1 characters.
    std::memset(def.spiDef.device_name, 'x', sizeof def.spiDef.device_name);
    // The status is ignored here; the path passed to open is what counts.
    start(def);
    ASSERT_EQ(1u, device.opened.size());
    EXPECT_EQ("/dev/" + std::string(SPI_DEVICE_NAME_SIZE - 1, 'x'), device.opened[0]);
}

TEST_F(SpiTest, TransfersAsMessagesAtRowSpeed) {
    ASSERT_EQ(BSP_OK, start(row(0)));
    // Drops the two mode requests of the start, so that the indexes below match the three calls.
    device.requests.clear();
    uint8_t buffer[3] = {1, 2, 3};
    uint8_t rx[4] = {};
    EXPECT_EQ(BSP_OK, SPI_Transfer(kId, buffer, 3));
    EXPECT_EQ(BSP_OK, SPI_Write(kId, buffer, 2));
    EXPECT_EQ(BSP_OK, SPI_Read(kId, buffer, 1, rx, 4));
    ASSERT_EQ(3u, device.requests.size());

    const auto& transfer = device.requests[0];
    EXPECT_EQ(SPI_IOC_MESSAGE(1), transfer.request);
    ASSERT_EQ(1u, transfer.messages.size());
    // A transfer works in place: the bytes received replace those sent from the same buffer.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer), transfer.messages[0].tx_buf);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer), transfer.messages[0].rx_buf);
    EXPECT_EQ(3u, transfer.messages[0].len);

    const auto& write = device.requests[1];
    ASSERT_EQ(1u, write.messages.size());
    // A zero receive address means that the bytes clocked in during a write are discarded.
    EXPECT_EQ(0u, write.messages[0].rx_buf);
    EXPECT_EQ(2u, write.messages[0].len);

    const auto& read = device.requests[2];
    // A read is one request with two messages: the first sends the command byte and receives
    // nothing, the second sends nothing and receives four bytes into rx.
    EXPECT_EQ(SPI_IOC_MESSAGE(2), read.request);
    ASSERT_EQ(2u, read.messages.size());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer), read.messages[0].tx_buf);
    EXPECT_EQ(0u, read.messages[0].rx_buf);
    EXPECT_EQ(1u, read.messages[0].len);
    EXPECT_EQ(0u, read.messages[1].tx_buf);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(rx), read.messages[1].rx_buf);
    EXPECT_EQ(4u, read.messages[1].len);

    for (const auto& request : device.requests) {
        for (const auto& message : request.messages) {
            EXPECT_EQ(kSpeed, message.speed_hz);
            EXPECT_EQ(8, message.bits_per_word);
        }
    }
}

TEST_F(SpiTest, FailedTransferAndIoctl) {
    ASSERT_EQ(BSP_OK, start(row(0)));
    // Set after the start, although the mode requests would pass anyway: the flag affects requests
    // that carry messages.
    device.failMessages = true;
    uint8_t buffer[2] = {};
    EXPECT_EQ(-1, SPI_Transfer(kId, buffer, 2));
    EXPECT_EQ(-1, SPI_Write(kId, buffer, 2));
    EXPECT_EQ(-1, SPI_Read(kId, buffer, 1, buffer, 1));
    // The frequency request is not supported, and this is reported even though the argument is
    // null.
    EXPECT_EQ(BSP_ERR_NOFUNC, SPI_Ioctl(kId, eSpiSetFreq, nullptr));
}

} // namespace
