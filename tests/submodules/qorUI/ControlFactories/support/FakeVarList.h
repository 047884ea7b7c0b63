#pragma once
// Stand-ins for the list controls' services: the VM helper's active variable
// list and frame hotlinks over a table the test fills, and a list source that
// records its config calls and lets the test drive the list box's callbacks
// (resetFakes puts both in place).

#include "listSources.h"
#include "vmInterface.h"

#include <string>
#include <vector>

struct FakeVarList {
    bool exists = false;             // vmh_getNumActiveVars: -1 while false
    std::vector<tDAP> vars;          // the active variables
    std::vector<std::string> frames; // "+f" added, "-f" removed, in order
    int initCalls = 0;
    int atOnceCalls = 0; // of initCalls, the requests to build at once
    int removeCalls = 0;
    uint16_t lastDgID = 0;
    tDAP lastFunction{}; // first DAP of the last requested source
    int lastWidgetID = 0;

    // Adds minus removes of frame f.
    int held(int frame) const;
};

FakeVarList& fakeVarList();

struct FakeSource {
    std::vector<std::string> texts; // an entry "!" fails getText
    int selection = 0;              // answered by config 11
    bool selectionFails = false;
    std::vector<int> configs;   // parameters in call order; -1 marks init
    std::vector<int> published; // arguments of config 12
    sCallbacks callbacks{};
    int removes = 0;
};

FakeSource& fakeSource();
void resetFakes();
