#pragma once
// Scenarios: tests whose starts of the panel each run in a process of their
// own. The board and the variable manager keep module globals, so a start
// (storage, persistence) gets a fresh process, and a restart is a new
// process on the same board root.
//
// A scenario executable (qor_add_scenarios) links this runner's main. Its
// GoogleTest cases are the named scenarios, each registered as a ctest entry
// and each making its own board root; its steps (QOR_SCENARIO_STEP) are the
// code one process runs. scenarioRunStep starts the executable again with the
// step's name and QOR_BOARD_ROOT set to the root.

#include <map>
#include <string>
#include <vector>

using ScenarioArgs = std::vector<std::string>;
using ScenarioStepFn = void (*)(const ScenarioArgs& args);

// Registers a step (at static initialisation). Always true.
bool scenarioRegisterStep(const char* name, ScenarioStepFn step);

// Defines and registers a step: QOR_SCENARIO_STEP(restart) { ... args ... }.
#define QOR_SCENARIO_STEP(name)                                                                    \
    void scenarioStep_##name(const ScenarioArgs& args);                                            \
    const bool scenarioStepRegistered_##name = scenarioRegisterStep(#name, scenarioStep_##name);   \
    void scenarioStep_##name([[maybe_unused]] const ScenarioArgs& args)

struct ScenarioRun {
    int status;         // exit status, or -signal when a signal ended the process
    std::string output; // what the step wrote to standard output
    // Values the step reported (scenarioReport), by key.
    std::map<std::string, std::string> reported;
    // True when the step reached its end (scenarioReportComplete).
    bool completed;
};

// Runs the named step in a new process of this executable, with
// QOR_BOARD_ROOT set to root. A step whose GoogleTest expectations failed
// ends with status 1.
ScenarioRun scenarioRunStep(const std::string& root, const std::string& step,
                            const ScenarioArgs& args = {});

// Step side: the board root the step runs on.
std::string scenarioBoardRoot();
// Step side: reports one value to the scenario ("key=value" on a line of its
// own; keys and values hold no '=' or line break).
void scenarioReport(const std::string& key, const std::string& value);
// Step side: reports that the step ran to its end.
void scenarioReportComplete();

// The entry of a scenario executable: runs the step named on the command
// line, or else the scenarios.
int scenarioMain(int argc, char** argv);
