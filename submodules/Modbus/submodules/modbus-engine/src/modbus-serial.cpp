// The serial line shared by the RTU and ASCII backends: opening and
// configuring the terminal, sending with RTS control, waiting, flushing and
// the server's slave filter.

#include "modbus-serial-private.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

constexpr int kMicrosPerSecond = 1000000;
// Character sizes the terminal knows.
constexpr int kMinDataBits = 5;
constexpr int kMaxDataBits = 8;
// Baud rate used for any rate the terminal does not know.
constexpr speed_t kFallbackSpeed = B9600;
// Above this rate a frame ends after a fixed silence instead of 3.5
// characters, as short gaps there are within what a sender's timing varies.
constexpr int kFastBaud = 19200;
constexpr long kFastSilenceUs = 1750;

struct BaudSpeed {
    int baud;
    speed_t speed;
};
const BaudSpeed kSpeeds[] = {
    {110, B110},         {300, B300},         {600, B600},         {1200, B1200},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},
    {38400, B38400},     {57600, B57600},     {115200, B115200},   {230400, B230400},
    {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2500000, B2500000},
    {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

modbus_serial_t* serialOf(modbus_t* ctx) {
    return static_cast<modbus_serial_t*>(ctx->backend_data);
}

bool isSerial(modbus_t* ctx) {
    return ctx != nullptr && ctx->backend->backend_type == _MODBUS_BACKEND_TYPE_SERIAL;
}

ssize_t terminalWrite(modbus_t* ctx, const uint8_t* data, size_t length) {
    return write(ctx->s, data, length);
}

ssize_t terminalRead(modbus_t* ctx, uint8_t* data, size_t length) {
    return read(ctx->s, data, length);
}

const modbus_serial_io_t kTerminalIo = {terminalWrite, terminalRead};

// Switches RTS by reading the modem lines and writing them back; failures
// are ignored. A terminal that has no modem lines (a pseudo-terminal) is not
// asked again until the line is opened anew: two system calls less on every
// answer.
void terminalSetRts(modbus_t* ctx, int on) {
    modbus_serial_t* ctx_serial = serialOf(ctx);
    if (ctx_serial->no_modem_lines) {
        return;
    }
    int flags = 0;
    if (ioctl(ctx->s, TIOCMGET, &flags) == -1) {
        ctx_serial->no_modem_lines = errno == ENOTTY || errno == EINVAL;
        return;
    }
    if (on) {
        flags |= TIOCM_RTS;
    } else {
        flags &= ~TIOCM_RTS;
    }
    (void)ioctl(ctx->s, TIOCMSET, &flags);
}

speed_t speedOf(int baud) {
    for (const auto& s : kSpeeds) {
        if (s.baud == baud) {
            return s.speed;
        }
    }
    return kFallbackSpeed;
}

tcflag_t characterSize(uint8_t data_bit) {
    switch (data_bit) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

} // namespace

modbus_t* _modbus_serial_new(const modbus_backend_t* backend, modbus_frame_head_t frame_head,
                             const char* device, int baud, char parity, int data_bit,
                             int stop_bit) {
    if (device == nullptr || *device == '\0') {
        fprintf(stderr, "The device string is empty\n");
        errno = EINVAL;
        return nullptr;
    }
    if (baud == 0) {
        fprintf(stderr, "The baud rate value must not be zero\n");
        errno = EINVAL;
        return nullptr;
    }
    if (baud < 0) {
        // A negative rate would make every character time negative.
        fprintf(stderr, "The baud rate %d is invalid\n", baud);
        errno = EINVAL;
        return nullptr;
    }
    if (parity != 'N' && parity != 'E' && parity != 'O') {
        fprintf(stderr, "The parity '%c' is invalid (not 'N', 'E' or 'O')\n", parity);
        errno = EINVAL;
        return nullptr;
    }
    if (data_bit < kMinDataBits || data_bit > kMaxDataBits) {
        fprintf(stderr, "The data bits %d are invalid (not 5 to 8)\n", data_bit);
        errno = EINVAL;
        return nullptr;
    }
    if (stop_bit != 1 && stop_bit != 2) {
        fprintf(stderr, "The stop bits %d are invalid (not 1 or 2)\n", stop_bit);
        errno = EINVAL;
        return nullptr;
    }
    auto* ctx = static_cast<modbus_t*>(calloc(1, sizeof(modbus_t)));
    auto* ctx_serial = static_cast<modbus_serial_t*>(calloc(1, sizeof(modbus_serial_t)));
    char* device_copy = strdup(device);
    if (ctx == nullptr || ctx_serial == nullptr || device_copy == nullptr) {
        free(device_copy);
        free(ctx_serial);
        free(ctx);
        errno = ENOMEM;
        return nullptr;
    }
    _modbus_init_common(ctx);
    ctx->backend = backend;
    ctx->backend_data = ctx_serial;
    ctx_serial->device = device_copy;
    ctx_serial->baud = baud;
    ctx_serial->parity = parity;
    ctx_serial->data_bit = static_cast<uint8_t>(data_bit);
    ctx_serial->stop_bit = static_cast<uint8_t>(stop_bit);
    ctx_serial->rts = MODBUS_SERIAL_RTS_NONE;
    ctx_serial->set_rts = terminalSetRts;
    ctx_serial->io = &kTerminalIo;
    ctx_serial->own_fd = -1;
    ctx_serial->frame_head = frame_head;
    // Start bit, data bits, parity bit, stop bits.
    int bits = 1 + data_bit + (parity == 'N' ? 0 : 1) + stop_bit;
    ctx_serial->onebyte_time = static_cast<int>(static_cast<long>(kMicrosPerSecond) * bits / baud);
    ctx_serial->rts_delay = ctx_serial->onebyte_time;
    return ctx;
}

void _modbus_serial_set_io(modbus_t* ctx, const modbus_serial_io_t* io) {
    serialOf(ctx)->io = io != nullptr ? io : &kTerminalIo;
}

void _modbus_serial_build_termios(const modbus_serial_t* ctx_serial, struct termios* tios,
                                  speed_t* speed) {
    memset(tios, 0, sizeof *tios);
    *speed = speedOf(ctx_serial->baud);
    tios->c_cflag |= CREAD | CLOCAL;
    tios->c_cflag |= characterSize(ctx_serial->data_bit);
    if (ctx_serial->stop_bit != 1) {
        tios->c_cflag |= CSTOPB;
    }
    if (ctx_serial->parity == 'E') {
        tios->c_cflag |= PARENB;
    } else if (ctx_serial->parity == 'O') {
        tios->c_cflag |= PARENB | PARODD;
    }
    // Raw input: no canonical mode, echo or signal characters.
    tios->c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ISIG);
    if (ctx_serial->parity != 'N') {
        tios->c_iflag |= INPCK;
    }
    tios->c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tios->c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // Reads return at once with what is there.
    tios->c_cc[VMIN] = 0;
    tios->c_cc[VTIME] = 0;
}

