// Walk scripts: parsing and the names of dialogs and system screens.

#include "walkScript.h"

#include "systemscreens.h"
#include "uiProbe.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Turns a script file into a flat list of commands, and translates dialog and system names to
// their values and back. walk_load hands over to load, which reads line by line, calls itself for
// an include, and passes other lines to parseLine. parseLine finds the row in kOps, then checks
// the argument count and, through numbersWhereNeeded, the arguments themselves. Loading reports
// faults as text, with "" for success, and stops at the first one. The Runner indexes a command's
// arguments relying on the counts checked here.
struct OpSyntax {
    const char* word; // the command; "expect X" for the expectations
    eWalkOp op;
    size_t minArgs;
    size_t maxArgs;
};
// The minimum counts guard unchecked indexing: "expect var" needs 4 because its first three
// arguments and the expected value are read without a size test. Its optional fifth is the time
// limit in seconds.
const OpSyntax kOps[] = {
    {"tap", WALK_TAP, 2, 2},
    {"press", WALK_PRESS, 2, 2},
    {"release", WALK_RELEASE, 0, 0},
    {"settle", WALK_SETTLE, 0, 1},
    {"expect screen", WALK_EXPECT_SCREEN, 1, 2},
    {"expect popup", WALK_EXPECT_POPUP, 1, 2},
    {"expect dialog", WALK_EXPECT_DIALOG, 1, 2},
    {"expect system", WALK_EXPECT_SYSTEM, 1, 1},
    {"expect var", WALK_EXPECT_VAR, 4, 5},
    {"expect text", WALK_EXPECT_TEXT, 2, 3},
    {"expect writes", WALK_EXPECT_WRITES, 1, 1},
    {"set", WALK_SET, 4, 4},
    {"code", WALK_CODE, 1, 1},
    {"shot", WALK_SHOT, 1, 1},
    {"language", WALK_LANGUAGE, 0, 0},
};

struct Named {
    const char* name;
    int value;
};
const Named kDialogs[] = {
    {"numeric", DLG_BASE_NUM},
    {"text", DLG_BASE_TEXT},
    {"time", DLG_BASE_TIME},
    {"selection", DLG_BASE_SELECTION},
    {"overview", DLG_BASE_EVENT_OVERVIEW},
    {"event", DLG_BASE_EVENT},
    {"geo", DLG_BASE_GEO},
    {"help", DLG_BASE_HELP},
};
const Named kSystems[] = {
    {"none", UIPROBE_NONE},
    {"dialog", UIPROBE_DIALOG},
    {"calibration", UIPROBE_CALIBRATION},
    {"debug", UIPROBE_DEBUG},
    {"can", UIPROBE_CAN},
    {"log", UIPROBE_LOG},
    {"touchdebug", UIPROBE_TOUCH_DEBUG},
    {"messagebox", UIPROBE_MESSAGE_BOX},
};

// Returns -1 for an unknown name, which numbersWhereNeeded rejects by testing for >= 0, so a value
// in these tables must not be negative.
template <size_t N> int valueOf(const Named (&table)[N], const std::string& name) {
    for (const Named& row : table) {
        if (name == row.name) {
            return row.value;
        }
    }
    return -1;
}

// An unknown value gives "?" rather than a failure, so messages and coverage entries can still be
// built from it.
template <size_t N> std::string nameOf(const Named (&table)[N], int value) {
    for (const Named& row : table) {
        if (value == row.value) {
            return row.name;
        }
    }
    return "?";
}

// Without a slash the result is ".", so the caller can always append "/" and a name: "walks/a.txt"
// gives "walks", "a.txt" gives ".".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool isNumber(const std::string& word) {
    char* end = nullptr;
    (void)std::strtod(word.c_str(), &end);
    // strtod leaves end at the first character it did not use, so "12x" fails at the x. An empty
    // word also ends at the terminator and needs its own test.
    return !word.empty() && *end == '\0';
}

// The numeric arguments of a command are numbers.
bool numbersWhereNeeded(eWalkOp op, const std::vector<std::string>& args) {
    // Indexes args without checking their number, so parseLine must have checked the counts first.
    switch (op) {
    case WALK_TAP:
    case WALK_PRESS:
    case WALK_SETTLE:
    case WALK_EXPECT_SCREEN:
    case WALK_EXPECT_POPUP:
    case WALK_CODE:
        return std::all_of(args.begin(), args.end(), isNumber);
    case WALK_EXPECT_VAR:
        return isNumber(args[0]) && isNumber(args[1]) && isNumber(args[2]) &&
               (args.size() < 5 || isNumber(args[4]));
    case WALK_EXPECT_TEXT:
        return isNumber(args[0]) && (args.size() < 3 || isNumber(args[2]));
    case WALK_SET:
        return isNumber(args[0]) && isNumber(args[1]) && isNumber(args[2]);
    case WALK_EXPECT_DIALOG:
        return walk_dialogBase(args[0]) >= 0 && (args.size() < 2 || isNumber(args[1]));
    case WALK_EXPECT_SYSTEM:
        return walk_systemOf(args[0]) >= 0;
    default:
        return true;
    }
}

