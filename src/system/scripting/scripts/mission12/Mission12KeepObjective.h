#pragma once
// What mission 12's two keep-the-settlements objectives do alike: open until the defence
// phase, then kept open every step until the computer owns one of their two settlements, which
// fails them; their markers stand beside the settlements.

class CObjective;

namespace Mission12
{
struct SKeepObjective
{
    int nKind;
    int nFirstLocation;
    int nSecondLocation;
    int nFailedText;
    const char* pszFailedLog;
};

// One step of the objective; false ends its script. The markers are set once, when
// bMarkersSet is false.
bool RunKeepObjective(const SKeepObjective& objective, bool& bMarkersSet);
} // namespace Mission12