int _modbus_serial_connect(modbus_t* ctx) {
    modbus_serial_t* ctx_serial = serialOf(ctx);
    if (ctx->debug) {
        printf("Opening %s at %d bauds (%c, %d, %d)\n", ctx_serial->device, ctx_serial->baud,
               ctx_serial->parity, ctx_serial->data_bit, ctx_serial->stop_bit);
    }
    ctx->s = open(ctx_serial->device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_EXCL | O_CLOEXEC);
    if (ctx->s == -1) {
        if (ctx->debug) {
            fprintf(stderr, "ERROR Can't open the device %s (%s)\n", ctx_serial->device,
                    strerror(errno));
        }
        return -1;
    }
    ctx_serial->no_modem_lines = 0;
    ctx_serial->own_fd = ctx->s;
    // O_EXCL does nothing for a terminal: ask the terminal for exclusive use.
    (void)ioctl(ctx->s, TIOCEXCL);
    tcgetattr(ctx->s, &ctx_serial->old_tios);
    struct termios tios;
    speed_t speed;
    _modbus_serial_build_termios(ctx_serial, &tios, &speed);
    if (speed == kFallbackSpeed && ctx_serial->baud != 9600 && ctx->debug) {
        fprintf(stderr, "WARNING Unknown baud rate %d for %s (B9600 used)\n", ctx_serial->baud,
                ctx_serial->device);
    }
    if (cfsetispeed(&tios, speed) < 0 || cfsetospeed(&tios, speed) < 0 ||
        tcsetattr(ctx->s, TCSANOW, &tios) < 0) {
        close(ctx->s);
        ctx->s = -1;
        ctx_serial->own_fd = -1;
        return -1;
    }
    return 0;
}

