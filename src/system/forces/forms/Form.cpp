#include "system/forces/forms/Form.h"

#include "system/campaign/Bride.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/CallRecord.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Vector.h"
#include "system/gamedata/FormationLayout.h"

namespace
{
int PlayerIndexOf(const CForm& form)
{
    return form.GetPlayer() ? form.GetPlayer()->GetIndex() : -1;
}
} // namespace

void CForm::RefreshDistances()
{
    RecordForcesCall("F%d.%d.RefreshDistances", PlayerIndexOf(*this), m_nIndex);
}

void CForm::UpdateMorale()
{
    RecordForcesCall("F%d.%d.UpdateMorale", PlayerIndexOf(*this), m_nIndex);
}

void CForm::Update()
{
    RecordForcesCall("F%d.%d.Update", PlayerIndexOf(*this), m_nIndex);
}

void CForm::AddMorale(int nPoints, bool)
{
    RecordForcesCall("F%d.%d.AddMorale %d", PlayerIndexOf(*this), m_nIndex, nPoints);
}

void CForm::ExecuteCommand(const CCommandItem& item, const char*, int, bool, bool bNow)
{
    RecordForcesCall("F%d.%d.ExecuteCommand %s%s", PlayerIndexOf(*this), m_nIndex, item.GetTypeName().GetString(),
                     bNow ? " now" : "");
}

void CForm::UtKereses(const VECTOR& vDestination, const VECTOR&, int nParam1, int nParam2)
{
    RecordForcesCall("F%d.%d.UtKereses %.1f %.1f %d %d", PlayerIndexOf(*this), m_nIndex,
                     static_cast<double>(vDestination.x), static_cast<double>(vDestination.y), nParam1, nParam2);
}


CForm::CForm() { SetMagicOwner(this, MAGIC_OWNER_FORM); }

CForm::~CForm()
{
    // The spells end while the lists they release their IDs from still exist.
    ClearMagic();
    for (CUnit* pUnit : m_Units)
        delete pUnit;
}

void CForm::AddUnit(CUnit* pUnit)
{
    if (!pUnit)
        return;
    m_Units.Add(pUnit);
    pUnit->SetForm(this, m_Units.GetCount() - 1);
    if (pUnit->IsAlive())
        ++m_nLivingUnits;
    m_bLiving = m_nLivingUnits > 0;
}

CHero* CForm::GetHero() const
{
    return m_bHasHero && m_Units.GetCount() > 0 ? static_cast<CHero*>(m_Units[0]) : nullptr;
}

bool CForm::GetFlag(int nKey) const
{
    const auto it = m_Flags.Find(nKey);
    return it != m_Flags.end() && it->second;
}

void CForm::MarkAttacked(DWORD dwSebzesTipus)
{
    if (dwSebzesTipus & (1u | 8u))
    {
        SetFlag(FLAG_MELEE_ATTACKED, true);
        m_nMeleeAttackedClearMs = gpConstArray->GetInt(FORM_KOZELHARCI_TAMADAS_FLAG_TORLES_IDEJE_MSEC);
    }
    if (dwSebzesTipus & (2u | 4u))
    {
        SetFlag(FLAG_MISSILE_ATTACKED, true);
        m_nMissileAttackedClearMs = gpConstArray->GetInt(FORM_IJASZ_TAMADAS_FLAG_TORLES_IDEJE_MSEC);
    }
}

void CForm::AddDamageReceived(int nPoints)
{
    m_bLiving = m_nLivingUnits > 0;
    if (m_bLiving)
        m_nLossTally += nPoints;
}

int CForm::GetVigourPercent() const
{
    if (m_nMaxVigour == 0)
        return 0;
    return static_cast<int>(static_cast<float>(m_nVigour) / static_cast<float>(m_nMaxVigour) * 100.0f);
}

float CForm::GetFormationBonusFactor(const CUnit* pUnit) const
{
    float fFactor = m_fFormationBonus;
    if (!pUnit || !m_pFormation)
        return fFactor;
    const auto it = m_pFormation->m_mapSlotToRow.Find(pUnit->GetSlotIndex());
    if (it != m_pFormation->m_mapSlotToRow.end() && it->second.m_nRow > 0)
        fFactor = fFactor * gpConstArray->GetFloat(FORM_FORMATIONBONUS_HATREBB_ALLO_UNITOK_BONUSZCSOKKENTESE);
    return fFactor;
}

void CForm::RaiseMagicEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                            void* pOut2)
{
    DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    if (m_pPlayer)
        m_pPlayer->DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    CHero* pHero = GetHero();
    if (pHero && pHero->IsAlive())
    {
        pHero->DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
        if (pHero->GetBride())
            pHero->GetBride()->DispatchMagicEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
    }
}