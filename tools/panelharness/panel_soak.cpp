// panel_soak: a simulated day (or a slice of it) on the virtual calendar
// clock. Starts the panel in this process on a fresh board tree with sim/clock
// at the given start and rate and the moving simulated controller (seed 1,
// with its control FIFO), plays a schedule at virtual times and checks that
// no alarm is lost, polling goes on, the day changes on time, nothing leaks
// and (--rss) the memory does not grow. Writes <out>/soak.json.
//
// usage: panel_soak --source DIR --build DIR --out DIR --schedule FILE
//                   --start UNIX --rate R --hours H [--rss]
//
// Schedule lines "HH:MM COMMAND ARGS" at virtual UTC times (the first
// occurrence at or after the start; later days repeat the line):
//   alarm N 1|0            raise or reset alarm class N, (0,90,0,N), no sender
//   ack                    acknowledge: 2 to the summary (0,90,0,0)
//   sensor FILE VALUE      an invalid raw value into a board file; restore FILE
//   set FG FN VAR VALUE    a setting written as a bus client would
//   pause                  the controller stops answering until State (1,0,1)
//                          reads 0, then answers again
// At half past every virtual hour soak-ops.walk (beside the schedule) is
// played; at every full virtual hour VmRSS is sampled.

#include "panelBoard.h"
#include "qorkernelStart.h"
#include "vmInterface.h"
#include "walkRunner.h"
#include "walkScript.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kDay = 86400;
constexpr long kHour = 3600;
constexpr long kHalfHour = 1800;
constexpr auto kCheckWithin = std::chrono::seconds(5);
constexpr auto kPauseLimit = std::chrono::seconds(30);
constexpr auto kResumeLimit = std::chrono::seconds(15);
constexpr auto kDayChangeLimit = std::chrono::seconds(31);
constexpr auto kStep = std::chrono::milliseconds(50);
constexpr int kAlarmSlots = 5;
constexpr int kFirstSlot = 29042;
constexpr const char* kEmptySlot = "(255,65535,65535,255,255)";
constexpr long kRssGrowthLimitKib = 1024;
constexpr size_t kTextSize = 64;

struct Options {
    std::string source, build, out, schedule;
    long start = 0, rate = 0, hours = 0;
    bool rss = false;
};

struct Entry {
    long at; // virtual Unix seconds
    std::vector<std::string> words;
};

struct Soak {
    Options options;
    sPanelBoard board;
    std::string control;
    Clock::time_point began;
    std::map<int, bool> active; // alarm class -> its variable is active
    int events = 0;             // events raised since the last acknowledgement
    std::vector<std::string> failures;
    std::vector<std::pair<long, long>> rss; // virtual time, KiB
    std::vector<std::string> alarmLog;
    std::vector<std::pair<long, unsigned long>> sent; // virtual time, NumberOfMsgSent
    std::map<std::string, std::string> saved;         // board files changed
};

long virtualNow(const Soak& s) {
    const double real = std::chrono::duration<double>(Clock::now() - s.began).count();
    return s.options.start + static_cast<long>(real * static_cast<double>(s.options.rate));
}

std::string readVar(int fg, int fn, int var) {
    char text[kTextSize] = "";
    if (getVMValueAsString(0, static_cast<uint8_t>(fg), static_cast<uint8_t>(fn),
                           static_cast<uint16_t>(var), text) != 0) {
        return "?";
    }
    return text;
}

bool setVar(int fg, int fn, int var, const std::string& value) {
    return setVMValueAsString(0, static_cast<uint8_t>(fg), static_cast<uint8_t>(fn),
                              static_cast<uint16_t>(var), value.c_str(), nullptr) == 0;
}

template <typename Condition> bool within(Clock::duration limit, Condition condition) {
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(kStep);
    }
    return true;
}

void fail(Soak* s, const std::string& what) {
    std::fprintf(stderr, "panel_soak: at virtual %ld: %s\n", virtualNow(*s), what.c_str());
    s->failures.push_back(what);
}

int occupiedSlots() {
    int n = 0;
    for (int slot = 0; slot < kAlarmSlots; ++slot) {
        n += readVar(0, 0, kFirstSlot + slot) != kEmptySlot ? 1 : 0;
    }
    return n;
}

// The active slots hold the events raised since the last acknowledgement
// (a reset alone ends no event; the acknowledgement clears them all).
void checkAlarms(Soak* s) {
    const int wanted = std::min(s->events, kAlarmSlots);
    if (!within(kCheckWithin, [&] { return occupiedSlots() == wanted; })) {
        fail(s, "active slots: " + std::to_string(occupiedSlots()) +
                    ", raised alarms: " + std::to_string(wanted));
    }
}

