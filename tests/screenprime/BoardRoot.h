/*
 * Builds a directory under /tmp with a zero-filled dev/fb0 and a key=value sim/fb0.info, and
 * deletes the tree in the destructor. The info file is read whole by info and rewritten by setInfo
 * without any cached copy, so a change made by a program under test shows in the next info call.
 */
#pragma once

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A temporary simulated board holding the framebuffer file and its info file.
// Removed with everything below it when the fixture ends.
class BoardRoot {
  public:
    BoardRoot() {
        // mkdtemp replaces the X characters in place, so the template must be a writable array.
        char path[] = "/tmp/screenprime-root-XXXXXX";
        EXPECT_NE(nullptr, mkdtemp(path));
        m_root = path;
        mkdir((m_root + "/dev").c_str(), 0755);
        mkdir((m_root + "/sim").c_str(), 0755);
        std::ofstream(m_root + "/dev/fb0", std::ios::binary) << std::string(kFbBytes, '\0');
        std::ofstream(m_root + "/sim/fb0.info") << kInfo;
    }
    ~BoardRoot() { std::system(("rm -rf '" + m_root + "'").c_str()); }
    // A copy would remove the same directory a second time.
    BoardRoot(const BoardRoot&) = delete;
    BoardRoot& operator=(const BoardRoot&) = delete;

    const std::string& path() const { return m_root; }
    std::string infoPath() const { return m_root + "/sim/fb0.info"; }

    std::string info() const {
        std::ifstream in(infoPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Replaces the value of one key of the info file.
    void setInfo(const std::string& key, const std::string& value) const {
        std::istringstream in(info());
        std::string out;
        std::string line;
        while (std::getline(in, line)) {
            // The = is part of the comparison, so xres does not match xres_virtual=480; an absent
            // key changes nothing.
            if (line.compare(0, key.size() + 1, key + "=") == 0) {
                line = key + "=" + value;
            }
            out += line + "\n";
        }
        std::ofstream(infoPath()) << out;
    }

  private:
    // Two pages of 480x272 pixels with 2 bytes each: 522240, equal to smem_len below.
    static constexpr size_t kFbBytes = 480 * 272 * 2 * 2;
    static constexpr const char* kInfo =
        "xres=480\nyres=272\nxres_virtual=480\nyres_virtual=544\n"
        "xoffset=0\nyoffset=0\nbits_per_pixel=16\nline_length=960\n"
        "type=0\nsmem_start=0\nsmem_len=522240\nred=11/5\n"
        "green=5/6\nblue=0/5\n";
    std::string m_root;
};
