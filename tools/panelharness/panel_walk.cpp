// panel_walk: the scripted operator. Starts the whole panel in this process
// (the program's own start-up) on a fresh simulated board with a frozen
// calendar clock and a still simulated controller, then plays a walk script:
// touches through the touch FIFO, waits on the UI probe and the
// framebuffer, checks screens, popups, dialogs, system screens and values,
// and saves screenshots, compared with their goldens where one exists.
//
// usage: panel_walk --source DIR --build DIR --out DIR --script FILE
//                   [--lang CODE] [--part NAME] [--eeprom VARIANT] [--keep]
//                   [--fill-times FILE [--fill-quiet MS]]
//        panel_walk --coverage --source DIR --out DIR [--lang CODE]...
//
// Shots go to <out>/<lang>/<NAME>.png; what the part saw to
// <out>/<lang>/seen-<part>.txt, the texts that do not fit their window at a
// shot to <out>/<lang>/textfit-<part>.txt. A language other than "en" first plays
// lang-<code>.walk beside the script. GUIKIT_UPDATE_GOLDEN=1 writes the
// goldens (tests/e2e/golden/<lang>/) instead of comparing (tools/update-goldens).
// --fill-times (tools/bench-panel) follows every tap until the screen it
// opened is filled (fillWatch.h; the picture still for MS, default 3000) and
// appends "from-screen to-screen ms" lines to FILE; shots are then neither
// saved nor compared.

#include "fbshotCore.h"
#include "panelBoard.h"
#include "qorkernelStart.h"
#include "uiProbe.h"
#include "walkCoverage.h"
#include "walkRunner.h"
#include "walkScript.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 2024-03-06 10:15:00 UTC, a Wednesday, frozen.
constexpr const char* kWalkClock = "start=1709720100\nrate=0\n";
// The controller serves its date and time registers at the same instant, so
// that a shot shows the same date on any day the walk runs.
constexpr const char* kWalkControllerClock = "1709720100";
constexpr long kDefaultFillQuietMs = 3000;

struct Options {
    std::string source, build, out, script, part, lang = "en", eeprom = "factory";
    std::string fillTimes;
    long fillQuietMs = kDefaultFillQuietMs;
    bool keep = false;
    bool coverage = false;
    std::vector<std::string> languages;
};

bool parseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--keep" || name == "--coverage") {
            (name == "--keep" ? o->keep : o->coverage) = true;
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
        } else if (name == "--script") {
            o->script = value;
        } else if (name == "--part") {
            o->part = value;
        } else if (name == "--lang") {
            o->lang = value;
            o->languages.push_back(value);
        } else if (name == "--eeprom") {
            o->eeprom = value;
        } else if (name == "--fill-times") {
            o->fillTimes = value;
        } else if (name == "--fill-quiet") {
            o->fillQuietMs = std::strtol(value.c_str(), nullptr, 10);
        } else {
            return false;
        }
    }
    if (o->coverage) {
        return !o->out.empty() && !o->source.empty();
    }
    return !o->source.empty() && !o->build.empty() && !o->out.empty() && !o->script.empty() &&
           o->fillQuietMs > 0;
}

// Appends the run's fill times, one "from-screen to-screen ms" a line.
void writeFills(const sWalkRun& run, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "a");
    if (out == nullptr) {
        std::fprintf(stderr, "panel_walk: cannot write %s\n", path.c_str());
        return;
    }
    for (const sWalkRun::sFill& fill : run.fills) {
        std::fprintf(out, "%d %d %lld\n", fill.from, fill.to, static_cast<long long>(fill.ms));
    }
    std::fclose(out);
}

std::string partName(const Options& o) {
    if (!o.part.empty()) {
        return o.part;
    }
    return std::filesystem::path(o.script).stem().string();
}

