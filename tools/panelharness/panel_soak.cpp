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
//   holdbox N              the Debug window's command dialog with its help box
//                          (held-box-open.walk) held open until the full UI
//                          queue refuses updates; meanwhile Home's supply air
//                          and alarm class N change; then closed again, and
//                          the class's popup opens over Home within 5 s
// The panel first plays soak-start.walk (welcome, Home, channel screen 16);
// at half past every virtual hour soak-ops.walk (beside the schedule) is
// played, ending on that channel screen; at every full virtual hour VmRSS
// and the master's answered requests are sampled. Entries whose time came
// while an earlier one ran are played late, also after the last hour.

#include "panelBoard.h"
#include "qorGraphFactory.h"
#include "qorUIMain.h"
#include "qorkernelStart.h"
#include "soakAlarms.h"
#include "soakScreen.h"
#include "uiProbe.h"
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
constexpr auto kHoldLimit = std::chrono::seconds(30);
constexpr auto kGraphReloadsSettle = std::chrono::seconds(1);
// The graphs' loads for the new day are counted from this long (virtual
// seconds) before midnight: a screen a walk opened loads its graphs once
// more at its first real time, which may arrive after the walk ended.
constexpr long kGraphCountFrom = 120;
constexpr auto kStep = std::chrono::milliseconds(50);
constexpr long kRssGrowthLimitKib = 1024;
constexpr size_t kTextSize = 64;
constexpr int kRequestsPerPass = 42;
// Home's supply-air display: input register 290 of the controller, in tenths.
constexpr tDAP kSupplyAir = {0, 1, 0, 40290};
constexpr const char* kHeldSupplyAir = "777";
constexpr const char* kHeldSupplyAirText = "77.7";
// What the display shows of it (the tenths are drawn apart, lowered).
constexpr const char* kHeldSupplyAirShown = "77";
// The time programmes' channel screens.
constexpr int32_t kFirstChannelScreen = 16;
constexpr int32_t kLastChannelScreen = 23;
constexpr int kMaxPopups = 4;
// Home's modal alarm popup of class N (1-3) is popup kClassPopupBase + N.
constexpr int32_t kClassPopupBase = 3;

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
    sSoakAlarms alarms;
    std::vector<std::string> failures;
    std::vector<std::pair<long, long>> rss; // virtual time, KiB
    std::vector<std::string> alarmLog;
    std::vector<std::pair<long, unsigned long>> sent; // virtual time, NumberOfMsgSent
    std::map<std::string, std::string> saved;         // board files changed
    std::vector<std::pair<long, long>> answered;      // virtual time, requests answered so far
    std::streamoff logRead = 0;                       // of the simulator's log
    int historyFound = 0;
    int graphLoads = -1; // the graph controls' loads counted from (test builds)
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

