/*
 * Simulates a framebuffer device's ioctl calls with a text file of key=value lines. Each call
 * reads the whole file into a list of pairs; the get requests fill the kernel structures from it,
 * while the put and pan requests change the list and write the file back. The object keeps only
 * the path, so the file is the device's state and an edit from outside shows at the next call.
 * Keys unknown to this code survive a rewrite.
 */
#include "SimFbOps.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/fb.h>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tInfoLines = std::vector<std::pair<std::string, std::string>>;

// Name the simulated device reports in its fixed screen information.
constexpr const char* kSimDeviceId = "sim fb";

// Ties a key to a structure member, so that fillVar and storeVar share one list and a new row
// extends both directions.
struct sVarField {
    const char* key;
    __u32 fb_var_screeninfo::*field;
};

const sVarField kVarFields[] = {
    {"xres", &fb_var_screeninfo::xres},
    {"yres", &fb_var_screeninfo::yres},
    {"xres_virtual", &fb_var_screeninfo::xres_virtual},
    {"yres_virtual", &fb_var_screeninfo::yres_virtual},
    {"xoffset", &fb_var_screeninfo::xoffset},
    {"yoffset", &fb_var_screeninfo::yoffset},
    {"bits_per_pixel", &fb_var_screeninfo::bits_per_pixel},
};

struct sColourField {
    const char* key;
    fb_bitfield fb_var_screeninfo::*field;
};

const sColourField kColourFields[] = {
    {"red", &fb_var_screeninfo::red},
    {"green", &fb_var_screeninfo::green},
    {"blue", &fb_var_screeninfo::blue},
};

// Reads the key=value lines of the info file; false with errno set when the
// file cannot be opened.
bool readInfo(const std::string& path, tInfoLines* lines) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string_view line(buffer);
        // Strips both line-end characters, so files with CR LF endings read the same.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        // The first sign splits the line: "a=b=c" gives key "a" and value "b=c". Lines without a
        // sign are dropped and so vanish at the next rewrite.
        size_t sign = line.find('=');
        if (sign != std::string_view::npos) {
            lines->emplace_back(line.substr(0, sign), line.substr(sign + 1));
        }
    }
    std::fclose(file);
    return true;
}

// Rewrites the info file; false with errno set on failure.
bool writeInfo(const std::string& path, const tInfoLines& lines) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : lines) {
        // The print stands before "&& ok" so that later lines are still written after a failure.
        ok = std::fprintf(file, "%s=%s\n", key.c_str(), value.c_str()) > 0 && ok;
    }
    // Buffered text may reach the file only at the close, so its result counts too.
    ok = std::fclose(file) == 0 && ok;
    // Gives the caller a reason even when the failed call set none.
    if (!ok && errno == 0) {
        errno = EIO;
    }
    return ok;
}

// The result points into lines and holds only until the list changes. With a duplicate key the
// first one counts, here and in setValue.
const std::string* findValue(const tInfoLines& lines, const char* key) {
    for (const auto& line : lines) {
        if (line.first == key) {
            return &line.second;
        }
    }
    return nullptr;
}

// The number under key; 0 when the key is missing.
unsigned long infoNumber(const tInfoLines& lines, const char* key) {
    const std::string* value = findValue(lines, key);
    return value == nullptr ? 0 : std::strtoul(value->c_str(), nullptr, 10);
}

void setValue(tInfoLines* lines, const char* key, std::string value) {
    for (auto& line : *lines) {
        if (line.first == key) {
            line.second = std::move(value);
            return;
        }
    }
    lines->emplace_back(key, std::move(value));
}

void fillVar(const tInfoLines& lines, fb_var_screeninfo* var) {
    *var = fb_var_screeninfo{};
    for (const auto& field : kVarFields) {
        var->*field.field = static_cast<__u32>(infoNumber(lines, field.key));
    }
    for (const auto& colour : kColourFields) {
        const std::string* value = findValue(lines, colour.key);
        if (value != nullptr) {
            // strtoul leaves this at the first character after the offset: "11/6" gives offset 11
            // and length 6, while "11" alone leaves the length 0.
            char* slash = nullptr;
            (var->*colour.field).offset =
                static_cast<__u32>(std::strtoul(value->c_str(), &slash, 10));
            if (*slash == '/') {
                (var->*colour.field).length =
                    static_cast<__u32>(std::strtoul(slash + 1, nullptr, 10));
            }
        }
    }
}

void fillFix(const tInfoLines& lines, fb_fix_screeninfo* fix) {
    *fix = fb_fix_screeninfo{};
    // The structure was zeroed above, so copying one byte less than the size keeps the name
    // terminated.
    std::strncpy(fix->id, kSimDeviceId, sizeof fix->id - 1);
    fix->smem_start = infoNumber(lines, "smem_start");
    fix->smem_len = static_cast<__u32>(infoNumber(lines, "smem_len"));
    fix->type = static_cast<__u32>(infoNumber(lines, "type"));
    fix->line_length = static_cast<__u32>(infoNumber(lines, "line_length"));
}

void storeVar(const fb_var_screeninfo& var, tInfoLines* lines) {
    for (const auto& field : kVarFields) {
        setValue(lines, field.key, std::to_string(var.*field.field));
    }
    for (const auto& colour : kColourFields) {
        const fb_bitfield& bits = var.*colour.field;
        setValue(lines, colour.key,
                 std::to_string(bits.offset) + "/" + std::to_string(bits.length));
    }
}

// A pan changes the two offsets only; whatever else the caller's structure holds is ignored.
void storePan(const fb_var_screeninfo& var, tInfoLines* lines) {
    setValue(lines, "xoffset", std::to_string(var.xoffset));
    setValue(lines, "yoffset", std::to_string(var.yoffset));
}

} // namespace

// Plain joining with no separator added: "/tmp/sim" and "/dev/fb0" give "/tmp/sim/dev/fb0".
std::string simBoardPath(const std::string& root, const char* realPath) { return root + realPath; }

SimFbOps::SimFbOps(std::string infoPath) : m_infoPath(std::move(infoPath)) {}

int SimFbOps::ioctl(int /*fd*/, unsigned long request, void* arg) {
    tInfoLines lines;
    // Without a readable file every request fails here with the errno of fopen, even an unknown
    // one.
    if (!readInfo(m_infoPath, &lines)) {
        return -1;
    }
    switch (request) {
    case FBIOGET_VSCREENINFO:
        fillVar(lines, static_cast<fb_var_screeninfo*>(arg));
        return 0;
    case FBIOGET_FSCREENINFO:
        fillFix(lines, static_cast<fb_fix_screeninfo*>(arg));
        return 0;
    case FBIOPAN_DISPLAY:
        storePan(*static_cast<const fb_var_screeninfo*>(arg), &lines);
        return writeInfo(m_infoPath, lines) ? 0 : -1;
    case FBIOPUT_VSCREENINFO:
        storeVar(*static_cast<const fb_var_screeninfo*>(arg), &lines);
        return writeInfo(m_infoPath, lines) ? 0 : -1;
    default:
        // The errno Linux uses for a request that a device does not support.
        errno = ENOTTY;
        return -1;
    }
}