void _modbus_serial_close(modbus_t* ctx) {
    serialOf(ctx)->own_fd = -1;
    if (ctx->s != -1) {
        tcsetattr(ctx->s, TCSANOW, &serialOf(ctx)->old_tios);
        close(ctx->s);
        ctx->s = -1;
    }
}

int _modbus_serial_flush(modbus_t* ctx) { return tcflush(ctx->s, TCIOFLUSH); }

int _modbus_serial_select(modbus_t* ctx, struct timeval* tv, int /*length_to_read*/) {
    if (ctx->s < 0 || ctx->s >= FD_SETSIZE) {
        errno = EBADF;
        return -1;
    }
    fd_set rset;
    int rc;
    for (;;) {
        FD_ZERO(&rset);
        FD_SET(ctx->s, &rset);
        rc = select(ctx->s + 1, &rset, nullptr, nullptr, tv);
        if (rc != -1 || errno != EINTR) {
            break;
        }
        if (ctx->debug) {
            fprintf(stderr, "A non blocked signal was caught\n");
        }
    }
    if (rc == 0) {
        errno = ETIMEDOUT;
        return -1;
    }
    return rc;
}

ssize_t _modbus_serial_send(modbus_t* ctx, const uint8_t* req, int req_length) {
    modbus_serial_t* ctx_serial = serialOf(ctx);
    if (ctx_serial->rts == MODBUS_SERIAL_RTS_NONE) {
        return ctx_serial->io->write(ctx, req, static_cast<size_t>(req_length));
    }
    if (ctx->debug) {
        printf("Sending request using RTS signal\n");
    }
    bool up = ctx_serial->rts == MODBUS_SERIAL_RTS_UP;
    ctx_serial->set_rts(ctx, up ? 1 : 0);
    // The delay lets the driver that RTS switched on settle, and the hold
    // keeps it on until the frame has left. A terminal without modem lines
    // (learnt at the first switch) has no driver to settle or hold: the
    // frame is written at once and the context is ready for the next one.
    if (!ctx_serial->no_modem_lines) {
        _modbus_sleep(ctx_serial->rts_delay);
    }
    ssize_t size = ctx_serial->io->write(ctx, req, static_cast<size_t>(req_length));
    int saved = errno;
    if (!ctx_serial->no_modem_lines) {
        _modbus_sleep(ctx_serial->rts_delay +
                      static_cast<long>(ctx_serial->onebyte_time) * req_length);
    }
    ctx_serial->set_rts(ctx, up ? 0 : 1);
    errno = saved;
    return size;
}

ssize_t _modbus_serial_recv(modbus_t* ctx, uint8_t* rsp, int rsp_length) {
    return serialOf(ctx)->io->read(ctx, rsp, static_cast<size_t>(rsp_length));
}

namespace {

// Whether a read of the line returns at once when no byte is there: on the
// terminal connect opened (non-blocking) or an in-memory line, not on a
// descriptor set from outside.
bool readsWithoutWaiting(modbus_t* ctx) {
    modbus_serial_t* ctx_serial = serialOf(ctx);
    return ctx_serial->io != &kTerminalIo || (ctx->s != -1 && ctx->s == ctx_serial->own_fd);
}

} // namespace

// The shared recv reads raw bytes, so a receive may take what the line holds
// before it waits. A framing that decodes (ASCII) waits inside its recv and
// is asked only after a wait.
bool _modbus_serial_takes_waiting_bytes(modbus_t* ctx) {
    return ctx->backend->recv == _modbus_serial_recv && readsWithoutWaiting(ctx);
}