// Within 5 s the slots, the alarm status, the LEDs and the published alarm
// match the schedule.
void checkAlarms(Soak* s, const std::string& after) {
    if (!within(kCheckWithin, [&] { return soakAlarms_compare(s->alarms).empty(); })) {
        fail(s, "after " + after + ": " + soakAlarms_compare(s->alarms));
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

// The graph controls' loads so far; -1 where the build does not count them.
int graphLoads() {
#ifdef QOR_TEST_BUILD
    return qorGraph_testLoadCount();
#else
    return -1;
#endif
}

// Plays a walk script beside the schedule (no shots); false when it failed.
bool playWalk(Soak* s, const std::string& name) {
    std::vector<sWalkCommand> commands;
    const std::string script =
        std::filesystem::path(s->options.schedule).parent_path().string() + "/" + name;
    const std::string fault = walk_load(script, &commands);
    if (!fault.empty()) {
        fail(s, fault);
        return false;
    }
    sWalkRun run;
    run.root = s->board.root;
    run.source = s->options.source;
    run.build = s->options.build;
    run.lang = "soak";
    run.outDir = s->options.out + "/walks";
    run.movingValues = true;
    std::filesystem::create_directories(run.outDir);
    if (walkRunner_play(&run, commands) != 0) {
        fail(s, "the walk " + name + " failed");
        return false;
    }
    s->graphLoads = graphLoads();
    return true;
}

// Closes the alarm popups over Home (their close key in the top right
// corner), as many as there are.
void closePopups(Soak* s) {
    sWalkRun run;
    run.root = s->board.root;
    run.build = s->options.build;
    run.movingValues = true;
    const std::vector<sWalkCommand> close = {{WALK_TAP, {"434", "26"}, "closing a popup"},
                                             {WALK_SETTLE, {}, "closing a popup"}};
    for (int left = kMaxPopups; left > 0 && uiProbe.popup.load() != UIPROBE_NO_ID; --left) {
        if (walkRunner_play(&run, close) != 0) {
            fail(s, "cannot close the popups over Home");
            return;
        }
    }
}

// The box stops the UI task's loop, so updates pile up in its queue until
// it refuses them. A value on Home and an alarm change meanwhile; once the
// box is closed, both must show again (the overflow resync), and the alarm's
// popup must open over Home.
void holdBox(Soak* s, int alarmClass) {
    if (!playWalk(s, "held-box-open.walk")) {
        return;
    }
    // The kit stays locked while the box waits: the display is read after it.
    const std::string before = readVar(1, 0, 40290);
    const uint32_t overflow = uiQueueOverflow.load();
    if (!within(kHoldLimit, [&] { return uiQueueOverflow.load() > overflow; })) {
        fail(s, "the UI queue refused nothing while the help box stood open");
    }
    controlLine(s, std::string("set ir 290 ") + kHeldSupplyAir);
    if (!within(kHoldLimit, [] { return readVar(1, 0, 40290) == kHeldSupplyAirText; })) {
        fail(s, "the supply air (0,1,0,40290) does not read " + std::string(kHeldSupplyAirText));
    }
    const uint32_t refused = uiQueueOverflow.load();
    if (!soakAlarms_set(&s->alarms, alarmClass, true)) {
        fail(s, "cannot raise alarm class " + std::to_string(alarmClass));
    }
    // The queue still refuses: the alarm's updates are among the lost.
    if (!within(kCheckWithin, [&] { return uiQueueOverflow.load() > refused; })) {
        fail(s, "the UI queue took updates again while the help box stood open");
    }
    s->alarmLog.push_back(std::to_string(virtualNow(*s)) + " alarm " + std::to_string(alarmClass) +
                          " 1 (box held)");
    if (!playWalk(s, "held-box-close.walk")) {
        return;
    }
    if (before.rfind(kHeldSupplyAirShown, 0) == 0) {
        fail(s, "the supply air read " + before + " already before the box");
    }
    const auto current = [] {
        return soakScreen_displayText(kSupplyAir).find(std::string(" ") + kHeldSupplyAirShown) !=
               std::string::npos;
    };
    if (!within(kCheckWithin, current)) {
        fail(s, "Home's supply air shows \"" + soakScreen_displayText(kSupplyAir) +
                    "\" after the box, not " + kHeldSupplyAirText);
    }
    const int32_t classPopup = kClassPopupBase + alarmClass;
    if (!within(kCheckWithin, [&] { return uiProbe.popup.load() == classPopup; })) {
        fail(s, "the popup of alarm class " + std::to_string(alarmClass) +
                    " did not open over Home after the box (topmost popup " +
                    std::to_string(uiProbe.popup.load()) + ")");
    }
    checkAlarms(s, "the held box");
    closePopups(s);
    (void)playWalk(s, "held-box-leave.walk");
}

void runEntry(Soak* s, const std::vector<std::string>& w) {
    const std::string& command = w[0];
    const std::string line = std::to_string(virtualNow(*s)) + " " + command +
                             (w.size() > 1 ? " " + w[1] : "") + (w.size() > 2 ? " " + w[2] : "");
    if (command == "alarm" && w.size() == 3) {
        if (!soakAlarms_set(&s->alarms, std::atoi(w[1].c_str()), w[2] == "1")) {
            fail(s, "cannot write alarm class " + w[1]);
        }
        s->alarmLog.push_back(line);
        checkAlarms(s, line);
    } else if (command == "ack") {
        if (!soakAlarms_acknowledge(&s->alarms)) {
            fail(s, "cannot acknowledge");
        }
        s->alarmLog.push_back(line);
        checkAlarms(s, line);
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
    } else if (command == "holdbox" && w.size() == 2) {
        holdBox(s, std::atoi(w[1].c_str()));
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

// The real moment the virtual clock reaches a time.
Clock::time_point realAt(const Soak& s, long virtualTime) {
    const std::chrono::duration<double> after(static_cast<double>(virtualTime - s.options.start) /
                                              static_cast<double>(s.options.rate));
    return s.began + std::chrono::duration_cast<Clock::duration>(after);
}

// Each graph of the shown screen loads its datapoints once more for the new
// day (counted in test builds only).
void checkGraphReloads(Soak* s) {
    if (s->graphLoads < 0) {
        return;
    }
    const int graphs = soakScreen_graphCount();
    const int wanted = s->graphLoads + graphs;
    (void)within(kCheckWithin, [&] { return graphLoads() >= wanted; });
    std::this_thread::sleep_for(kGraphReloadsSettle);
    if (graphLoads() != wanted) {
        fail(s, "the new day loaded the graphs " + std::to_string(graphLoads() - s->graphLoads) +
                    " times; the screen has " + std::to_string(graphs));
    }
    s->graphLoads = graphLoads();
}

// With a channel screen open, the clock variables show the new date within
// one resynchronisation (31 s) after virtual midnight, and its graphs reload.
void checkDayChange(Soak* s, long midnight) {
    const int32_t screen = uiProbe.screen.load();
    if (screen < kFirstChannelScreen || screen > kLastChannelScreen) {
        fail(s, "screen " + std::to_string(screen) + ", no channel screen, open at midnight");
    }
    const time_t t = static_cast<time_t>(midnight);
    struct tm date {};
    gmtime_r(&t, &date);
    const std::string day = std::to_string(date.tm_mday);
    const std::string month = std::to_string(date.tm_mon + 1);
    const std::string year = std::to_string(date.tm_year - 100);
    const auto shows = [&] {
        return readVar(80, 6, 7) == day && readVar(80, 6, 8) == month && readVar(80, 6, 9) == year;
    };
    const auto deadline = realAt(*s, midnight) + kDayChangeLimit;
    while (!shows() && Clock::now() < deadline) {
        std::this_thread::sleep_for(kStep);
    }
    if (!shows()) {
        fail(s, "the date (0,80,6,7..9) reads " + readVar(80, 6, 7) + "." + readVar(80, 6, 8) +
                    "." + readVar(80, 6, 9) + ", not " + day + "." + month + "." + year);
    }
    checkGraphReloads(s);
}

// The requests the simulated controller answered so far, from its log
// ("monotonic-ms fc address count ok"), read on from where it was left.
long countAnswered(Soak* s) {
    long answered = s->answered.empty() ? 0 : s->answered.back().second;
    std::ifstream log(s->board.root + "/sim/simcontroller.log");
    log.seekg(s->logRead);
    std::string line;
    while (std::getline(log, line) && !log.eof()) {
        answered += line.size() > 3 && line.compare(line.size() - 3, 3, " ok") == 0 ? 1 : 0;
        s->logRead = log.tellg();
    }
    return answered;
}

// The master goes on polling: answers every virtual hour.
void samplePolling(Soak* s) {
    const long answered = countAnswered(s);
    if (!s->answered.empty() && answered == s->answered.back().second) {
        fail(s, "the controller answered no request in the last virtual hour");
    }
    s->answered.push_back({virtualNow(*s), answered});
}

void sampleHour(Soak* s) {
    samplePolling(s);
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
    out << "],\n  \"requests_answered\": [";
    for (size_t i = 0; i < s.answered.size(); ++i) {
        out << (i ? ", " : "") << "[" << s.answered[i].first << ", " << s.answered[i].second << "]";
    }
    out << "],\n  \"passes\": "
        << (s.answered.empty() ? 0 : s.answered.back().second / kRequestsPerPass)
        << ",\n  \"events_raised\": " << s.alarms.events.size()
        << ", \"events_found\": " << s.historyFound << ",\n  \"failures\": " << s.failures.size()
        << "\n}\n";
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
    long graphsCountedFor = -1; // the midnight whose graph loads are counted
    while ((virtualNow(*s) < end || next < entries.size()) && s->failures.empty()) {
        const long now = virtualNow(*s);
        if (nextHour % kDay == 0 && graphsCountedFor != nextHour && s->graphLoads >= 0 &&
            now >= nextHour - kGraphCountFrom && now < nextHour) {
            s->graphLoads = graphLoads();
            graphsCountedFor = nextHour;
        }
        if (next < entries.size() && entries[next].at <= now) {
            runEntry(s, entries[next++].words);
        } else if (nextHour <= now && nextHour <= end) {
            if (nextHour % kDay == 0) {
                checkDayChange(s, nextHour);
            }
            sampleHour(s);
            nextHour += kHour;
        } else if (nextOps <= now && nextOps < end) {
            (void)playWalk(s, "soak-ops.walk");
            nextOps += kHour;
        } else {
            checkPolling(s);
            std::this_thread::sleep_for(kStep * 10);
        }
    }
}

// At the end the history holds the last 50 events with their times.
void checkHistory(Soak* s) {
    const std::string difference = soakAlarms_compareHistory(s->alarms, &s->historyFound);
    if (!difference.empty()) {
        fail(s, difference);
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
    } else if (playWalk(&s, "soak-start.walk")) {
        runDay(&s, entries);
        checkHistory(&s);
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
    std::printf("panel_soak: %zu scheduled entries, %zu RSS samples, %zu events raised, %d found "
                "in the history, %zu failures; %s/soak.json\n",
                entries.size(), s.rss.size(), s.alarms.events.size(), s.historyFound,
                s.failures.size(), s.options.out.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(s.failures.empty() ? 0 : 1);
}
