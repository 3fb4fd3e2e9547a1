/*
 * Saves and restores how far the objectives of the current mission and the taken missions have
 * come. The stream holds two counted lists: first state, title and description of each objective
 * in the mission's description, then state and markers of each taken mission. Writing and reading
 * must go through these in the same order, as the stream carries no names. Loading gathers both
 * lists in plain structures, checking counts and states on the way, and only then hands them to
 * the live objects.
 */
#include "system/scripting/ObjectiveStates.h"

#include "system/campaign/MissionManager.h"
#include "system/campaign/objectives/Objective.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"

#include <cstdint>

namespace
{
// Every objective stands in one of four states: held, open, accomplished, failed.
constexpr int LOWEST_STATE = 0;
constexpr int HIGHEST_STATE = 3;

struct SDescObjective
{
    int nState = 0;
    UINT nTitle = 0;
    UINT nDescription = 0;
};

struct STakenObjective
{
    int nState = 0;
    AArray<D3DXVECTOR2> aMarkers;
};

// Callers pass their own __LINE__, so the int thrown points at the read that failed and not at
// this helper.
void Check(bool bOk, int nLine)
{
    if (!bOk)
        throw nLine;
}

CMissionDesc* Description()
{
    return gpMissionManager ? gpMissionManager->FindMissionDesc() : nullptr;
}

int TakenCount()
{
    return gpMissionManager ? gpMissionManager->GetTakenMissionCount() : 0;
}

// A count read from the data: each entry takes at least nMinBits of what is left.
int ReadCount(CSLBuffer& buffer, std::uint64_t nMinBits)
{
    int nCount = 0;
    Check(buffer.GetInt(nCount), __LINE__);
    // The sign is tested first, because a negative count would turn huge in the cast. The 64-bit
    // product cannot wrap for the sizes used here. With 960 bits left and 96 per entry, 10 is
    // accepted and 11, needing 1056, throws.
    Check(nCount >= 0 && static_cast<std::uint64_t>(nCount) * nMinBits <= buffer.GetRemainingBits(), __LINE__);
    return nCount;
}

int ReadState(CSLBuffer& buffer)
{
    int nState = 0;
    Check(buffer.GetInt(nState), __LINE__);
    Check(nState >= LOWEST_STATE && nState <= HIGHEST_STATE, __LINE__);
    return nState;
}

void Store(CSLBuffer& buffer)
{
    CMissionDesc* pDesc = Description();
    // Without a description a count of 0 is still written, so the reader finds its number in the
    // expected place.
    const int nObjectives = pDesc ? pDesc->GetObjectiveCount() : 0;
    buffer.PutInt(nObjectives);
    for (int i = 0; i < nObjectives; ++i)
    {
        const CMissionObjective* pObjective = pDesc->GetObjective(i);
        buffer.PutInt(pObjective->GetState());
        buffer.PutUInt(pObjective->GetTitleId());
        buffer.PutUInt(pObjective->GetDescriptionId());
    }
    const int nTaken = TakenCount();
    buffer.PutInt(nTaken);
    for (int i = 0; i < nTaken; ++i)
    {
        const CObjective* pTaken = gpMissionManager->GetTakenMission(i);
        buffer.PutInt(pTaken->GetState());
        const AArray<D3DXVECTOR2> aMarkers = pTaken->GetMarkers();
        buffer.PutInt(aMarkers.GetCount());
        for (const D3DXVECTOR2& vMarker : aMarkers)
        {
            buffer.PutFloat(vMarker.x);
            buffer.PutFloat(vMarker.y);
        }
    }
}

AArray<SDescObjective> ReadDescObjectives(CSLBuffer& buffer)
{
    AArray<SDescObjective> aRead;
    // An entry is a state and two text numbers, three values of 32 bits.
    const int nCount = ReadCount(buffer, 3 * 32);
    for (int i = 0; i < nCount; ++i)
    {
        SDescObjective objective;
        objective.nState = ReadState(buffer);
        Check(buffer.GetUInt(objective.nTitle) && buffer.GetUInt(objective.nDescription), __LINE__);
        aRead.Add(objective);
    }
    return aRead;
}

AArray<STakenObjective> ReadTakenObjectives(CSLBuffer& buffer)
{
    AArray<STakenObjective> aRead;
    // A taken mission without markers is just its state and a marker count, so two 32-bit values
    // are the least an entry can take.
    const int nCount = ReadCount(buffer, 2 * 32);
    for (int i = 0; i < nCount; ++i)
    {
        STakenObjective taken;
        taken.nState = ReadState(buffer);
        const int nMarkers = ReadCount(buffer, 2 * 32);
        for (int k = 0; k < nMarkers; ++k)
        {
            D3DXVECTOR2 vMarker;
            Check(buffer.GetFloat(vMarker.x) && buffer.GetFloat(vMarker.y), __LINE__);
            taken.aMarkers.Add(vMarker);
        }
        aRead.Add(taken);
    }
    return aRead;
}

// Everything is read before anything changes, so a broken record leaves the objectives whole.
void Load(CSLBuffer& buffer)
{
    // Both lists are read even when no description is there to receive the first, since the second
    // lies behind it in the stream.
    const AArray<SDescObjective> aDesc = ReadDescObjectives(buffer);
    const AArray<STakenObjective> aTaken = ReadTakenObjectives(buffer);
    if (CMissionDesc* pDesc = Description())
        for (int i = 0; i < aDesc.GetCount(); ++i)
        {
            // An objective that a script added during the battle is added again.
            if (i == pDesc->GetObjectiveCount())
                pDesc->AddObjective(CMissionObjective());
            // Entry i exists by now, because the list grows by one whenever i reaches its end:
            // with 3 objectives present and 5 saved, i = 3 adds the fourth and i = 4 the fifth.
            // Objectives beyond the saved ones keep their state.
            CMissionObjective* pObjective = pDesc->GetObjective(i);
            pObjective->SetState(aDesc[i].nState);
            pObjective->SetTitleId(aDesc[i].nTitle);
            pObjective->SetDescriptionId(aDesc[i].nDescription);
        }
    // Taken missions are matched by position and none is created here, so saved entries beyond the
    // current list are dropped.
    for (int i = 0; i < aTaken.GetCount() && i < TakenCount(); ++i)
    {
        CObjective* pTaken = gpMissionManager->GetTakenMission(i);
        pTaken->SetState(aTaken[i].nState);
        pTaken->SetMarkers(aTaken[i].aMarkers);
    }
}
} // namespace

void SerializeObjectiveStates(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
        Store(buffer);
    else
        Load(buffer);
}