// The commands of the run: the language switch first, then the script; a
// script that says where to switch ("language", e.g. after the first-start
// calibration) gets the switch there instead. English needs none.
std::string loadRun(const Options& o, std::vector<sWalkCommand>* commands) {
    std::vector<sWalkCommand> script;
    std::string fault = walk_load(o.script, &script);
    if (!fault.empty()) {
        return fault;
    }
    std::vector<sWalkCommand> switcher;
    if (o.lang != "en") {
        fault = walk_load(std::filesystem::path(o.script).parent_path().string() + "/lang-" +
                              o.lang + ".walk",
                          &switcher);
        if (!fault.empty()) {
            return fault;
        }
    }
    const auto placed = std::find_if(script.begin(), script.end(),
                                     [](const sWalkCommand& c) { return c.op == WALK_LANGUAGE; });
    if (placed == script.end()) {
        commands->insert(commands->end(), switcher.begin(), switcher.end());
        commands->insert(commands->end(), script.begin(), script.end());
        return "";
    }
    for (const sWalkCommand& c : script) {
        if (c.op == WALK_LANGUAGE) {
            commands->insert(commands->end(), switcher.begin(), switcher.end());
        } else {
            commands->push_back(c);
        }
    }
    return "";
}

int walk(const Options& o) {
    std::vector<sWalkCommand> commands;
    std::string fault = loadRun(o, &commands);
    if (!fault.empty()) {
        std::fprintf(stderr, "panel_walk: %s\n", fault.c_str());
        return 2;
    }
    sPanelBoardOptions boardOptions;
    boardOptions.source = o.source;
    boardOptions.eeprom = o.eeprom;
    boardOptions.clock = kWalkClock;
    boardOptions.controllerArgs = {"--static", "--seed", "1", "--clock", kWalkControllerClock};
    sPanelBoard board;
    fault = panelBoard_start(boardOptions, &board);
    if (!fault.empty()) {
        std::fprintf(stderr, "panel_walk: %s\n", fault.c_str());
        return 2;
    }
    setenv("QOR_BOARD_ROOT", board.root.c_str(), 1);
    char program[] = "qorkernel";
    char* args[] = {program, nullptr};
    const int started = qorkernel_start(1, args);
    int status = 1;
    if (started != QORKERNEL_RUNNING) {
        std::fprintf(stderr, "panel_walk: the panel did not start (%d)\n", started);
    } else {
        sWalkRun run;
        run.root = board.root;
        run.source = o.source;
        run.build = o.build;
        run.lang = o.lang;
        run.outDir = o.out + "/" + o.lang;
        run.goldenDir = o.source + "/tests/e2e/golden/" + o.lang;
        run.fillQuietMs = o.fillTimes.empty() ? 0 : o.fillQuietMs;
        std::filesystem::create_directories(run.outDir);
        status = walkRunner_play(&run, commands);
        if (!o.fillTimes.empty()) {
            writeFills(run, o.fillTimes);
        }
        walkCoverage_writeSeen(run.seen, run.outDir + "/seen-" + partName(o) + ".txt");
        walkCoverage_writeSeen(run.textOverflows, run.outDir + "/textfit-" + partName(o) + ".txt");
    }
    panelBoard_stop(&board, o.keep);
    if (o.keep) {
        std::printf("panel_walk: board tree kept in %s\n", board.root.c_str());
    }
    // The panel's tasks run for ever: end the process without unwinding them.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: panel_walk --source DIR --build DIR --out DIR --script FILE "
                     "[--lang CODE] [--part NAME] [--eeprom VARIANT] [--keep]\n"
                     "                  [--fill-times FILE [--fill-quiet MS]]\n"
                     "       panel_walk --coverage --source DIR --out DIR [--lang CODE]...\n");
        return 2;
    }
    if (options.coverage) {
        if (options.languages.empty()) {
            options.languages.push_back("en");
        }
        return walkCoverage_check(options.out, options.languages,
                                  options.source + "/tests/e2e/walk/accepted-textfit.txt");
    }
    return walk(options);
}
