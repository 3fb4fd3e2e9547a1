/*
 * Raises the maximum vigour of the forms of the caster's player at activation and then adds vigour
 * to them. The bonus is written straight into the forms, so there is no event handler here; Update
 * does no work.
 */
#include "system/spells/classes/FamousLeader.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_FamousLeader::CSPELL_FamousLeader()
{
    m_sName = "Famous Leader 1";
    m_nId = 32;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 0;
    m_bActive = false;
}

bool CSPELL_FamousLeader::Activate(void*, void*)
{
    const CPlayer* pPlayer = CasterPlayer(*this);
    // With no player there are no forms to raise, and activation still reports true.
    if (!pPlayer)
        return true;
    // Level 1 gets the base percentage alone, and each further level adds one step: with 10 and 5,
    // level 3 gives 10 + 2 * 5 = 20.
    const int nPercent = SpellConstInt(ABILITY_FAMOUSLEADER_FARADTSAG_NOVELESE_SZAZALEK) +
                         (GetLevel() - 1) * SpellConstInt(ABILITY_FAMOUSLEADER_FARADTSAG_UPGRADE_NOVELESE_SZAZALEK);
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
    {
        CForm* pForm = pPlayer->GetForm(i);
        if (!pForm)
            continue;
        // The maximum must be raised first, because the next two lines derive from it. At 20
        // percent a maximum of 200 becomes 240, the one-percent unit 2.4 and the amount given to
        // AddVigour 240.
        pForm->m_nMaxVigour += nPercent * pForm->m_nMaxVigour / 100;
        pForm->m_fVigourPercentUnit = static_cast<float>(pForm->m_nMaxVigour) * 0.01f;
        pForm->AddVigour(pForm->m_nMaxVigour);
    }
    return true;
}

bool CSPELL_FamousLeader::Update()
{
    return true;
}

CSPELL_FamousLeader2::CSPELL_FamousLeader2()
{
    m_sName = "Famous Leader 2";
    m_nId = 33;
}

CSPELL_FamousLeader3::CSPELL_FamousLeader3()
{
    m_sName = "Famous Leader 3";
    m_nId = 34;
}

CSPELL_FamousLeader4::CSPELL_FamousLeader4()
{
    m_sName = "Famous Leader 4";
    m_nId = 35;
}

bool CSPELL_FamousLeader::AffectsForm(CForm* pForm)
{
    return IsOfCasterPlayer(*this, pForm);
}

bool CSPELL_FamousLeader::AffectsUnit(CUnit* pUnit)
{
    return pUnit && IsOfCasterPlayer(*this, pUnit->GetForm());
}
