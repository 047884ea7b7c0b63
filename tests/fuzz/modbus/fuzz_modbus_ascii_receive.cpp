// Fuzzes the ASCII receive paths (requests and answers) and the replies.

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::receiveTarget(true, data, size);
}
