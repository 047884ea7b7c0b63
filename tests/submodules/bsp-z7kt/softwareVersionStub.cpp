#include <cstdint>

// The application data's software version, as the generated data gives it.
extern const uint32_t SoftwareVersion;
const uint32_t SoftwareVersion = 0x00030000;
