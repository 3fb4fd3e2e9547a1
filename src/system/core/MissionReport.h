#pragma once
// What the host program starts and reports of a mission's test battle: the battle started with
// the mission's campaign part and its human side's recorded orders, and the states of the
// mission's objectives. Plain C entries found by name, as the battle report's are.

#include "system/foundation/LibraryExport.h"

struct SObjectiveReport
{
    bool bMain = false;  // an objective of the mission description; else a side objective
    int nKind = -1;      // a side objective's kind, -1 for a main objective
    unsigned nTitle = 0; // a main objective's title text number, 0 for a side objective
    int nState = 0;      // 0 and 1 open, 2 accomplished, 3 failed
};

// Starts the test battle of the mission index (CVarandelsPublicFunctionality::RunMissionBattle);
// false when it did not start.
extern "C" VARANDELS_API bool VarandelsRunMissionBattle(int nMission);
// The main objectives first, then the side objectives; 0 without a campaign state.
extern "C" VARANDELS_API int VarandelsGetObjectiveCount();
// False for an index outside 0 to count - 1 or a null report.
extern "C" VARANDELS_API bool VarandelsGetObjective(int nIndex, SObjectiveReport* pReport);
