// The walk's coverage of the UI definition.

#include "walkCoverage.h"

#include "systemscreens.h"
#include "uiLoaders.h"
#include "uiProbe.h"
#include "walkScript.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Checks that the walk parts together reached what the UI definition offers and that their texts
// fit. A playing run writes its entries as text lines, one file per part; a later coverage run
// merges the files of a language and compares them with entries built from the definition.
// Matching is by whole line, so the wording built here must equal what the runner records. This
// table is the one hand-kept source: a system screen left out of it is not demanded.
const eUiProbeSystem kSystemScreens[] = {UIPROBE_CALIBRATION, UIPROBE_DEBUG,
                                         UIPROBE_CAN,         UIPROBE_LOG,
                                         UIPROBE_TOUCH_DEBUG, UIPROBE_MESSAGE_BOX};

void addDialog(std::set<std::string>* wanted, int base, const sDialog* dialog) {
    if (dialog == nullptr || dialog->numControls == nullptr) {
        return;
    }
    for (int variant = 0; variant < dialog->numDialogs; ++variant) {
        // A variant without controls is not demanded: control counts of 4, 0 and 2 ask for
        // variants 0 and 2 only.
        if (dialog->numControls[variant] > 0) {
            wanted->insert("dialog " + walk_dialogName(base) + " " + std::to_string(variant));
        }
    }
}

// Depends on the definition alone, not on a language, so one set serves the whole check.
std::set<std::string> wantedEntries() {
    std::set<std::string> wanted;
    const sQorApp* app = nullptr;
    if (loadUIDef(&app) != 0 || app == nullptr) {
        return wanted;
    }
    for (int i = 0; i < app->numOfScreens; ++i) {
        wanted.insert("screen " + std::to_string(app->screens[i].screenID));
    }
    for (int i = 0; i < app->numOfPopups; ++i) {
        wanted.insert("popup " + std::to_string(app->popups[i].popupID));
    }
    const sQorDialogs& d = app->dialogs;
    addDialog(&wanted, DLG_BASE_NUM, d.numDlgInfo);
    addDialog(&wanted, DLG_BASE_TEXT, d.textDlgInfo);
    addDialog(&wanted, DLG_BASE_TIME, d.timeDlgInfo);
    addDialog(&wanted, DLG_BASE_SELECTION, d.selectionDlgInfo);
    addDialog(&wanted, DLG_BASE_GEO, d.geoDlgInfo);
    addDialog(&wanted, DLG_BASE_EVENT_OVERVIEW, d.errorCollDlgInfo);
    addDialog(&wanted, DLG_BASE_EVENT, d.eventDlgInfo);
    addDialog(&wanted, DLG_BASE_HELP, d.helpDlgInfo);
    for (eUiProbeSystem system : kSystemScreens) {
        wanted.insert("system " + walk_systemName(system));
    }
    return wanted;
}

// Blank lines and lines starting with # are skipped and duplicates fall together. A file that
// cannot be opened gives an empty set.
std::set<std::string> linesOf(const std::string& path) {
    std::set<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            lines.insert(line);
        }
    }
    return lines;
}

// The lines of every <prefix>*.txt of dir.
std::set<std::string> linesIn(const std::string& dir, const std::string& prefix) {
    std::set<std::string> seen;
    // Iterating over a missing directory would throw. A language that was never played gives an
    // empty set instead, and its wanted entries are then reported as missing.
    if (!std::filesystem::is_directory(dir)) {
        return seen;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // True when the name does not begin with the prefix. The sets of matching files are
        // joined, so an entry counts as reached when a single part saw it.
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::set<std::string> lines = linesOf(entry.path().string());
        seen.insert(lines.begin(), lines.end());
    }
    return seen;
}

} // namespace

// Replaces the file, so playing a part again drops its earlier entries. The directory must exist
// already; entries come out sorted, as the set holds them.
void walkCoverage_writeSeen(const std::set<std::string>& seen, const std::string& path) {
    std::ofstream out(path);
    for (const std::string& entry : seen) {
        out << entry << "\n";
    }
}

// Texts that do not fit, each marked accepted or not; the count of the others.
static int checkTextFit(const std::string& out, const std::vector<std::string>& languages,
                        const std::string& acceptedPath) {
    // One accepted list serves all languages: its lines carry no language code and must equal the
    // recorded text in full.
    const std::set<std::string> accepted = linesOf(acceptedPath);
    std::ofstream report(out + "/walk-textfit.txt");
    report << "# Texts wider or taller than their window at a walk shot. Accepted ones are\n"
              "# listed in "
           << acceptedPath << ".\n";
    int refused = 0;
    for (const std::string& lang : languages) {
        for (const std::string& overflow : linesIn(out + "/" + lang, "textfit-")) {
            const bool ok = accepted.count(overflow) != 0;
            report << lang << (ok ? " accepted " : " OVERFLOW ") << overflow << "\n";
            // Accepted overflows stay visible in the report but neither reach stderr nor count
            // towards the result.
            if (!ok) {
                std::fprintf(stderr, "panel_walk: %s: text does not fit: %s\n", lang.c_str(),
                             overflow.c_str());
                ++refused;
            }
        }
    }
    return refused;
}

int walkCoverage_check(const std::string& out, const std::vector<std::string>& languages,
                       const std::string& acceptedTextFit) {
    const std::set<std::string> wanted = wantedEntries();
    std::ofstream report(out + "/walk-coverage.txt");
    report << "# What the walk parts reached, per language, against the UI definition.\n";
    // Counts per language: an entry unreached in two languages adds 2.
    int missing = 0;
    for (const std::string& lang : languages) {
        const std::set<std::string> seen = linesIn(out + "/" + lang, "seen-");
        for (const std::string& entry : wanted) {
            const bool reached = seen.count(entry) != 0;
            report << lang << " " << (reached ? "seen    " : "MISSING ") << entry << "\n";
            if (!reached) {
                std::fprintf(stderr, "panel_walk: %s: no walk part reached %s\n", lang.c_str(),
                             entry.c_str());
                ++missing;
            }
        }
    }
    // Runs even when entries are missing, so one call brings both reports up to date.
    const int overflows = checkTextFit(out, languages, acceptedTextFit);
    std::printf("panel_walk: %d missing, %d texts that do not fit; see %s/walk-coverage.txt "
                "and walk-textfit.txt\n",
                missing, overflows, out.c_str());
    // The result becomes the exit status of the coverage run: one missing entry or one unaccepted
    // overflow is enough for 1.
    return missing == 0 && overflows == 0 ? 0 : 1;
}
