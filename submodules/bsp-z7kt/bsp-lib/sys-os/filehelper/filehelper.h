#pragma once

#include <cstdint>

// Room for a directory entry's name and its folder, terminator included;
// longer texts are cut.
constexpr int QORFILE_NAME_SIZE = 50;
constexpr int QORFILE_PATH_SIZE = 250;

// One entry of a directory listing: its name and the folder it was found in.
typedef struct {
    char name[QORFILE_NAME_SIZE];
    char path[QORFILE_PATH_SIZE];
} qorFile;

// Lists the entries of folder in directory order ("." and ".." included)
// into files, at most max of them; with a non-empty filter only names that
// contain it. The count goes to numberOfFoundFiles when given (0 on failure).
// 0 success; 1 when files is null, max is 0 or the folder cannot be opened.
int getFilesFromFolder(const char* folder, qorFile* files, uint32_t max, const char* filter,
                       uint32_t* numberOfFoundFiles);

// Sorts length records by name (strcmp), ascending or descending.
void sortQorFiles(qorFile* files, uint32_t length, bool ascending);
bool qorFileCmpNameLesser(const qorFile& a, const qorFile& b);
bool qorFileCmpNameGreater(const qorFile& a, const qorFile& b);

// Removes the file name; the result of remove(): 0, or -1 with errno.
int removeFile(const char* name);
// Removes the record's path + "/" + name; 0, or -1 with errno.
int removeFile(const qorFile& file);