// Fills command from the words of one line; "" or why not.
std::string parseLine(const std::vector<std::string>& words, sWalkCommand* command) {
    for (const OpSyntax& syntax : kOps) {
        std::istringstream spelled(syntax.word);
        std::vector<std::string> head;
        for (std::string w; spelled >> w;) {
            head.push_back(w);
        }
        // The size test comes first because std::equal reads head.size() words. "expect var 0 7 3
        // on 5" matches a two-word head and leaves five arguments.
        if (words.size() < head.size() || !std::equal(head.begin(), head.end(), words.begin())) {
            continue;
        }
        command->op = syntax.op;
        command->args.assign(words.begin() + static_cast<long>(head.size()), words.end());
        if (command->args.size() < syntax.minArgs || command->args.size() > syntax.maxArgs) {
            return std::string("wrong number of arguments to \"") + syntax.word + "\"";
        }
        if (!numbersWhereNeeded(syntax.op, command->args)) {
            return std::string("bad argument to \"") + syntax.word + "\"";
        }
        return "";
    }
    return "unknown command \"" + words[0] + "\"";
}

// The open list holds the chain of files being read, not every file seen: a file may be included
// twice in a row, but not from within itself. After a fault, commands keeps what was parsed before
// it.
std::string load(const std::string& path, std::vector<std::string>* open,
                 std::vector<sWalkCommand>* commands) {
    if (std::find(open->begin(), open->end(), path) != open->end()) {
        return path + ": included again within itself";
    }
    std::ifstream in(path);
    if (!in) {
        return path + ": cannot read";
    }
    open->push_back(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = path + ":" + std::to_string(number);
        // A # starts a comment even inside a word; without one, find gives npos and substr keeps
        // the whole line.
        std::istringstream split(line.substr(0, line.find('#')));
        std::vector<std::string> words;
        for (std::string w; split >> w;) {
            words.push_back(w);
        }
        if (words.empty()) {
            continue;
        }
        if (words[0] == "include") {
            if (words.size() != 2) {
                return where + ": include takes one file";
            }
            std::string fault = load(directoryOf(path) + "/" + words[1], open, commands);
            if (!fault.empty()) {
                // Each level puts its own place in front, so a fault in a nested file reads like
                // "a:3: b:7: unknown command".
                return where + ": " + fault;
            }
            continue;
        }
        // WALK_SETTLE only fills the field until parseLine sets the real op; where stays with the
        // command for the Runner's failure message.
        sWalkCommand command{WALK_SETTLE, {}, where};
        std::string fault = parseLine(words, &command);
        if (!fault.empty()) {
            return where + ": " + fault;
        }
        commands->push_back(command);
    }
    open->pop_back();
    return "";
}

} // namespace

std::string walk_load(const std::string& path, std::vector<sWalkCommand>* commands) {
    std::vector<std::string> open;
    return load(path, &open, commands);
}

int walk_dialogBase(const std::string& name) { return valueOf(kDialogs, name); }
int walk_systemOf(const std::string& name) { return valueOf(kSystems, name); }
std::string walk_dialogName(int base) { return nameOf(kDialogs, base); }
std::string walk_systemName(int system) { return nameOf(kSystems, system); }

bool walk_isDoublyEncoded(const std::string& text) {
    // U+00C2 and U+00C3 are C3 82 and C3 83 in UTF-8, U+0080..U+00BF C2 80..C2 BF.
    for (size_t i = 0; i + 3 < text.size(); ++i) {
        // The cast matters where char is signed: a byte such as 0xC3 would be negative and never
        // equal the constant.
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
        // For example, U+00E4 is C3 A4; encoding those two bytes again gives C3 83 C2 A4, which
        // matches.
        if (byte(0) == 0xC3 && (byte(1) == 0x82 || byte(1) == 0x83) && byte(2) == 0xC2 &&
            byte(3) >= 0x80 && byte(3) <= 0xBF) {
            return true;
        }
    }
    return false;
}
