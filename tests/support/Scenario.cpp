/*
 * Runs one step in a fresh process and collects what it printed. scenarioRunStep starts this same
 * executable with the step option and its standard output redirected to a temporary file; there
 * scenarioMain sees the option and calls the registered function instead of the tests. Lines with
 * an equals sign in the captured text become the reported values, and a reserved key tells a step
 * that reached its end from one that stopped early.
 */
#include "Scenario.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The option that makes the executable run one step instead of the scenarios.
constexpr const char* kStepOption = "--scenario-step";
constexpr const char* kRootVariable = "QOR_BOARD_ROOT";
constexpr const char* kSelf = "/proc/self/exe";
constexpr const char* kCompleteKey = "scenario.complete";

std::map<std::string, ScenarioStepFn>& steps() {
    // Built on first use, because steps register during static initialisation of other source
    // files, whose order is unspecified. It is never deleted, so it stays valid until the process
    // ends.
    static auto* registry = new std::map<std::string, ScenarioStepFn>;
    return *registry;
}

// The environment of the step: this one with the board root replaced.
std::vector<std::string> stepEnvironment(const std::string& root) {
    std::vector<std::string> entries;
    // The '=' belongs to the compared prefix, so a variable whose name merely begins with this one
    // is kept.
    const std::string prefix = std::string(kRootVariable) + "=";
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) {
            entries.emplace_back(*entry);
        }
    }
    entries.push_back(prefix + root);
    return entries;
}

// The pointers lead into the strings' own buffers, so the strings must outlive the result and stay
// unchanged. posix_spawn finds the end of both lists by the closing null.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The "key=value" lines of a step's output.
std::map<std::string, std::string> reportedIn(const std::string& output) {
    std::map<std::string, std::string> values;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) {
            end = output.size();
        }
        std::string line = output.substr(at, end - at);
        // Splits at the first '=': "a=b=c" gives key "a" and value "b=c". A repeated key keeps its
        // last value.
        size_t equals = line.find('=');
        if (equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        at = end + 1;
    }
    return values;
}

int runStepHere(const std::string& name, const ScenarioArgs& args) {
    auto found = steps().find(name);
    if (found == steps().end()) {
        std::fprintf(stderr, "no scenario step %s\n", name.c_str());
        return 2;
    }
    found->second(args);
    std::fflush(stdout);
    // No test is running here, so GoogleTest books failed expectations in its ad hoc result.
    return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? 1 : 0;
}

} // namespace

bool scenarioRegisterStep(const char* name, ScenarioStepFn step) {
    steps()[name] = step;
    return true;
}

ScenarioRun scenarioRunStep(const std::string& root, const std::string& step,
                            const ScenarioArgs& args) {
    std::fflush(stdout);
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    if (capture == nullptr) {
        return {-1, "", {}, false};
    }
    std::vector<std::string> argStrings = {kSelf, kStepOption, step};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = stepEnvironment(root);
    std::vector<char*> argv = pointersTo(argStrings);
    std::vector<char*> envp = pointersTo(envStrings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(capture), STDOUT_FILENO);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, kSelf, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) {
        std::fclose(capture);
        return {-1, "", {}, false};
    }
    // An exit with 1 gives 1, a death by signal 11 gives -11. The capture is read only after
    // waitpid, when the step has finished writing.
    ScenarioRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status),
                    testReadWholeFile(capture),
                    {},
                    false};
    std::fclose(capture);
    run.reported = reportedIn(run.output);
    run.completed = run.reported.count(kCompleteKey) != 0;
    return run;
}

std::string scenarioBoardRoot() {
    const char* root = std::getenv(kRootVariable);
    return root != nullptr ? root : "";
}

void scenarioReport(const std::string& key, const std::string& value) {
    std::printf("%s=%s\n", key.c_str(), value.c_str());
}

void scenarioReportComplete() {
    scenarioReport(kCompleteKey, "1");
    // Flushed at once, so the mark is kept even if a signal ends the process during its teardown.
    std::fflush(stdout);
}

int scenarioMain(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has taken its own flags out of argv by now. With argc 3 the step gets an
    // empty argument list.
    if (argc >= 3 && std::strcmp(argv[1], kStepOption) == 0) {
        return runStepHere(argv[2], ScenarioArgs(argv + 3, argv + argc));
    }
    return RUN_ALL_TESTS();
}
