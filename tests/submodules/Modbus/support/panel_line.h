#pragma once

// Test surroundings of the "modbus" task: the panel's serial line as a
// pseudo-terminal behind a simulated board's dev/ttyS1, an engine context on
// the other end of it, and a server thread that answers the panel from
// plain arrays (FakeHooks) and records every request.

#include "BoardRoot.h"
#include "memory_line.h"
#include "modbus.h"
#include "vmInterface.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A pseudo-terminal whose slave end is the board's /dev/ttyS1. Sets
// QOR_BOARD_ROOT while it lives.
class PanelLine {
  public:
    PanelLine();
    ~PanelLine();
    PanelLine(const PanelLine&) = delete;
    PanelLine& operator=(const PanelLine&) = delete;

    // An engine context (RTU or ASCII) on the peer's end; free it with
    // freePeer (it does not own the end).
    modbus_t* newPeer(bool ascii, int slave);
    static void freePeer(modbus_t* ctx);
    // Output speed the panel set on its end of the line.
    unsigned panelSpeed() const;
    // Bytes the panel wrote that nobody read yet are thrown away.
    void drain() const;
    // The device goes away: both ends close and the board's dev/ttyS1 is
    // removed. plugIn makes a new pseudo-terminal the board's dev/ttyS1.
    void unplug();
    void plugIn();

    int peerFd = -1;
    int panelFd = -1; // kept open so the line never hangs up
    std::string ttyName;

  private:
    TestBoardRoot* m_board = nullptr;
};

// Serves the panel's requests on a peer context from FakeHooks until
// destroyed. Every request is recorded as "fc address count".
class PeerServer {
  public:
    PeerServer(PanelLine& line, bool ascii = false, int slave = 255);
    ~PeerServer();
    PeerServer(const PeerServer&) = delete;
    PeerServer& operator=(const PeerServer&) = delete;

    std::vector<std::string> requests() const;
    void clearRequests();
    // Waits, 5 s at most, until count requests are recorded; false when they
    // are not. A recorded request is answered as the flags were when it came.
    bool waitForRequests(size_t count) const;
    // While set, requests are recorded but not answered.
    std::atomic<bool> silent{false};
    // While set, every request is answered with a frame whose CRC is wrong.
    std::atomic<bool> corrupt{false};
    FakeHooks hooks;

  private:
    void run();
    int m_fd;
    modbus_t* m_ctx;
    modbus_mapping_t* m_mapping;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    mutable std::condition_variable m_recorded;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// Writes a number into a local variable of any numeric type (sender null).
int8_t testWriteNumber(const tDAP& dap, uint32_t value, void* sender = nullptr);
// Reads a local numeric variable as an unsigned number; 0xDEADBEEF when unreadable.
uint32_t testReadNumber(const tDAP& dap);
