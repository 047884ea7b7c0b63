#pragma once
// A mark at the current end of a file, for simulated sysfs attributes:
// they are plain files there, so every write appends, and a test compares
// only what an action appended after its mark.

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

class FileMark {
  public:
    explicit FileMark(std::string path) : m_path(std::move(path)), m_size(sizeOf(m_path)) {}

    // The bytes appended since the mark.
    std::string appended() const {
        std::ifstream in(m_path, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.size() > m_size ? all.substr(m_size) : std::string();
    }

  private:
    static size_t sizeOf(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    }

    std::string m_path;
    size_t m_size;
};
