#pragma once
// Reads and edits the key=value framebuffer info file of a simulated board.

#include <fstream>
#include <sstream>
#include <string>

inline std::string fbInfoText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the value of key, keeping every other line.
inline void fbInfoSet(const std::string& path, const std::string& key, const std::string& value) {
    std::istringstream in(fbInfoText(path));
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size() + 1, key + "=") == 0) {
            line = key + "=" + value;
        }
        out += line + "\n";
    }
    std::ofstream(path) << out;
}
