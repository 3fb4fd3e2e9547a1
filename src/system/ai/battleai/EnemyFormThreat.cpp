/*
 * Turns a threat record into one line of log text, leaving out the best attacker's fields while
 * none has been chosen.
 */
#include "system/ai/battleai/EnemyFormThreat.h"

#include "system/forces/forms/Form.h"

CString SEnemyFormThreat::GetText() const
{
    if (!pEnemyForm)
        return CString();
    CString sAttackers("Attackers: ");
    for (const CForm* pAttacker : aAttackers)
    {
        CString sId;
        // A null entry is still listed, as -1, so the line shows as many numbers as the list has
        // entries.
        sId.Format("%d ", pAttacker ? pAttacker->GetIndex() : -1);
        sAttackers += sId;
    }
    CString sText;
    if (pBestAttacker)
        sText.Format("EnemyForm: %d  Threat: %4.2f  BestAttacker: %d  BestEffectivity: %4.2f %s", pEnemyForm->GetIndex(),
                     static_cast<double>(fThreat), pBestAttacker->GetIndex(), static_cast<double>(fBestEffectiveness),
                     sAttackers.GetString());
    else
        sText.Format("EnemyForm: %d  Threat: %4.2f %s", pEnemyForm->GetIndex(), static_cast<double>(fThreat),
                     sAttackers.GetString());
    return sText;
}
