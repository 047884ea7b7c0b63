#pragma once
// A simulated board for one harness run: a temporary board tree from
// tools/simboard, a socat pseudo-terminal pair as its serial line and
// tools/simcontroller on the far end. Every process started here is ended
// by its process id.

#include <string>
#include <sys/types.h>
#include <vector>

struct sPanelBoardOptions {
    std::string source;                      // the source tree (tools/)
    std::string eeprom = "factory";          // a tools/simboard EEPROM variant
    std::string clock;                       // sim/clock lines ("start=..\nrate=..\n"), "" none
    std::vector<std::string> controllerArgs; // beyond --port and --log
};

struct sPanelBoard {
    std::string root;
    std::vector<pid_t> pids;
};

// Lays out the tree and starts the helpers; "" on success, else what failed
// (whatever was started is ended again).
std::string panelBoard_start(const sPanelBoardOptions& options, sPanelBoard* board);
// Ends every helper (SIGTERM, then waits) and removes the tree unless keep.
void panelBoard_stop(sPanelBoard* board, bool keep);
