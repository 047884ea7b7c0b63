/*
 * Lists a folder into fixed-size records, sorts such records by name and removes files by name or
 * by record. A record from getFilesFromFolder carries both folder and name, so it can go straight
 * to sortQorFiles or removeFile.
 */
#include "filehelper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>

namespace {

// Joined path of a record: path, "/", name and the terminator.
constexpr size_t kJoinedPathSize = 301;

// Copies at most size - 1 bytes of text and always terminates: directory
// entries are outside input and may be longer than the record's fields.
void copyBounded(char* dest, size_t size, const char* text) {
    // Looks at no more than size - 1 bytes, which leaves room for the terminator: a 50-byte name
    // field takes 49. A size of 0 would wrap around and is not allowed.
    size_t len = strnlen(text, size - 1);
    std::memcpy(dest, text, len);
    dest[len] = '\0';
}

bool passesFilter(const char* name, const char* filter) {
    // A null or empty filter lets every name through; otherwise it is a case-sensitive substring,
    // not a pattern.
    return filter == nullptr || filter[0] == '\0' || std::strstr(name, filter) != nullptr;
}

} // namespace

int getFilesFromFolder(const char* folder, qorFile* files, uint32_t max, const char* filter,
                       uint32_t* numberOfFoundFiles) {
    uint32_t found = 0;
    DIR* dir = nullptr;
    if (files != nullptr && max != 0 && folder != nullptr) {
        dir = opendir(folder);
    }
    if (dir == nullptr) {
        if (numberOfFoundFiles != nullptr) {
            *numberOfFoundFiles = 0;
        }
        return 1;
    }
    // Names that fail the filter do not use up a record, so max limits the matches and not the
    // entries looked at.
    while (found < max) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr) {
            break;
        }
        if (!passesFilter(entry->d_name, filter)) {
            continue;
        }
        copyBounded(files[found].name, sizeof files[found].name, entry->d_name);
        copyBounded(files[found].path, sizeof files[found].path, folder);
        ++found;
    }
    closedir(dir);
    if (numberOfFoundFiles != nullptr) {
        *numberOfFoundFiles = found;
    }
    return 0;
}

// Strictly less, as std::sort requires: equal names give false in both directions.
bool qorFileCmpNameLesser(const qorFile& a, const qorFile& b) {
    return std::strcmp(a.name, b.name) < 0;
}

bool qorFileCmpNameGreater(const qorFile& a, const qorFile& b) {
    return std::strcmp(a.name, b.name) > 0;
}

void sortQorFiles(qorFile* files, uint32_t length, bool ascending) {
    if (files == nullptr) {
        return;
    }
    std::sort(files, files + length, ascending ? qorFileCmpNameLesser : qorFileCmpNameGreater);
}

int removeFile(const char* name) { return std::remove(name); }

int removeFile(const qorFile& file) {
    char joined[kJoinedPathSize];
    // The precisions bound both fields: 249 + 1 + 49 characters and the terminator make 300, which
    // fits the buffer.
    std::snprintf(joined, sizeof joined, "%.*s/%.*s", QORFILE_PATH_SIZE - 1, file.path,
                  QORFILE_NAME_SIZE - 1, file.name);
    return std::remove(joined);
}