std::vector<Entry> loadSchedule(const Options& o) {
    std::vector<Entry> entries;
    std::ifstream in(o.schedule);
    const long firstMidnight = o.start - o.start % kDay;
    const long end = o.start + o.hours * kHour;
    for (std::string line; std::getline(in, line);) {
        std::istringstream split(line.substr(0, line.find('#')));
        std::vector<std::string> words;
        for (std::string w; split >> w;) {
            words.push_back(w);
        }
        int hour = 0, minute = 0;
        if (words.size() < 2 || std::sscanf(words[0].c_str(), "%d:%d", &hour, &minute) != 2) {
            continue;
        }
        words.erase(words.begin());
        for (long midnight = firstMidnight; midnight < end; midnight += kDay) {
            const long at = midnight + hour * kHour + minute * 60L;
            if (at >= o.start && at < end) {
                entries.push_back({at, words});
            }
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.at < b.at; });
    return entries;
}

void controlLine(Soak* s, const std::string& line) { std::ofstream(s->control) << line << "\n"; }

void pauseController(Soak* s) {
    controlLine(s, "pause");
    if (!within(kPauseLimit, [] { return readVar(1, 0, 1) == "0"; })) {
        fail(s, "State (1,0,1) does not read 0 while the controller is silent (sent " +
                    readVar(1, 0, 2) + ", failed " + readVar(1, 0, 3) + ")");
    }
    controlLine(s, "resume");
    if (!within(kResumeLimit, [] { return readVar(1, 0, 1) == "1"; })) {
        fail(s, "State (1,0,1) does not read 1 again after the controller answers");
    }
}

void playOps(Soak* s) {
    std::vector<sWalkCommand> commands;
    const std::string script =
        std::filesystem::path(s->options.schedule).parent_path().string() + "/soak-ops.walk";
    const std::string fault = walk_load(script, &commands);
    if (!fault.empty()) {
        fail(s, fault);
        return;
    }
    sWalkRun run;
    run.root = s->board.root;
    run.source = s->options.source;
    run.build = s->options.build;
    run.lang = "soak";
    run.outDir = s->options.out + "/ops";
    std::filesystem::create_directories(run.outDir);
    if (walkRunner_play(&run, commands) != 0) {
        fail(s, "the operator walk failed");
    }
}

void runEntry(Soak* s, const std::vector<std::string>& w) {
    const std::string& command = w[0];
    if (command == "alarm" && w.size() == 3) {
        const int cls = std::atoi(w[1].c_str());
        setVar(90, 0, cls, w[2]);
        const bool raise = w[2] == "1";
        // Only a change to the active value raises an event.
        s->events += raise && !s->active[cls] ? 1 : 0;
        s->active[cls] = raise;
        s->alarmLog.push_back(std::to_string(virtualNow(*s)) + " alarm " + w[1] + " " + w[2]);
        checkAlarms(s);
    } else if (command == "ack") {
        setVar(90, 0, 0, "2");
        s->active.clear();
        s->events = 0;
        s->alarmLog.push_back(std::to_string(virtualNow(*s)) + " ack");
        checkAlarms(s);
    } else if (command == "sensor" && w.size() == 3) {
        const std::string path = s->board.root + "/" + w[1];
        std::ifstream in(path);
        s->saved[w[1]] = std::string(std::istreambuf_iterator<char>(in), {});
        std::ofstream(path) << w[2] << "\n";
    } else if (command == "restore" && w.size() == 2) {
        std::ofstream(s->board.root + "/" + w[1]) << s->saved[w[1]];
    } else if (command == "set" && w.size() == 5) {
        if (!setVar(std::atoi(w[1].c_str()), std::atoi(w[2].c_str()), std::atoi(w[3].c_str()),
                    w[4])) {
            fail(s, "cannot set (0," + w[1] + "," + w[2] + "," + w[3] + ")");
        }
    } else if (command == "pause") {
        pauseController(s);
    } else {
        fail(s, "unknown schedule command " + command);
    }
}

long rssKib() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// The clock variables show the new day within one resynchronisation.
void checkDayChange(Soak* s, long midnight) {
    const long day = midnight / kDay;
    // Days since 1970 to the calendar date, UTC.
    const time_t t = static_cast<time_t>(day * kDay);
    struct tm date {};
    gmtime_r(&t, &date);
    const std::string wanted = std::to_string(date.tm_mday);
    if (!within(kDayChangeLimit, [&] { return readVar(80, 6, 7) == wanted; })) {
        fail(s, "the day variable (0,80,6,7) reads " + readVar(80, 6, 7) + ", not " + wanted);
    }
}

void sampleHour(Soak* s) {
    const long kib = rssKib();
    s->rss.push_back({virtualNow(*s), kib});
    if (s->options.rss && s->rss.size() >= 3) {
        const long base = s->rss[1].second; // the first sample after the first hour
        if (kib - base > kRssGrowthLimitKib) {
            fail(s,
                 "VmRSS grew from " + std::to_string(base) + " to " + std::to_string(kib) + " KiB");
        }
    }
}

void checkPolling(Soak* s) {
    const unsigned long sent = std::strtoul(readVar(1, 0, 2).c_str(), nullptr, 10);
    if (!s->sent.empty() && sent < s->sent.back().second) {
        fail(s, "NumberOfMsgSent went back");
    }
    s->sent.push_back({virtualNow(*s), sent});
}

