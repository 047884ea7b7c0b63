#pragma once
// What the walk parts saw, merged and compared with the UI definition: every
// screen, popup and non-empty dialog variant, and the fixed list of system
// screens.

#include <set>
#include <string>
#include <vector>

// Writes the seen entries, one a line.
void walkCoverage_writeSeen(const std::set<std::string>& seen, const std::string& path);
// Merges <out>/<lang>/seen-*.txt of each language into
// <out>/walk-coverage.txt and <out>/<lang>/textfit-*.txt into
// <out>/walk-textfit.txt; returns 0 when nothing is missing and every text
// that does not fit is listed in the accepted file (one entry a line, as the
// list writes it after the language), else 1.
int walkCoverage_check(const std::string& out, const std::vector<std::string>& languages,
                       const std::string& acceptedTextFit);
