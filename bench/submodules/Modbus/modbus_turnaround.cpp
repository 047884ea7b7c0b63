// Turnaround of a Modbus RTU slave on a serial line, measured from the
// master's side with plain termios:
//
//   modbus_turnaround --port P [--requests N] [--warmup N] [--slave S]
//                     [--baud B]
//
// sends N requests for holding register 0 (function code 3), one at a time,
// and for each takes the time from the last request byte written to the
// first and to the last answer byte read. Prints one JSON line with the
// median, 99th percentile and maximum of both in microseconds, and the
// number of requests that got no complete answer within a second.

#include "modbus-rtu-private.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// Answer to a read of one register: slave, function, byte count, the
// register, CRC.
constexpr size_t kAnswerLength = 7;
// Longest wait for the rest of an answer.
constexpr int kAnswerLimitMs = 1000;
constexpr long kPercentile = 99;

struct Options {
    std::string port;
    int requests = 2000;
    int warmup = 20;
    int slave = 255;
    int baud = 19200;
};

struct Speed {
    int baud;
    speed_t speed;
};
const Speed kSpeeds[] = {{9600, B9600},   {19200, B19200},   {38400, B38400},
                         {57600, B57600}, {115200, B115200}, {230400, B230400}};

bool parseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--port") {
            o->port = value;
        } else if (key == "--requests") {
            o->requests = atoi(value);
        } else if (key == "--warmup") {
            o->warmup = atoi(value);
        } else if (key == "--slave") {
            o->slave = atoi(value);
        } else if (key == "--baud") {
            o->baud = atoi(value);
        } else {
            return false;
        }
    }
    return !o->port.empty() && o->requests > 0 && o->warmup >= 0;
}

long long nowUs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The line in raw mode at the given rate; -1 when it cannot be opened.
int openLine(const Options& o) {
    int fd = open(o.port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct termios tios = {};
    tcgetattr(fd, &tios);
    cfmakeraw(&tios);
    speed_t speed = B19200;
    for (const auto& s : kSpeeds) {
        if (s.baud == o.baud) {
            speed = s.speed;
        }
    }
    cfsetispeed(&tios, speed);
    cfsetospeed(&tios, speed);
    tcsetattr(fd, TCSANOW, &tios);
    tcflush(fd, TCIOFLUSH);
    return fd;
}

std::vector<uint8_t> readRequest(int slave) {
    std::vector<uint8_t> frame = {static_cast<uint8_t>(slave), 3, 0, 0, 0, 1};
    uint16_t crc = _modbus_rtu_crc16(frame.data(), static_cast<uint16_t>(frame.size()));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

bool writeAll(int fd, const std::vector<uint8_t>& frame) {
    size_t done = 0;
    while (done < frame.size()) {
        ssize_t n = write(fd, frame.data() + done, frame.size() - done);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    return true;
}

struct Exchange {
    long long firstUs;
    long long lastUs;
};

// One request and its answer; false when the answer did not come whole.
bool exchange(int fd, const std::vector<uint8_t>& request, Exchange* e) {
    if (!writeAll(fd, request)) {
        return false;
    }
    long long sent = nowUs();
    uint8_t answer[kAnswerLength];
    size_t got = 0;
    while (got < kAnswerLength) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, kAnswerLimitMs) <= 0) {
            return false;
        }
        ssize_t n = read(fd, answer + got, kAnswerLength - got);
        if (n <= 0) {
            continue;
        }
        if (got == 0) {
            e->firstUs = nowUs() - sent;
        }
        got += static_cast<size_t>(n);
    }
    e->lastUs = nowUs() - sent;
    uint16_t crc = _modbus_rtu_crc16(answer, kAnswerLength - 2);
    return answer[1] == 3 && answer[kAnswerLength - 2] == (crc & 0xFF) &&
           answer[kAnswerLength - 1] == (crc >> 8);
}

struct Summary {
    long long median;
    long long p99;
    long long max;
};

Summary summarise(std::vector<long long> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return Summary{values[n / 2],
                   values[(n * kPercentile) / 100 < n ? (n * kPercentile) / 100 : n - 1],
                   values[n - 1]};
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, &o)) {
        fprintf(stderr, "usage: modbus_turnaround --port P [--requests N] [--warmup N] "
                        "[--slave S] [--baud B]\n");
        return 2;
    }
    int fd = openLine(o);
    if (fd < 0) {
        fprintf(stderr, "modbus_turnaround: %s: %s\n", o.port.c_str(), strerror(errno));
        return 1;
    }
    std::vector<uint8_t> request = readRequest(o.slave);
    std::vector<long long> first;
    std::vector<long long> last;
    int failed = 0;
    for (int i = 0; i < o.warmup + o.requests; i++) {
        Exchange e = {};
        bool ok = exchange(fd, request, &e);
        if (i < o.warmup) {
            continue;
        }
        if (!ok) {
            failed++;
            tcflush(fd, TCIFLUSH);
            continue;
        }
        first.push_back(e.firstUs);
        last.push_back(e.lastUs);
    }
    close(fd);
    if (first.empty()) {
        fprintf(stderr, "modbus_turnaround: no answer\n");
        return 1;
    }
    Summary f = summarise(first);
    Summary l = summarise(last);
    printf(
        "{\"requests\": %d, \"failed\": %d, \"first_byte_us\": {\"median\": %lld, \"p99\": %lld, "
        "\"max\": %lld}, \"last_byte_us\": {\"median\": %lld, \"p99\": %lld, \"max\": %lld}}\n",
        o.requests, failed, f.median, f.p99, f.max, l.median, l.p99, l.max);
    return failed == 0 ? 0 : 1;
}
