#pragma once
// Version of the panel software: constants, queries and the banner that the
// program prints before main.

#include <cstdint>

// Revision number of the software.
extern const int QORSW_revisionnr;
// Full revision text (commit and branch).
extern const char QORSW_revision[];
// Revision without the branch: the short commit hash of the checkout the
// program was built from, "-dirty" appended for a modified tree, "unknown"
// when built outside a git checkout.
extern const char QORSW_rev[];
extern const uint8_t QORSW_major;
extern const uint8_t QORSW_minor;
extern const uint16_t QORSW_patch;
// "major.minor.patch".
extern const char QORSW_semver[];

// Prints the version banner to standard output. Runs once by itself before
// main.
void QORSW_PrintVersion(void);

unsigned QORSW_GetRevisionNr(void);
const char* QORSW_GetRevision(void);
const char* QORSW_GetRevisionNoBranch(void);
// Stores major, minor and patch through each pointer that is not null.
void QORSW_GetVersion(unsigned* major, unsigned* minor, unsigned* patch);
const char* QORSW_GetVersionStr(void);
// The compiler's date of the build ("Jan 18 2023").
const char* QORSW_GetBuildDateStr(void);
