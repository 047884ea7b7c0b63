/*
 * Splits text into lines and reports each key=value pair to a callback. Both entry points compile
 * the pattern once per call, then feed parseLine, one from fgets and the other from strtok_r on a
 * private copy. The handler runs synchronously.
 */
#include "iniparser.h"

#include <cstdlib>
#include <cstring>
#include <regex.h>
#include <string>

namespace {

// The first group is greedy, so the key runs up to the last "=".
constexpr const char* kLinePattern = "^(.*)=(.*)$";
// Includes the terminating NUL, so fgets delivers at most 1023 characters at a time.
constexpr size_t kLineBufferSize = 1024;
constexpr size_t kGroups = 3; // the whole match, key, value

// The compiled line pattern, freed when the parse ends.
class LinePattern {
  public:
    LinePattern() : m_ok(regcomp(&m_regex, kLinePattern, REG_EXTENDED) == 0) {}
    ~LinePattern() {
        if (m_ok) {
            regfree(&m_regex);
        }
    }
    // A copy would free the same compiled pattern twice.
    LinePattern(const LinePattern&) = delete;
    LinePattern& operator=(const LinePattern&) = delete;

    bool ok() const { return m_ok; }

    // Removes a trailing newline and hands a key=value line to the handler.
    void parseLine(char* line, ini_handler handler, void* user) const {
        size_t len = std::strlen(line);
        if (len == 0) {
            return;
        }
        // Needed for fgets, which keeps the newline; strtok_r has already removed it.
        if (line[len - 1] == '\n') {
            line[len - 1] = '\0';
        }
        regmatch_t groups[kGroups];
        if (regexec(&m_regex, line, kGroups, groups, 0) != 0) {
            return;
        }
        // For "a=b=c" the key is "a=b" and the value "c". Both strings die on return, so the
        // handler must copy what it keeps.
        std::string key(line + groups[1].rm_so, line + groups[1].rm_eo);
        std::string value(line + groups[2].rm_so, line + groups[2].rm_eo);
        if (handler != nullptr) {
            handler(user, key.c_str(), value.c_str());
        }
    }

  private:
    regex_t m_regex;
    bool m_ok;
};

} // namespace

int ini_parse_file(FILE* file, ini_handler handler, void* user) {
    LinePattern pattern;
    if (!pattern.ok() || file == nullptr) {
        return -1;
    }
    char line[kLineBufferSize];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        pattern.parseLine(line, handler, user);
    }
    return 0;
}

int ini_parse_str(const char* data, ini_handler handler, void* user) {
    LinePattern pattern;
    if (!pattern.ok() || data == nullptr) {
        return -1;
    }
    // strtok_r overwrites separators, and the caller's text is const.
    char* copy = strdup(data);
    if (copy == nullptr) {
        return -1;
    }
    char* save = nullptr;
    for (char* line = strtok_r(copy, "\n", &save); line != nullptr;
         line = strtok_r(nullptr, "\n", &save)) {
        pattern.parseLine(line, handler, user);
    }
    std::free(copy);
    return 0;
}
