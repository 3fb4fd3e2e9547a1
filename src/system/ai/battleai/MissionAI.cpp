/*
 * Ties a battle AI to its player, remakes the form lists it plans with, and saves and loads the
 * base part of its record. Do refreshes the lists before it runs the derived kind's _Do, so that
 * step works on the forms of the moment. The player pointer is not in the record; it comes from
 * the constructor, SetPlayer or RelinkPlayer, which refuse null.
 */
#include "system/ai/battleai/MissionAI.h"

#include "system/battlenet/Halo.h"
#include "system/ai/AISaveShared.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/QBException.h"

namespace
{
// Goes into the exceptions thrown here with a fixed number for the place; those numbers are
// literals and do not follow the line the throw stands on.
const char* const SOURCE = "System/Ai/BattleAI/MissionAI";

// Save versions at which the base's record changed.
constexpr int VERSION_NO_DEPLOY_VALUES = 68;
// Both bounds count: versions 159 and 176 carry the extra bool, 158 and 177 do not.
constexpr int VERSION_FIRST_EXTRA_BOOL = 159;
constexpr int VERSION_LAST_EXTRA_BOOL = 176;

using ai_save::LoadedVersion;
using ai_save::Require;
} // namespace

CMissionAI::CMissionAI(CPlayer* pPlayer)
{
    if (!pPlayer)
        throw SQBException(SOURCE, 20);
    m_pPlayer = pPlayer;
}

// An AI made by the default constructor has no player yet: the count is then 0, while GetForm
// throws.
int CMissionAI::GetFormCount() const
{
    return m_pPlayer ? m_pPlayer->GetFormCount() : 0;
}

CForm* CMissionAI::GetForm(int i) const
{
    if (!m_pPlayer)
        throw SQBException(SOURCE, 645);
    return m_pPlayer->GetForm(i);
}

CString CMissionAI::GetStateInfo(int) const
{
    return "CMissionAI state info";
}

void CMissionAI::Do()
{
    RefreshFormLists();
    _Do();
}

void CMissionAI::SetPlayer(CPlayer* pPlayer)
{
    if (!pPlayer)
        throw SQBException(SOURCE, 59);
    m_pPlayer = pPlayer;
}

void CMissionAI::RelinkPlayer(CPlayer* pPlayer)
{
    if (!pPlayer)
        throw SQBException(SOURCE, 341);
    m_pPlayer = pPlayer;
}

bool CMissionAI::IsEnemyPlayer(const CPlayer* pPlayer) const
{
    return m_pPlayer && m_pPlayer->IsEnemy(pPlayer);
}

const CSeregTest* CMissionAI::GetNearestEnemySeregTest(const VECTOR& vPoint) const
{
    const CSeregTest* pNearest = nullptr;
    float fBest = 0.0f;
    for (const CSeregTest& candidate : m_aEnemySeregTests)
    {
        const float d = DistanceSq2D(candidate.GetCentre(), vPoint);
        // The null test lets the first candidate in whatever its distance, as fBest starts at 0.
        // Squared distances order the same as real ones: 25, 9, 9 picks the second.
        if (!pNearest || d < fBest)
        {
            pNearest = &candidate;
            fBest = d;
        }
    }
    return pNearest;
}

MovementVertex* CMissionAI::GetStrongestEnemySeregCell() const
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet || m_aEnemySeregTests.GetCount() == 0)
        return nullptr;
    // Relies on the list having its strongest candidate first; nothing is compared here.
    return pNet->GetCell(m_aEnemySeregTests[0].GetCentre());
}

void CMissionAI::RefreshFormLists()
{
    // Emptied keeping their room: made again every step, they seldom need more.
    m_aEnemyForms.RemoveRange(0, m_aEnemyForms.GetCount());
    m_aOwnForms.RemoveRange(0, m_aOwnForms.GetCount());
    // The lists are already empty at this point, so an AI without a player keeps no old form
    // pointers.
    if (!m_pPlayer)
        return;
    // Made every step: room for every form first, so that the lists grow without copies.
    int nEnemyForms = 0;
    // An upper bound: enemies with 12 and 8 forms reserve 20 places, though the filter below may
    // take fewer.
    for (int e = 0; e < m_pPlayer->GetEnemyCount(); ++e)
        if (const CPlayer* pEnemy = m_pPlayer->GetEnemy(e))
            nEnemyForms += pEnemy->GetFormCount();
    m_aEnemyForms.Reserve(nEnemyForms);
    m_aOwnForms.Reserve(m_pPlayer->GetFormCount());
    for (int e = 0; e < m_pPlayer->GetEnemyCount(); ++e)
    {
        const CPlayer* pEnemy = m_pPlayer->GetEnemy(e);
        for (int i = 0; pEnemy && i < pEnemy->GetFormCount(); ++i)
        {
            CForm* pForm = pEnemy->GetForm(i);
            if (pForm->GetFlag(CForm::FLAG_HIDING_ALLOWED) && !pForm->IsDead())
                m_aEnemyForms.Add(pForm);
        }
    }
    for (int i = 0; i < m_pPlayer->GetFormCount(); ++i)
        if (CForm* pForm = m_pPlayer->GetForm(i); pForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK))
            m_aOwnForms.Add(pForm);
}

void CMissionAI::SerializeMissionAI(CSLBuffer& buffer)
{
    GuardSerialize("Mission0AI", "CMissionAI::Serialize", [&] {
        if (buffer.IsStoring())
        {
            WriteSerializeMarker(buffer);
            buffer.PutBool(m_bSide != 0);
            buffer.PutBool(m_bReservedFlag != 0);
            buffer.PutUInt(static_cast<UINT>(m_nDeployZoneArray));
            // The index records are made from the form pointers just before writing. Loading fills
            // only the records, not m_aDeployedForms.
            m_aDeployedFormIndices = MakeFormPlayerIndexArray(m_aDeployedForms);
            m_aDeployedFormIndices.Serialize(buffer);
            WriteSerializeMarker(buffer);
            return;
        }
        Require(CheckSerializeMarker(buffer), 286);
        bool bValue = false;
        Require(buffer.GetBool(bValue), __LINE__);
        m_bSide = bValue ? 1 : 0;
        const int nVersion = LoadedVersion();
        // These two values lie between the side and the reserved flag in such saves. They are read
        // and dropped, or each later field would be read from the wrong place.
        if (nVersion < VERSION_NO_DEPLOY_VALUES)
        {
            float fDropped = 0.0f;
            bool bDropped = false;
            Require(buffer.GetFloat(fDropped) && buffer.GetBool(bDropped), __LINE__);
        }
        Require(buffer.GetBool(bValue), __LINE__);
        m_bReservedFlag = bValue ? 1 : 0;
        UINT nZoneArray = 0;
        Require(buffer.GetUInt(nZoneArray), __LINE__);
        m_nDeployZoneArray = static_cast<int>(nZoneArray);
        Require(m_aDeployedFormIndices.Load(buffer), __LINE__);
        if (nVersion >= VERSION_FIRST_EXTRA_BOOL && nVersion <= VERSION_LAST_EXTRA_BOOL)
        {
            bool bDropped = false;
            Require(buffer.GetBool(bDropped), __LINE__);
        }
        Require(CheckSerializeMarker(buffer), 313);
    });
}
