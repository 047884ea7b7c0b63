// One full poll pass of the master over the shipped map (42 requests and the
// idle step), step by step without the poll timer, against an engine server
// on the other end of a pseudo-terminal pair.

#include <benchmark/benchmark.h>

#include "bspPath.h"
#include "memory_line.h"
#include "modbus_main.h"
#include "vmInterface.h"

#include <atomic>
#include <cstdlib>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kStepsPerPass = 43;
constexpr int kServed = 2000;
constexpr uint32_t kServerSliceUs = 20000;
int g_taskTag = 0;
const xTaskHandle kTask = reinterpret_cast<xTaskHandle>(&g_taskTag);

// The board's serial line in a board tree of its own, and the server on
// the far end of it.
class Line {
  public:
    Line() {
        char name[128] = {};
        char root[] = "/tmp/qor-bench-XXXXXX";
        if (openpty(&m_peer, &m_panel, name, nullptr, nullptr) != 0 || mkdtemp(root) == nullptr) {
            return;
        }
        struct termios tios = {};
        tcgetattr(m_panel, &tios);
        cfmakeraw(&tios);
        tcsetattr(m_panel, TCSANOW, &tios);
        m_root = root;
        mkdir((m_root + "/dev").c_str(), 0755);
        if (symlink(name, (m_root + "/dev/ttyS1").c_str()) != 0) {
            return;
        }
        setenv("QOR_BOARD_ROOT", m_root.c_str(), 1);
        bspPathReload();
        m_server = modbus_new_rtu(name, 19200, 'N', 8, 1);
        modbus_set_socket(m_server, m_peer);
        modbus_set_slave(m_server, 255);
        modbus_set_indication_timeout(m_server, 0, kServerSliceUs);
        m_mapping = modbus_mapping_new(kServed, kServed, kServed, kServed);
        m_thread = std::thread([this] { serve(); });
        m_ok = true;
    }
    ~Line() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_server != nullptr) {
            modbus_set_socket(m_server, -1);
            modbus_free(m_server);
        }
        modbus_mapping_free(m_mapping);
        unlink((m_root + "/dev/ttyS1").c_str());
        rmdir((m_root + "/dev").c_str());
        rmdir(m_root.c_str());
        close(m_panel);
        close(m_peer);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    bool ok() const { return m_ok; }

  private:
    void serve() {
        uint8_t req[MODBUS_MAX_ADU_LENGTH];
        while (!m_stop) {
            int rc = modbus_receive(m_server, req);
            if (rc > 0) {
                modbus_reply(m_server, req, rc, m_mapping);
            }
        }
    }
    FakeHooks m_hooks;
    int m_peer = -1;
    int m_panel = -1;
    std::string m_root;
    modbus_t* m_server = nullptr;
    modbus_mapping_t* m_mapping = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    bool m_ok = false;
};

// The variable manager comes up once per process, as in the panel.
bool startOnce() {
    static const bool started = initVM() == 0;
    return started;
}

void BM_MasterFullPass(benchmark::State& state) {
    if (!startOnce()) {
        state.SkipWithError("initVM failed");
        return;
    }
    Line line;
    sModbusTaskData data = {};
    if (!line.ok() || readModbusTaskGeneralConfig(&data, -1) < 0 ||
        readModbusTaskProtocolConfig(&data, nullptr, -1) < 0 ||
        modbusMasterStart(kTask, &data) != 0) {
        state.SkipWithError("no master on the line");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kStepsPerPass; ++i) {
            benchmark::DoNotOptimize(processNext(kTask, &data));
        }
    }
    modbusMasterEnd(&data);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MasterFullPass)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
