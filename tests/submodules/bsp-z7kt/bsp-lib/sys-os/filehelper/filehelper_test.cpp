/*
 * Tests the folder listing, sorting and removal helpers on real files in a temporary folder. The
 * listing fills fixed-size records in the order the directory returns its entries, so the tests
 * read the directory themselves to get the expected order, or sort the result before comparing.
 * Listing includes the entries "." and "..", which is why eight files make ten entries.
 */
#include "filehelper.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A temporary folder with eight files, removed with its contents afterwards.
class FileHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the path must be a writable array and
        // not a pointer to a literal.
        char path[] = "/tmp/filehelper-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(path));
        m_dir = path;
        for (const char* name :
             {"a.log", "b.txt", "c.log", "d.bin", "e.txt", "f.log.1", "g.dat", "h.cfg"}) {
            touch(name);
        }
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns.
    void touch(const std::string& name) const { std::ofstream(m_dir + "/" + name) << "x"; }
    bool exists(const std::string& name) const {
        return access((m_dir + "/" + name).c_str(), F_OK) == 0;
    }

    // The entries as the directory reads them, in that order.
    std::vector<std::string> directoryOrder() const {
        std::vector<std::string> names;
        DIR* dir = opendir(m_dir.c_str());
        while (const dirent* entry = readdir(dir)) {
            names.push_back(entry->d_name);
        }
        closedir(dir);
        return names;
    }

    // Reads just the first count records; those behind them may be uninitialised.
    static std::vector<std::string> names(const qorFile* files, uint32_t count) {
        std::vector<std::string> result;
        for (uint32_t i = 0; i < count; ++i) {
            result.push_back(files[i].name);
        }
        return result;
    }

    std::string m_dir;
};

TEST_F(FileHelperTest, ListsInDirectoryOrderUpToMax) {
    qorFile files[4];
    // Starts at a wrong value to show that the call sets the count. Reaching the maximum with
    // entries left over is not an error.
    uint32_t count = 99;
    ASSERT_EQ(0, getFilesFromFolder(m_dir.c_str(), files, 4, "", &count));
    EXPECT_EQ(4u, count);
    std::vector<std::string> order = directoryOrder();
    ASSERT_EQ(10u, order.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4), names(files, count));
    EXPECT_EQ(m_dir, files[0].path);
}

TEST_F(FileHelperTest, FiltersByContainedText) {
    qorFile files[20];
    uint32_t count = 0;
    ASSERT_EQ(0, getFilesFromFolder(m_dir.c_str(), files, 20, ".log", &count));
    std::vector<std::string> found = names(files, count);
    std::sort(found.begin(), found.end());
    // The filter matches anywhere in the name, not just at its end, so f.log.1 is found as well.
    EXPECT_EQ((std::vector<std::string>{"a.log", "c.log", "f.log.1"}), found);
}

TEST_F(FileHelperTest, NullFilterListsEveryEntry) {
    qorFile files[20];
    uint32_t count = 0;
    ASSERT_EQ(0, getFilesFromFolder(m_dir.c_str(), files, 20, nullptr, &count));
    // A null filter gives all ten entries, "." and ".." included.
    EXPECT_EQ(directoryOrder(), names(files, count));
}

TEST_F(FileHelperTest, CutsLongNamesAndPathsWithTerminator) {
    std::string longName(60, 'n');
    touch(longName);
    qorFile files[20];
    // Filling the records with a non-zero byte makes a missing terminator visible, since the name
    // would then run on into the z characters.
    memset(files, 'z', sizeof files);
    uint32_t count = 0;
    ASSERT_EQ(0, getFilesFromFolder(m_dir.c_str(), files, 20, "nnn", &count));
    ASSERT_EQ(1u, count);
    EXPECT_EQ(longName.substr(0, QORFILE_NAME_SIZE - 1), files[0].name);

    // A folder path longer than the record's field.
    std::string deep = m_dir;
    // mkdir creates one level at a time. Three levels add 3 * 101 = 303 characters to the path.
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(100, 'd');
        ASSERT_EQ(0, mkdir(deep.c_str(), 0700));
    }
    // The deepest folder is empty, but "." and ".." still provide an entry to fill the one record.
    ASSERT_EQ(0, getFilesFromFolder(deep.c_str(), files, 1, "", &count));
    EXPECT_EQ(deep.substr(0, QORFILE_PATH_SIZE - 1), files[0].path);
}

TEST_F(FileHelperTest, RefusesMissingArgumentsAndFolder) {
    qorFile files[2];
    struct sCase {
        const char* name;
        const char* folder;
        qorFile* files;
        uint32_t max;
    } cases[] = {
        {"no records", m_dir.c_str(), nullptr, 2},
        {"max 0", m_dir.c_str(), files, 0},
        {"missing folder", "/tmp/filehelper-none/none", files, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused call must also reset the count, so that a caller who ignores the result finds
        // no records to walk through.
        uint32_t count = 7;
        EXPECT_EQ(1, getFilesFromFolder(c.folder, c.files, c.max, "", &count));
        EXPECT_EQ(0u, count);
    }
}

// The second call sorts an array already in ascending order, so it must reverse it completely.
TEST(SortQorFiles, SortsByNameBothWays) {
    qorFile files[3] = {{"beta", "/x"}, {"alpha", "/x"}, {"gamma", "/x"}};
    sortQorFiles(files, 3, true);
    EXPECT_STREQ("alpha", files[0].name);
    EXPECT_STREQ("gamma", files[2].name);
    sortQorFiles(files, 3, false);
    EXPECT_STREQ("gamma", files[0].name);
    EXPECT_STREQ("beta", files[1].name);
    EXPECT_STREQ("alpha", files[2].name);
}

// removeFile takes either a record, whose path and name it joins, or a full path as a string.
// Removing the same record again returns -1 because the file is gone.
TEST_F(FileHelperTest, RemovesRecordAndNamedFile) {
    qorFile record{};
    strcpy(record.name, "b.txt");
    strcpy(record.path, m_dir.c_str());
    EXPECT_EQ(0, removeFile(record));
    EXPECT_FALSE(exists("b.txt"));
    EXPECT_EQ(-1, removeFile(record));
    EXPECT_EQ(0, removeFile((m_dir + "/g.dat").c_str()));
    EXPECT_FALSE(exists("g.dat"));
    EXPECT_TRUE(exists("a.log"));
}

} // namespace
