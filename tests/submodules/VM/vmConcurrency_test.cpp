// Many threads at once: writers with callbacks, readers of values and texts,
// and a thread that registers and deregisters a callback. The sanitizers
// report any race or leak; the test itself checks that everything finishes.

#include <atomic>
#include <thread>
#include <vector>

#include "VMLock.h"
#include "VmTestFixture.h"

namespace {

constexpr int kWriters = 4;
constexpr int kReaders = 4;
constexpr int kOperations = 20000;

std::atomic<uint64_t> g_notified{0};

void countNotification(const tDAP*, uint8_t, void*) { ++g_notified; }

// Reads again from inside the notification, as UI callbacks do.
void readInsideCallback(const tDAP* dap, uint8_t, void*) {
    char text[VM_STRING_SIZE];
    getVMValueAsStringNoBlock(0, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, text);
}

// A listener that comes and goes while values change.
void lateListener(const tDAP*, uint8_t, void*) { ++g_notified; }

using VmConcurrencyTest = VmTest;

TEST_F(VmConcurrencyTest, WritersReadersAndRegistrationsRunTogether) {
    g_notified = 0;
    ASSERT_EQ(0, registerVarchangedCB(countNotification));
    ASSERT_EQ(1, registerVarchangedCB(readInsideCallback));
    const uint8_t* cell =
        static_cast<const uint8_t*>(getLocalValuePtr(0, G_VALUES, 0, V_LEVEL, VMT_BYTE));
    ASSERT_NE(nullptr, cell);

    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([w] {
            for (int i = 0; i < kOperations; ++i) {
                uint8_t level = static_cast<uint8_t>((i + w) % 10);
                int16_t temp = static_cast<int16_t>(i % 100);
                setVMValue(0, G_VALUES, 0, V_LEVEL, &level, nullptr);
                setVMValue(0, G_VALUES, 0, V_TEMP, &temp, nullptr);
            }
        });
    }
    std::atomic<int> badReads{0};
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&badReads, cell] {
            char text[VM_STRING_SIZE];
            for (int i = 0; i < kOperations; ++i) {
                uint8_t level = 0;
                if (getVMValue(0, G_VALUES, 0, V_LEVEL, &level) != 0 || level > 9) {
                    ++badReads;
                }
                getVMValueAsString(0, G_VALUES, 0, V_TEMP, text);
                // Lock-free readers load the small cells atomically.
                if (__atomic_load_n(cell, __ATOMIC_RELAXED) > 9) {
                    ++badReads;
                }
            }
        });
    }
    threads.emplace_back([] {
        for (int i = 0; i < kOperations; ++i) {
            int8_t id = registerVarchangedCB(lateListener);
            if (id >= 0) {
                deregisterVarchangedCB(static_cast<uint8_t>(id));
            }
        }
    });
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(0, badReads);
    EXPECT_GT(g_notified.load(), 0u);
    EXPECT_EQ(0u, vmSemaphores[VM_RW_NOTIFY].nreaders);
}

} // namespace
