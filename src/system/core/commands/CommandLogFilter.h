#pragma once
// CommandLogFilter: decides which command items the command log shows. One filter per process,
// empty when first used, so the log shows nothing until a debugging aid names the forms or
// armies to follow or switches everything on.

#include "system/foundation/stream/AArray.h"

#include <utility>

class CCommandItem;

class CommandLogFilter
{
public:
    static CommandLogFilter& GetInstance();

    // In order: no player, never; log-all, always; then the source form's pair, the source
    // army's pair, or for a multi-form move any target form's pair.
    bool Passes(const CCommandItem& item) const;

    // Debugging aids that fill the filter; nothing in the game calls them.
    void AddForm(int nPlayer, int nForm) { m_aForms.Add({nPlayer, nForm}); }
    void AddArmy(int nPlayer, int nArmy) { m_aArmies.Add({nPlayer, nArmy}); }
    void SetLogAll(bool bLogAll) { m_bLogAll = bLogAll; }
    void Clear();

private:
    CommandLogFilter() = default;

    bool HasForm(int nPlayer, int nForm) const { return m_aForms.Contains({nPlayer, nForm}); }

    AArray<std::pair<int, int>> m_aForms;   // (player index, form index)
    AArray<std::pair<int, int>> m_aArmies;  // (player index, army index)
    bool m_bLogAll = false;
};
