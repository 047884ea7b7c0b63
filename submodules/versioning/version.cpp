#include "version.h"

#include "qorRevision.h" // written by the build: QOR_REVISION, the checkout's commit

#include <cstdio>

const int QORSW_revisionnr = 61;
const char QORSW_revision[] = QOR_REVISION "-Trevask_Helvane5_Application";
const char QORSW_rev[] = QOR_REVISION;
const uint8_t QORSW_major = 0;
const uint8_t QORSW_minor = 0;
const uint16_t QORSW_patch = 0;
const char QORSW_semver[] = "0.0.0";

namespace {

const char kBuildDate[] = __DATE__;

// Load-time constructor: the banner comes before main. Standard output is
// switched to line buffering first, so that every diagnostic line of the
// panel appears at once, also when the output goes to a pipe or a log.
__attribute__((constructor)) void printBannerAtLoad() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QORSW_PrintVersion();
}

} // namespace

void QORSW_PrintVersion(void) {
    std::printf("Loaded QORSW\n-version %s\n-revision %s %d\n", QORSW_semver, QORSW_revision,
                QORSW_revisionnr);
}

unsigned QORSW_GetRevisionNr(void) { return static_cast<unsigned>(QORSW_revisionnr); }

const char* QORSW_GetRevision(void) { return QORSW_revision; }

const char* QORSW_GetRevisionNoBranch(void) { return QORSW_rev; }

void QORSW_GetVersion(unsigned* major, unsigned* minor, unsigned* patch) {
    if (major != nullptr) {
        *major = QORSW_major;
    }
    if (minor != nullptr) {
        *minor = QORSW_minor;
    }
    if (patch != nullptr) {
        *patch = QORSW_patch;
    }
}

const char* QORSW_GetVersionStr(void) { return QORSW_semver; }

const char* QORSW_GetBuildDateStr(void) { return kBuildDate; }