void writeJson(const Soak& s) {
    std::ofstream out(s.options.out + "/soak.json");
    out << "{\n  \"start\": " << s.options.start << ", \"rate\": " << s.options.rate
        << ", \"hours\": " << s.options.hours << ",\n  \"rss_kib\": [";
    for (size_t i = 0; i < s.rss.size(); ++i) {
        out << (i ? ", " : "") << "[" << s.rss[i].first << ", " << s.rss[i].second << "]";
    }
    out << "],\n  \"alarm_log\": [";
    for (size_t i = 0; i < s.alarmLog.size(); ++i) {
        out << (i ? ", " : "") << "\"" << s.alarmLog[i] << "\"";
    }
    out << "],\n  \"messages_sent\": [";
    for (size_t i = 0; i < s.sent.size(); ++i) {
        out << (i ? ", " : "") << "[" << s.sent[i].first << ", " << s.sent[i].second << "]";
    }
    out << "],\n  \"failures\": " << s.failures.size() << "\n}\n";
}

void runDay(Soak* s, const std::vector<Entry>& entries) {
    const long end = s->options.start + s->options.hours * kHour;
    size_t next = 0;
    long nextHour = s->options.start - s->options.start % kHour + kHour;
    long nextOps = s->options.start - s->options.start % kHour + kHalfHour;
    if (nextOps < s->options.start) {
        nextOps += kHour;
    }
    sampleHour(s);
    while (virtualNow(*s) < end && s->failures.empty()) {
        const long now = virtualNow(*s);
        if (next < entries.size() && entries[next].at <= now) {
            runEntry(s, entries[next++].words);
        } else if (nextHour <= now) {
            if (nextHour % kDay == 0) {
                checkDayChange(s, nextHour);
            }
            sampleHour(s);
            nextHour += kHour;
        } else if (nextOps <= now) {
            playOps(s);
            nextOps += kHour;
        } else {
            checkPolling(s);
            std::this_thread::sleep_for(kStep * 10);
        }
    }
}

bool parseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--rss") {
            o->rss = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--source") {
            o->source = value;
        } else if (name == "--build") {
            o->build = value;
        } else if (name == "--out") {
            o->out = value;
        } else if (name == "--schedule") {
            o->schedule = value;
        } else if (name == "--start") {
            o->start = std::atol(value.c_str());
        } else if (name == "--rate") {
            o->rate = std::atol(value.c_str());
        } else if (name == "--hours") {
            o->hours = std::atol(value.c_str());
        } else {
            return false;
        }
    }
    return !o->source.empty() && !o->build.empty() && !o->out.empty() && !o->schedule.empty() &&
           o->start > 0 && o->rate > 0 && o->hours > 0;
}

} // namespace

int main(int argc, char** argv) {
    Soak s;
    if (!parseOptions(argc, argv, &s.options)) {
        std::fprintf(stderr, "usage: panel_soak --source DIR --build DIR --out DIR --schedule "
                             "FILE --start UNIX --rate R --hours H [--rss]\n");
        return 2;
    }
    std::filesystem::create_directories(s.options.out);
    const std::vector<Entry> entries = loadSchedule(s.options);
    s.control = s.options.out + "/control";
    std::filesystem::remove(s.control);
    sPanelBoardOptions boardOptions;
    boardOptions.source = s.options.source;
    boardOptions.clock = "start=" + std::to_string(s.options.start) +
                         "\nrate=" + std::to_string(s.options.rate) + "\n";
    boardOptions.controllerArgs = {"--seed", "1", "--control", s.control};
    std::string fault = panelBoard_start(boardOptions, &s.board);
    if (!fault.empty()) {
        std::fprintf(stderr, "panel_soak: %s\n", fault.c_str());
        return 2;
    }
    setenv("QOR_BOARD_ROOT", s.board.root.c_str(), 1);
    char program[] = "qorkernel";
    char* args[] = {program, nullptr};
    s.began = Clock::now();
    if (qorkernel_start(1, args) != QORKERNEL_RUNNING) {
        fail(&s, "the panel did not start");
    } else {
        runDay(&s, entries);
    }
    if (__lsan_do_recoverable_leak_check != nullptr && __lsan_do_recoverable_leak_check() != 0) {
        fail(&s, "LeakSanitizer found leaks");
    }
    writeJson(s);
    // A failed run keeps its board tree (the simulator's log) for a look.
    panelBoard_stop(&s.board, !s.failures.empty());
    if (!s.failures.empty()) {
        std::printf("panel_soak: board tree kept in %s\n", s.board.root.c_str());
    }
    std::printf("panel_soak: %zu scheduled entries, %zu RSS samples, %zu failures; %s/soak.json\n",
                entries.size(), s.rss.size(), s.failures.size(), s.options.out.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(s.failures.empty() ? 0 : 1);
}
