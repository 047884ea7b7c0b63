#pragma once
// What the walk parts saw, merged and compared with the UI definition: every
// screen, popup and non-empty dialog variant, and the fixed list of system
// screens.

#include <set>
#include <string>
#include <vector>

// Writes the seen entries, one a line.
void walkCoverage_writeSeen(const std::set<std::string>& seen, const std::string& path);
// Merges <out>/<lang>/seen-*.txt of each language, writes
// <out>/walk-coverage.txt and returns 0 when nothing is missing, else 1.
int walkCoverage_check(const std::string& out, const std::vector<std::string>& languages);
