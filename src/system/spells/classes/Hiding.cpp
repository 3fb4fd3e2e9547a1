/*
 * Keeps a form hidden until a living enemy form comes within range, and hides it again once none
 * is left there. Update decides this periodically and records it in m_bHidden, which OnEvent reads
 * to cut the sight factor to zero. FLAG_HIDING_ALLOWED on the form follows the same changes,
 * except that it is not cleared for forms of the local player.
 */
#include "system/spells/classes/Hiding.h"

#include "system/core/Core.h"
#include "system/spells/SpellConstants.h"
#include "system/spells/classes/SpellHelpers.h"

CSPELL_Hiding::CSPELL_Hiding()
{
    m_sName = "Hiding";
    m_nId = 261;
    m_nActivationKind = MAGIC_PERIODIC_WITH_EVENTS;
    m_nTargetType = 4;
    m_nPeriod = SpellConstUInt(SPELL_HIDING_INVISIBILITY_REFRESH_TIME_IN_MILLISEC);
    m_bActive = false;
}

void CSPELL_Hiding::Serialize(CSLBuffer& buffer)
{
    // The base data goes first both when storing and when loading, so the flag keeps its place in
    // the stream.
    CMagic::Serialize(buffer);
    GuardSerialize("Hiding", "CSPELL_Hiding::Serialize",
                   [&]
                   {
                       // Saves older than VERSION_HIDDEN_FLAG hold no flag, so nothing is read and
                       // m_bHidden keeps its value; a read there would take data that belongs to
                       // something else. With no core object the current save version is assumed.
                       // A failed read throws the line number as an int.
                       if (buffer.IsStoring())
                           buffer.PutBool(m_bHidden);
                       else if ((gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION) >=
                                    VERSION_HIDDEN_FLAG &&
                                !buffer.GetBool(m_bHidden))
                           throw static_cast<int>(__LINE__);
                   });
}

bool CSPELL_Hiding::Activate(void* pOwner, void*)
{
    CForm* pForm = static_cast<CForm*>(pOwner);
    if (pForm && !IsLocalPlayersForm(pForm))
        pForm->SetFlag(FLAG_HIDING_ALLOWED, false);
    // The form counts as hidden from the start, until an Update finds an enemy near.
    m_bHidden = true;
    return true;
}

bool CSPELL_Hiding::Update()
{
    CForm* pForm = OwnerForm(*this);
    const CPlayer* pPlayer = pForm ? pForm->GetPlayer() : nullptr;
    // With no form or no player there are no enemies to search, and the hidden state stays as it
    // is.
    if (!pPlayer)
        return true;
    const float flRange = SpellConstFloat(SPELL_HIDING_INVISIBILITY_RANGE);
    for (int e = 0; e < pPlayer->GetEnemyCount(); ++e)
    {
        const CPlayer* pEnemy = pPlayer->GetEnemy(e);
        for (int f = 0; pEnemy && f < pEnemy->GetFormCount(); ++f)
        {
            CForm* pOther = pEnemy->GetForm(f);
            // An enemy at exactly the range still counts as near, since only a greater distance is
            // skipped.
            if (!pOther || pOther->IsDead() || pForm->GetDistanceToForm(pOther) > flRange)
                continue;
            // The flag is set only when the state changes. One near enemy is enough, so the search
            // ends here.
            if (m_bHidden)
            {
                pForm->SetFlag(FLAG_HIDING_ALLOWED, true);
                m_bHidden = false;
            }
            return true;
        }
    }
    // Reached only when no living enemy form is in range.
    if (!m_bHidden && !IsLocalPlayersForm(pForm))
        pForm->SetFlag(FLAG_HIDING_ALLOWED, false);
    m_bHidden = true;
    return true;
}

bool CSPELL_Hiding::AffectsForm(CForm* pForm)
{
    return pForm && pForm == OwnerForm(*this);
}

bool CSPELL_Hiding::IsLocalPlayersForm(const CForm* pForm)
{
    // Without a core object no form counts as local.
    return gpCore && pForm->GetPlayer() == gpCore->GetLocalPlayer();
}

void CSPELL_Hiding::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (pObject && pOut1 && nCode == MAGIC_EVENT_SIGHT_FACTOR && m_bHidden && AffectsForm(static_cast<CForm*>(pObject)))
        *static_cast<float*>(pOut1) = 0.0f;
}
