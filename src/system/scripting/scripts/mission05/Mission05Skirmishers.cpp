/*
 * Pulls two pairs of archers back as human forms approach. The first Run finds all four by name;
 * the road phase then sends each threatened road archer to an escape point and hands it to the
 * ford list, and the ford phase starts once the road list is empty. Escape points are taken from
 * the front and used once. Both the points left and the archers left are saved, the archers as
 * index records from which the pointers are looked up again on loading.
 */
#include "system/scripting/scripts/mission05/Mission05Skirmishers.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"

using namespace MissionScript;

namespace
{
enum : DWORD
{
    PHASE_FIND = 0,
    PHASE_ROAD = 1,
    PHASE_FORD = 2,
    PHASE_DONE = 3,
};
// One point for each road archer.
const VECTOR ROAD_ESCAPES[] = {{-5500.0f, 0.0f, 0.0f}, {-7500.0f, 0.0f, 0.0f}};
// Four points, because the two road archers join the two ford archers and each may need one: 2 + 2
// = 4.
const VECTOR FORD_ESCAPES[] = {
    {-4500.0f, -5000.0f, 0.0f}, {-4000.0f, -5000.0f, 0.0f}, {-4500.0f, -5500.0f, 0.0f}, {-4000.0f, -5500.0f, 0.0f}};
const char* const ROAD_ARCHERS[] = {"Ut_ijasz_1", "Ut_ijasz_2"};
const char* const FORD_ARCHERS[] = {"Gazlo_ijasz_1", "Gazlo_ijasz_2"};

// The list as an unsigned count and an 8-byte block per form's index record.
void SerializeFormBlocks(CSLBuffer& buffer, AArray<CForm*>& aForms)
{
    AArray<SFormPlayerIndex> aIndexes = MakeFormPlayerIndexArray(aForms);
    UINT nCount = static_cast<UINT>(aIndexes.GetCount());
    // Reading and writing share this line: storing writes the list's size, loading overwrites
    // nCount with the saved one. A failed transfer throws the line number as an int.
    if (!(buffer.IsStoring() ? buffer.PutUInt(nCount) : buffer.GetUInt(nCount)))
        throw __LINE__;
    if (buffer.IsStoring())
    {
        for (const SFormPlayerIndex& index : aIndexes)
        {
            // Form first, then player; the loading loop reads the pair back in the same order.
            const int aValues[2] = {index.m_nForm, index.m_nPlayer};
            if (!buffer.PutBlock(aValues, sizeof(aValues)))
                throw __LINE__;
        }
        return;
    }
    aIndexes.RemoveAll();
    for (UINT i = 0; i < nCount; ++i)
    {
        int aValues[2] = {-1, -1};
        if (!buffer.GetBlock(aValues, sizeof(aValues)))
            throw __LINE__;
        aIndexes.Add(SFormPlayerIndex(aValues[0], aValues[1]));
    }
    // Turns the records back into pointers, so the players' forms must already be loaded when this
    // runs.
    aForms = gpCore->GetFormsByIndex(aIndexes);
}
} // namespace

CScriptMission05Skirmishers::CScriptMission05Skirmishers()
{
    for (const VECTOR& v : ROAD_ESCAPES)
        m_aRoadEscapes.Add(v);
    for (const VECTOR& v : FORD_ESCAPES)
        m_aFordEscapes.Add(v);
}

bool CScriptMission05Skirmishers::Run()
{
    switch (m_nPhase)
    {
    case PHASE_FIND:
        if (!FindArchers())
        {
            ScriptLog("Skirmisher script init failed");
            return false;
        }
        m_nPhase = PHASE_ROAD;
        return true;
    case PHASE_ROAD:
        return RunRoad();
    case PHASE_FORD:
        return RunFord();
    default:
        return true;
    }
}

bool CScriptMission05Skirmishers::FindArchers()
{
    for (const char* pszName : ROAD_ARCHERS)
        if (CForm* pForm = FindForm(COMPUTER_PLAYER, pszName))
            m_aRoadArchers.Add(pForm);
    for (const char* pszName : FORD_ARCHERS)
        if (CForm* pForm = FindForm(COMPUTER_PLAYER, pszName))
            m_aFordArchers.Add(pForm);
    // Both pairs must be complete. A single missing name makes Run end the script, so no archer
    // falls back at all.
    if (m_aRoadArchers.GetCount() == 2 && m_aFordArchers.GetCount() == 2)
        return true;
    ScriptLog("skirmisher archers not found");
    return false;
}

bool CScriptMission05Skirmishers::RunRoad()
{
    if (m_aRoadArchers.GetCount() == 0)
    {
        m_nPhase = PHASE_FORD;
        return true;
    }
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    // The index advances only past an archer that stays in the list. RemoveAt moves the next one
    // into slot i, so advancing after a removal would skip it.
    for (int i = 0; i < m_aRoadArchers.GetCount();)
    {
        CForm* pArcher = m_aRoadArchers[i];
        if (pArcher->IsDead())
        {
            m_aRoadArchers.RemoveAt(i);
            continue;
        }
        if (!IsEnemyNearForm(pHuman, pArcher, SIGHT, false, false))
        {
            ++i;
            continue;
        }
        if (m_aRoadEscapes.GetCount() == 0)
        {
            ScriptLog("No escape point for this road archer");
            return false;
        }
        FormMoveTo(pArcher, m_aRoadEscapes[0], true, false);
        m_aRoadEscapes.RemoveAt(0);
        m_aRoadArchers.RemoveAt(i);
        // From here on the ford phase handles this archer, so a road archer can fall back twice
        // and a ford archer once.
        m_aFordArchers.Add(pArcher);
    }
    return true;
}

bool CScriptMission05Skirmishers::RunFord()
{
    if (m_aFordArchers.GetCount() == 0)
    {
        // Run does nothing in this phase but still returns true, so the script stays alive.
        m_nPhase = PHASE_DONE;
        return true;
    }
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    for (int i = 0; i < m_aFordArchers.GetCount();)
    {
        CForm* pArcher = m_aFordArchers[i];
        if (pArcher->IsDead())
        {
            m_aFordArchers.RemoveAt(i);
            continue;
        }
        // An archer sent here from the road may still be marching. Without the state test, a human
        // nearby would make it use up a ford point before it had reached its road point.
        if (pArcher->GetState() == CForm::STATE_MOVING || !IsEnemyNearForm(pHuman, pArcher, SIGHT, false, false))
        {
            ++i;
            continue;
        }
        if (m_aFordEscapes.GetCount() == 0)
        {
            ScriptLog("No escape point for this ford archer");
            return false;
        }
        FormMoveTo(pArcher, m_aFordEscapes[0], true, false);
        m_aFordEscapes.RemoveAt(0);
        m_aFordArchers.RemoveAt(i);
    }
    return true;
}

void CScriptMission05Skirmishers::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
    SerializeVectors(buffer, m_aRoadEscapes);
    SerializeVectors(buffer, m_aFordEscapes);
    SerializeFormBlocks(buffer, m_aRoadArchers);
    SerializeFormBlocks(buffer, m_aFordArchers);
}
