// Fuzzes the RTU receive paths (requests and answers) and the replies.

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::receiveTarget(false, data, size);
}
