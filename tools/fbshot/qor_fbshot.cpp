// qor_fbshot: the operator's view of the simulated board's framebuffer as a PNG.
//
// usage: qor_fbshot --root DIR --out FILE [--orientation N]
//
// Maps <root>/dev/fb0 as the panel does (geometry from <root>/sim/fb0.info),
// reads every logical pixel back through the kit's driver of that depth and
// orientation (default 2, as the panel mounts its display) and writes the
// picture with the kit's PNG writer. Exits 1 with a message on a missing or
// inconsistent file.

#include "GUI.h"
#include "display.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// The panel's display is mounted upside down.
constexpr int kDefaultOrientation = 2;
constexpr int kOrientations = 4;
constexpr size_t kInfoLineSize = 128;
constexpr int kBitsPerByte = 8;

struct Options {
    std::string root;
    std::string out;
    int orientation = kDefaultOrientation;
};

struct FbInfo {
    long xres = -1, yres = -1, bitsPerPixel = -1, lineLength = -1, smemLen = -1;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "qor_fbshot: %s\n", message.c_str());
    return 1;
}

bool parseOrientation(const char* text, int* orientation) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value >= kOrientations) {
        return false;
    }
    *orientation = static_cast<int>(value);
    return true;
}

bool parseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) {
            return false;
        }
        std::string name = argv[i];
        if (name == "--root") {
            options->root = argv[i + 1];
        } else if (name == "--out") {
            options->out = argv[i + 1];
        } else if (name != "--orientation" ||
                   !parseOrientation(argv[i + 1], &options->orientation)) {
            return false;
        }
    }
    return !options->root.empty() && !options->out.empty();
}

void readInfoLine(const char* line, FbInfo* info) {
    struct Key {
        const char* name;
        long* value;
    };
    const Key keys[] = {{"xres", &info->xres},
                        {"yres", &info->yres},
                        {"bits_per_pixel", &info->bitsPerPixel},
                        {"line_length", &info->lineLength},
                        {"smem_len", &info->smemLen}};
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr) {
        return;
    }
    std::string name(line, static_cast<size_t>(equals - line));
    for (const Key& key : keys) {
        if (name == key.name) {
            char* end = nullptr;
            long value = std::strtol(equals + 1, &end, 0);
            *key.value = end != equals + 1 ? value : -1;
        }
    }
}

bool readInfo(const std::string& path, FbInfo* info) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    char line[kInfoLineSize];
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        readInfoLine(line, info);
    }
    std::fclose(file);
    return true;
}

// "" when the framebuffer file and its geometry agree, else why not.
std::string checkGeometry(const FbInfo& info, long long fileSize) {
    if (info.xres <= 0 || info.yres <= 0 || info.lineLength <= 0 || info.smemLen <= 0) {
        return "sim/fb0.info lacks the resolution, line length or memory size";
    }
    if (info.bitsPerPixel != 8 && info.bitsPerPixel != 16 && info.bitsPerPixel != 24 &&
        info.bitsPerPixel != 32) {
        return "sim/fb0.info gives an unsupported depth";
    }
    if (info.lineLength != info.xres * info.bitsPerPixel / kBitsPerByte) {
        return "sim/fb0.info: the line length does not match the width";
    }
    if (info.smemLen < info.lineLength * info.yres || fileSize < info.smemLen) {
        return "dev/fb0 is smaller than its geometry";
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        return fail("usage: qor_fbshot --root DIR --out FILE [--orientation 0..3]");
    }
    std::string framebuffer = options.root + "/dev/fb0";
    std::string infoPath = options.root + "/sim/fb0.info";
    struct stat fileInfo {};
    if (stat(framebuffer.c_str(), &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode)) {
        return fail(framebuffer + " missing");
    }
    FbInfo info;
    if (!readInfo(infoPath, &info)) {
        return fail(infoPath + " missing");
    }
    std::string problem = checkGeometry(info, static_cast<long long>(fileInfo.st_size));
    if (!problem.empty()) {
        return fail(problem);
    }
    // The display module maps the board's framebuffer under the board root.
    setenv("QOR_BOARD_ROOT", options.root.c_str(), 1);
    if (DISP_Init() != 0) {
        return fail("cannot map " + framebuffer);
    }
    int32_t orientation = options.orientation;
    (void)DISP_Ioctl(DISP_SET_ORIENTATION, &orientation);
    GUI_Init();
    if (GUI_PNG_WriteScreen(options.out.c_str()) != 0) {
        return fail("cannot write " + options.out +
                    " (no kit driver for this depth and orientation?)");
    }
    return 0;
}
