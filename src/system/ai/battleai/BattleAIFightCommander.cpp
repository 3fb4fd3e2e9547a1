#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/ai/battleai/BattleAIFight.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/TravelEstimates.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/gamedata/QBException.h"

#include <algorithm>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/BattleAIFightCommander";
constexpr UINT UNIT_CLASS_SHOOTER = 2;
} // namespace

CBattleAIFightCommander::CBattleAIFightCommander(CLevel0AI* pAI) : m_pAI(pAI) {}

CBattleAIFightCommander::~CBattleAIFightCommander()
{
    DeleteFights();
}

void CBattleAIFightCommander::DeleteFights()
{
    for (auto& entry : m_mapFights)
        delete entry.second;
    m_mapFights.clear();
}

float CBattleAIFightCommander::GetEnemyStrength(bool bMelee, bool bRanged) const
{
    return GetFormsStrength(m_pAI->GetEnemyForms(), bMelee, bRanged, FORMS_COMPOSITION_MIXED);
}

float CBattleAIFightCommander::GetOwnStrength(bool bMelee, bool bRanged) const
{
    return GetFormsStrength(m_pAI->GetControlledForms(), bMelee, bRanged, FORMS_COMPOSITION_MIXED);
}

bool CBattleAIFightCommander::CanFormReach(const VECTOR& vPoint, CForm* pForm, int nTime,
                                           bool bWithShootingRange) const
{
    if (!pForm || pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED)
        return false;
    float fReach = CalcFightAmount(pForm->GetUnitSpeed(), pForm->GetMaxVigour(), pForm->GetVigour(), nTime);
    if (bWithShootingRange)
    {
        const CUnit* pRep = pForm->GetRepresentativeUnit();
        if (!pRep)
            throw SQBException(SOURCE, __LINE__);
        if (pRep->m_Properties.m_nFightKind == UNIT_CLASS_SHOOTER && pRep->GetCurrentWeapon())
            fReach = std::max(fReach, pForm->GetMissileRange() +
                                          gpConstArray->GetFloat(BATTLEAI_REACHABLE_DISTANCE_MODIFIER_FOR_SHOOTING_RANGE));
    }
    return PointDistance(pForm->GetPosition(), vPoint) <= fReach;
}

bool CBattleAIFightCommander::AnyEnemyFormCanReach(const VECTOR& vPoint, int nTime, bool bWithShootingRange) const
{
    for (int i = 0; i < m_pAI->GetEnemyFormCount(); ++i)
        if (CanFormReach(vPoint, m_pAI->GetEnemyForm(i), nTime, bWithShootingRange))
            return true;
    return false;
}

void CBattleAIFightCommander::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("BattleAIFightCommander", "CBattleAIFightCommander::Serialize", [&] {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    });
}

void CBattleAIFightCommander::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_nNextFightId);
    buffer.PutInt(static_cast<int>(m_mapFights.size()));
    for (auto& entry : m_mapFights)
    {
        buffer.PutInt(entry.first);
        entry.second->Serialize(buffer);
    }
    WriteSerializeMarker(buffer);
}

void CBattleAIFightCommander::Load(CSLBuffer& buffer)
{
    CHECK_SERIALIZE_MARKER(buffer);
    int nNextId = FIRST_FIGHT_ID;
    if (!buffer.GetInt(nNextId))
        throw static_cast<int>(__LINE__);
    m_nNextFightId = nNextId;
    DeleteFights();
    int nCount = 0;
    if (!buffer.GetInt(nCount))
        throw static_cast<int>(__LINE__);
    // No kind of fight can be read back yet: a stored fight fails the load instead of being
    // skipped, since its length is not stored.
    if (nCount != 0)
        throw static_cast<int>(__LINE__);
    CHECK_SERIALIZE_MARKER(buffer);
}
