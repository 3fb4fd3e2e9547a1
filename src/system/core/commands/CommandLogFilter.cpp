/*
 * Tests a command's player, source form, source army and, for a multi-form move, its target forms
 * against lists of index pairs kept in one shared object.
 */
#include "system/core/commands/CommandLogFilter.h"

#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"

CommandLogFilter& CommandLogFilter::GetInstance()
{
    static CommandLogFilter filter;
    return filter;
}

bool CommandLogFilter::Passes(const CCommandItem& item) const
{
    if (!item.pPlayer)
        return false;
    if (m_bLogAll)
        return true;
    // Form and army indexes are looked up together with the player's, so form 3 of player 0 does
    // not match form 3 of player 1.
    const int nPlayer = item.pPlayer->GetIndex();
    if (item.pSourceForm && HasForm(nPlayer, item.pSourceForm->GetIndex()))
        return true;
    if (item.pSourceArmy && m_aArmies.Contains({nPlayer, item.pSourceArmy->GetIndex()}))
        return true;
    if (item.cmdType == CT_MULTIFORMMOVE)
        for (const CForm* pForm : item.aTargetForms)
            if (pForm && HasForm(nPlayer, pForm->GetIndex()))
                return true;
    return false;
}

void CommandLogFilter::Clear()
{
    m_aForms.RemoveAll();
    m_aArmies.RemoveAll();
    m_bLogAll = false;
}
