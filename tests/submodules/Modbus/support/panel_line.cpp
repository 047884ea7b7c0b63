/*
 * Gives the panel a pseudo-terminal as its serial port and plays the device at the other end.
 * PanelLine opens the pair, points the board root at a simulated tree and hands out engine
 * contexts that borrow the peer descriptor. PeerServer runs a thread on such a context, which
 * records a request under a lock, wakes waiting tests and then answers, stays silent or sends a
 * broken frame. The line must outlive its servers and peers, since they use its descriptor. Two
 * helpers convert numbers to and from panel variables of differing types.
 */
#include "panel_line.h"

#include "bspPath.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long the peer's server waits for a request before it looks whether it
// should stop (µs).
constexpr uint32_t kServerSliceUs = 20000;
constexpr uint32_t kUnreadable = 0xDEADBEEF;
// Addresses the peer serves in each table (those of FakeHooks).
constexpr int kServed = 2000;

// The bytes 03 00 6B 00 03 after the header give "3 107 3". In a single write the last two bytes
// hold the value, so the count is set to 1.
std::string describe(const uint8_t* req, int headerLength) {
    const uint8_t* pdu = req + headerLength;
    int address = (pdu[1] << 8) | pdu[2];
    int count = (pdu[3] << 8) | pdu[4];
    if (pdu[0] == MODBUS_FC_WRITE_SINGLE_COIL || pdu[0] == MODBUS_FC_WRITE_SINGLE_REGISTER) {
        count = 1;
    }
    return std::to_string(pdu[0]) + " " + std::to_string(address) + " " + std::to_string(count);
}

} // namespace

namespace {

// A raw pseudo-terminal pair; false when none can be opened.
bool openRawPair(int* peerFd, int* panelFd, std::string* ttyName) {
    char name[128] = {};
    if (openpty(peerFd, panelFd, name, nullptr, nullptr) != 0) {
        return false;
    }
    struct termios tios = {};
    tcgetattr(*panelFd, &tios);
    // Without raw mode the terminal would echo, translate line ends and act on control bytes,
    // which damages binary frames.
    cfmakeraw(&tios);
    tcsetattr(*panelFd, TCSANOW, &tios);
    *ttyName = name;
    return true;
}

constexpr char kBoardTty[] = "/dev/ttyS1";

} // namespace

PanelLine::PanelLine() {
    // On failure the descriptors stay -1 and no board is made, so a test can check peerFd before
    // going on.
    if (!openRawPair(&peerFd, &panelFd, &ttyName)) {
        return;
    }
    m_board = new TestBoardRoot("factory", ttyName);
    setenv("QOR_BOARD_ROOT", m_board->path().c_str(), 1);
    bspPathReload();
}

void PanelLine::unplug() {
    close(panelFd);
    close(peerFd);
    // Reset so that the destructor does not close a number that has since been given to another
    // file.
    panelFd = peerFd = -1;
    unlink(m_board->file(kBoardTty).c_str());
}

void PanelLine::plugIn() {
    // The new pair has new descriptors and a new name; a peer made before unplug still holds the
    // old descriptor, so make another one.
    if (openRawPair(&peerFd, &panelFd, &ttyName)) {
        (void)symlink(ttyName.c_str(), m_board->file(kBoardTty).c_str());
    }
}

PanelLine::~PanelLine() {
    // The root is unset and the paths reloaded before the board's tree is deleted.
    unsetenv("QOR_BOARD_ROOT");
    bspPathReload();
    delete m_board;
    close(panelFd);
    close(peerFd);
}

modbus_t* PanelLine::newPeer(bool ascii, int slave) {
    modbus_t* ctx = ascii ? modbus_new_ascii(ttyName.c_str(), 19200, 'N', 8, 1)
                          : modbus_new_rtu(ttyName.c_str(), 19200, 'N', 8, 1);
    if (ctx != nullptr) {
        // The context is handed the open peer end instead of being connected, which would open the
        // panel's end by name.
        modbus_set_socket(ctx, peerFd);
        modbus_set_slave(ctx, slave);
    }
    return ctx;
}

void PanelLine::freePeer(modbus_t* ctx) {
    if (ctx != nullptr) {
        modbus_set_socket(ctx, -1); // the line belongs to PanelLine
        modbus_free(ctx);
    }
}

unsigned PanelLine::panelSpeed() const {
    struct termios tios = {};
    tcgetattr(panelFd, &tios);
    return cfgetospeed(&tios);
}

void PanelLine::drain() const { tcflush(peerFd, TCIFLUSH); }

// m_thread is declared last in the class, so the flags, lock and mapping exist before run starts
// using them.
PeerServer::PeerServer(PanelLine& line, bool ascii, int slave)
    : m_fd(line.peerFd), m_ctx(line.newPeer(ascii, slave)),
      m_mapping(modbus_mapping_new(kServed, kServed, kServed, kServed)),
      m_thread([this] { run(); }) {}

PeerServer::~PeerServer() {
    // An idle thread sees the flag after at most one 20 ms slice. It must be joined before the
    // context and mapping it uses are freed.
    m_stop = true;
    m_thread.join();
    PanelLine::freePeer(m_ctx);
    modbus_mapping_free(m_mapping);
}

void PeerServer::run() {
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    modbus_set_indication_timeout(m_ctx, 0, kServerSliceUs);
    while (!m_stop) {
        int rc = modbus_receive(m_ctx, req);
        // Timeouts, receive errors and requests to ignore all lead back to the stop check.
        if (rc <= 0) {
            continue;
        }
        // A request's fate is fixed before it is seen recorded, so a test that
        // waited for it may change the flags without racing this answer.
        const bool corruptNow = corrupt;
        const bool silentNow = silent;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_requests.push_back(describe(req, modbus_get_header_length(m_ctx)));
        }
        m_recorded.notify_all();
        if (corruptNow) {
            // Written straight to the descriptor because modbus_reply would add a correct CRC. If
            // both flags are set, this answer wins over silence.
            const uint8_t kBadCrc[] = {req[0], MODBUS_FC_READ_HOLDING_REGISTERS, 2, 0, 0, 0, 0};
            (void)!write(m_fd, kBadCrc, sizeof kBadCrc);
        } else if (!silentNow) {
            modbus_reply(m_ctx, req, rc, m_mapping);
        }
    }
}

std::vector<std::string> PeerServer::requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

bool PeerServer::waitForRequests(size_t count) const {
    // The condition is tested before sleeping, so requests recorded before the call count as well.
    // The lock is released while waiting, which lets the server thread record more.
    std::unique_lock<std::mutex> guard(m_lock);
    return m_recorded.wait_for(guard, std::chrono::seconds(5),
                               [&] { return m_requests.size() >= count; });
}

void PeerServer::clearRequests() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}

int8_t testWriteNumber(const tDAP& dap, uint32_t value, void* sender) {
    VariableType type =
        getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    uint8_t buffer[8] = {};
    // The number is converted from UDINT to the variable's own type first; if that fails, nothing
    // is written.
    if (setValueFromValuePtr(buffer, type, 1, &value, VMT_UDINT, 1) != 0) {
        return -1;
    }
    return setVMValue(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, buffer,
                      sender);
}

uint32_t testReadNumber(const tDAP& dap) {
    VariableType type =
        getVMVariableType(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    uint8_t buffer[64] = {};
    uint32_t value = 0;
    if (getVMValue(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, buffer) != 0 ||
        setValueFromValuePtr(&value, VMT_UDINT, 1, buffer, type, 1) != 0) {
        // A variable that really holds this value cannot be told from an unreadable one.
        return kUnreadable;
    }
    return value;
}