int _modbus_serial_receive(modbus_t* ctx, uint8_t* req) {
    return _modbus_receive_request(ctx, req, serialOf(ctx)->frame_head,
                                   _modbus_serial_takes_waiting_bytes(ctx));
}

bool _modbus_serial_for_other_slave(modbus_t* ctx, int slave, msg_type_t msg_type) {
    if (msg_type != MSG_INDICATION || slave == ctx->slave || slave == MODBUS_BROADCAST_ADDRESS) {
        return false;
    }
    if (ctx->debug) {
        printf("Request for slave %d ignored (not %d)\n", slave, ctx->slave);
    }
    return true;
}

long _modbus_serial_silence_us(modbus_t* ctx) {
    modbus_serial_t* ctx_serial = serialOf(ctx);
    long silence = 7L * ctx_serial->onebyte_time / 2;
    if (ctx_serial->baud > kFastBaud && silence < kFastSilenceUs) {
        silence = kFastSilenceUs;
    }
    return silence;
}

int _modbus_serial_pre_check_confirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp,
                                          int /*rsp_length*/) {
    int slave_pos = static_cast<int>(ctx->backend->header_length) - 1;
    if (req[slave_pos] != MODBUS_BROADCAST_ADDRESS && req[slave_pos] != rsp[slave_pos]) {
        if (ctx->debug) {
            fprintf(stderr, "The responding slave %d isn't the requested slave %d\n",
                    rsp[slave_pos], req[slave_pos]);
        }
        errno = EMBBADSLAVE;
        return -1;
    }
    return 0;
}

int _modbus_serial_set_slave(modbus_t* ctx, int slave) {
    if (slave < 0 || slave > MODBUS_MAX_SLAVE_ADDRESS) {
        errno = EINVAL;
        return -1;
    }
    ctx->slave = slave;
    return 0;
}

void _modbus_serial_free(modbus_t* ctx) {
    modbus_serial_t* ctx_serial = serialOf(ctx);
    free(ctx_serial->device);
    free(ctx_serial);
    free(ctx);
}

int modbus_serial_set_serial_mode(modbus_t* ctx, int /*mode*/) {
    if (!isSerial(ctx)) {
        errno = EINVAL;
        return -1;
    }
    if (ctx->debug) {
        fprintf(stderr, "This function isn't supported on your platform\n");
    }
    errno = EOPNOTSUPP;
    return -1;
}

int modbus_serial_get_serial_mode(modbus_t* ctx) {
    if (!isSerial(ctx)) {
        errno = EINVAL;
        return -1;
    }
    return MODBUS_SERIAL_RS232;
}

int modbus_serial_set_rts(modbus_t* ctx, int mode) {
    if (!isSerial(ctx) || mode < MODBUS_SERIAL_RTS_NONE || mode > MODBUS_SERIAL_RTS_DOWN) {
        errno = EINVAL;
        return -1;
    }
    modbus_serial_t* ctx_serial = serialOf(ctx);
    ctx_serial->rts = mode;
    // Idle level: off for active-high RTS, on otherwise.
    ctx_serial->set_rts(ctx, mode == MODBUS_SERIAL_RTS_UP ? 0 : 1);
    return 0;
}

int modbus_serial_get_rts(modbus_t* ctx) {
    if (!isSerial(ctx)) {
        errno = EINVAL;
        return -1;
    }
    return serialOf(ctx)->rts;
}

int modbus_serial_set_custom_rts(modbus_t* ctx, void (*set_rts)(modbus_t* ctx, int on)) {
    if (!isSerial(ctx) || set_rts == nullptr) {
        errno = EINVAL;
        return -1;
    }
    serialOf(ctx)->set_rts = set_rts;
    return 0;
}

int modbus_serial_set_rts_delay(modbus_t* ctx, int us) {
    if (!isSerial(ctx) || us < 0) {
        errno = EINVAL;
        return -1;
    }
    serialOf(ctx)->rts_delay = us;
    return 0;
}

int modbus_serial_get_rts_delay(modbus_t* ctx) {
    if (!isSerial(ctx)) {
        errno = EINVAL;
        return -1;
    }
    return serialOf(ctx)->rts_delay;
}
