#pragma once
// Simulated board trees for tests, laid out by tools/simboard (the same
// script people use), each in a fresh temporary directory.

#include <string>

// Lays out a fresh board root with the given EEPROM variant (and, when tty is
// not empty, dev/ttyS1 linked to it). The root's path, or "" on failure.
std::string testMakeBoardRoot(const std::string& eepromVariant = "factory",
                              const std::string& tty = "");

// Removes a directory tree made by testMakeBoardRoot.
void testRemoveBoardRoot(const std::string& root);

// A board root that lives as long as the object.
class TestBoardRoot {
  public:
    explicit TestBoardRoot(const std::string& eepromVariant = "factory",
                           const std::string& tty = "")
        : m_root(testMakeBoardRoot(eepromVariant, tty)) {}
    ~TestBoardRoot() { testRemoveBoardRoot(m_root); }
    TestBoardRoot(const TestBoardRoot&) = delete;
    TestBoardRoot& operator=(const TestBoardRoot&) = delete;

    const std::string& path() const { return m_root; }
    // The file of the tree that stands for the board path realPath ("/dev/watchdog").
    std::string file(const std::string& realPath) const { return m_root + realPath; }

  private:
    std::string m_root;
};
