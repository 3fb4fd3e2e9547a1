#pragma once
// The rule the three objectives of mission 03 share: the campaign objective of a kind follows
// one form, done or failed by its hero unit's death, its death or its flight, and marked on
// the form while it is neither.

class CForm;

namespace Mission03
{
struct SFormObjective
{
    int nKind;
    int nPlayer;
    int nForm;
    // The kill objectives follow the form's hero unit (done at its death, failed when the form
    // flees); the rescue follows the form (failed at its death, done when it has fled).
    bool bNeedsHero;
    const char* pszNoHero; // logged when the form has no hero unit
    int nDoneText;
    const char* pszDone;
    int nFailedText;
    const char* pszFailed;
};

// The objective becomes open; nothing without one.
void OpenFormObjective(const SFormObjective& rule);
// One step; false ends the objective's script.
bool RunFormObjective(const SFormObjective& rule);
} // namespace Mission03
