// The main of every scenario executable.
#include "Scenario.h"

int main(int argc, char** argv) { return scenarioMain(argc, argv); }
