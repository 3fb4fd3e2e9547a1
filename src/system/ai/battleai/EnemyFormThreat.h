#pragma once
// SEnemyFormThreat: one enemy form of a fight as the melee and shooting choices see it: how
// much it threatens, who is the best form to send against it in the current pass and who is
// already ordered against it. It lives only during one step of a fight.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

class CForm;

struct SEnemyFormThreat
{
    CForm* pEnemyForm = nullptr; // null in a result that found no target
    float fThreat = 0.0f;
    CForm* pBestAttacker = nullptr;
    float fBestEffectiveness = 0.0f;
    AArray<CForm*> aAttackers;
    bool bDangerous = false;

    // The record for the log; empty without an enemy form.
    CString GetText() const;
};
