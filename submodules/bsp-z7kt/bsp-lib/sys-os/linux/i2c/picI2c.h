#pragma once
// Register protocol of a microcontroller on I2C. A register is a 32-bit
// number sent most significant byte first; every message ends with a
// checksum byte: the 8-bit sum of the device address and the bytes before it.

#include <cstdint>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

// Buses 0 to PIC_I2C_MAX_BUS, each opened on first use.
constexpr uint8_t PIC_I2C_MAX_BUS = 4;
// Room of one message: 4 register bytes, the data and the checksum.
constexpr uint16_t PIC_I2C_MESSAGE_SIZE = 256;

// The device a request goes to.
typedef struct {
    uint8_t busId;         // /dev/i2c-N
    uint8_t deviceAddress; // 7-bit address
} strPicI2cLink;

// Runs one transfer request on the link's bus: a single write message, or a
// write message followed by a read message. 0; -1 for a bus above
// PIC_I2C_MAX_BUS, a bus that cannot be opened, another shape of request or
// a failed transfer (reported through perror).
int executeI2CRDWR(const strPicI2cLink* link, i2c_rdwr_ioctl_data* request);

// Reads length bytes of register reg into buffer. 0; -1 when the request
// does not fit a message, the transfer fails or the checksum does not match
// (the received bytes are then printed).
int picI2c_readReg(const strPicI2cLink* link, uint32_t reg, uint16_t length, uint8_t* buffer);
// Writes length bytes of data to register reg. 0; -1 when the request does
// not fit a message or the transfer fails.
int picI2c_writeReg(const strPicI2cLink* link, uint32_t reg, uint16_t length, const uint8_t* data);

#ifdef QOR_TEST_BUILD
// Test only: closes the buses opened so far.
void picI2c_TestCloseBuses();
#endif
