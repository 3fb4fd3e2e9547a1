// The objectives' states as a battle save keeps them: a round trip over objectives that the
// scripts have set up again, records of another mission, and broken records.

#include "system/campaign/objectives/Objective.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/ObjectiveStates.h"
#include "tests/campaign/CampaignFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// Fixture with two objectives of the mission description and one taken objective of kind 29. A
// test stores their states with Stored, changes or rebuilds the objectives as a mission start
// would, and reads the bytes back with Loaded.
class ObjectiveStatesTest : public CCampaignFixture
{
protected:
    void SetUp() override
    {
        CCampaignFixture::SetUp();
        SetObjectives(2);
        Manager().ReplaceMissionObjectives({29});
    }

    // Installs a new description with titles 100, 101 and so on, all in their starting state. It
    // replaces the former one, so pointers to earlier objectives must not be kept.
    static void SetObjectives(int nCount)
    {
        auto pDesc = std::make_unique<CMissionDesc>();
        for (int i = 0; i < nCount; ++i)
        {
            CMissionObjective objective;
            objective.SetTitleId(100 + i);
            pDesc->AddObjective(objective);
        }
        Manager().SetMissionDesc(std::move(pDesc));
    }

    // Looked up on each call, because SetObjectives swaps the whole description during a test.
    static CMissionObjective* Objective(int nIndex) { return Manager().GetMissionDesc()->GetObjective(nIndex); }
    static CObjective* Taken() { return Manager().GetTakenMission(0); }

    // The same SerializeObjectiveStates writes here and reads in Loaded; the first argument of the
    // buffer picks the direction. Flush has to come before the data is read, and the bytes are
    // copied because the buffer ends with the function.
    static std::vector<BYTE> Stored()
    {
        CSLMemBuffer buffer(true, false);
        SerializeObjectiveStates(buffer);
        buffer.Flush();
        return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }

    // A record written by hand: a writer gets the unpacked stream.
    static std::vector<BYTE> Written(const std::function<void(CSLBuffer&)>& write)
    {
        CSLMemBuffer buffer(true, false);
        write(buffer);
        buffer.Flush();
        return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }

    // Turns the outcome into a bool: a record that is refused throws, and an exception of whatever
    // type counts as not loaded.
    static bool Loaded(const std::vector<BYTE>& bytes)
    {
        CSLMemBuffer buffer(false, false);
        buffer.SetData(bytes.data(), static_cast<ULONG>(bytes.size()));
        try
        {
            SerializeObjectiveStates(buffer);
            return true;
        }
        catch (...)
        {
            return false;
        }
    }
};

TEST_F(ObjectiveStatesTest, WhatTheBattleMadeOfTheObjectivesComesBackOverWhatTheScriptsSetUpAgain)
{
    ASSERT_EQ(Manager().GetTakenMissionCount(), 1);
    Objective(0)->SetState(0);
    Objective(0)->SetTitleId(2439);
    Objective(0)->SetDescriptionId(2440);
    Objective(1)->SetState(CMissionObjective::STATE_FAILED);
    AArray<D3DXVECTOR2> aMarkers;
    // These coordinates have exact float values, so the comparison after loading can be exact.
    aMarkers.Add(D3DXVECTOR2(10.5f, -20.0f));
    aMarkers.Add(D3DXVECTOR2(0.0f, 3.0f));
    Taken()->SetMarkers(aMarkers);
    const std::vector<BYTE> bytes = Stored();

    // The scripts made anew open everything again.
    SetObjectives(2);
    // The taken objective is not part of the description, so SetObjectives does not reset it and
    // its markers are emptied by hand.
    Taken()->SetMarkers(AArray<D3DXVECTOR2>());
    ASSERT_TRUE(Loaded(bytes));
    EXPECT_EQ(Objective(0)->GetState(), 0);
    EXPECT_EQ(Objective(0)->GetTitleId(), 2439u);
    EXPECT_EQ(Objective(0)->GetDescriptionId(), 2440u);
    EXPECT_EQ(Objective(1)->GetState(), CMissionObjective::STATE_FAILED);
    // The title that was never changed comes back as 101, beside the changed 2439 of the first.
    EXPECT_EQ(Objective(1)->GetTitleId(), 101u);
    EXPECT_EQ(Taken()->GetState(), CObjective::STATE_OPEN);
    ASSERT_EQ(Taken()->GetMarkers().GetCount(), 2);
    EXPECT_EQ(Taken()->GetMarkers()[0].x, 10.5f);
    // Storing again must give the same bytes, which also covers what is not compared one by one,
    // such as the second marker.
    EXPECT_EQ(Stored(), bytes);
}

TEST_F(ObjectiveStatesTest, AnObjectiveAScriptAddedComesBackAndOneTheRecordLacksKeepsItsScriptsState)
{
    Objective(0)->SetState(CMissionObjective::STATE_ACCOMPLISHED);
    Objective(1)->SetState(CMissionObjective::STATE_FAILED);
    Objective(1)->SetTitleId(2773);
    const std::vector<BYTE> bytes = Stored();

    // Made anew, the description holds only what the mission starts with.
    SetObjectives(1);
    // The record holds two objectives and the description one: the first is overwritten and the
    // second is added with its stored state and title.
    ASSERT_TRUE(Loaded(bytes));
    ASSERT_EQ(Manager().GetMissionDesc()->GetObjectiveCount(), 2);
    EXPECT_EQ(Objective(0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(Objective(1)->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_EQ(Objective(1)->GetTitleId(), 2773u);

    // Now the description is the longer one, three against two. The third objective has no entry
    // in the record and must be left alone.
    SetObjectives(3);
    ASSERT_TRUE(Loaded(bytes));
    EXPECT_EQ(Objective(1)->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_EQ(Objective(2)->GetState(), CMissionObjective::STATE_OPEN) << "kept as its script set it";
}

TEST_F(ObjectiveStatesTest, ABrokenRecordFailsAndChangesNoObjective)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // Each case writes a record that breaks at one point. A record starts with the number of
    // objectives, followed by state, title and description for each, and the data of the taken
    // objectives comes after them.
    const struct
    {
        const char* pszCase;
        std::function<void(CSLBuffer&)> write;
    } aCases[] = {
        {"negative count", [](CSLBuffer& b) { b.PutInt(-1); }},
        {"count past the end", [](CSLBuffer& b) { b.PutInt(1000000); }},
        {"state 7",
         [](CSLBuffer& b) {
             // This record is complete to its end, so the state 7 alone has to get it refused.
             b.PutInt(1);
             b.PutInt(7);
             b.PutUInt(1);
             b.PutUInt(1);
             b.PutInt(0);
         }},
        {"truncated after the description",
         [](CSLBuffer& b) {
             // State 2 is accepted, so here the missing rest causes the failure. The first
             // objective has been read in full by then, but must not be applied yet.
             b.PutInt(1);
             b.PutInt(2);
             b.PutUInt(1);
             b.PutUInt(1);
         }},
        {"a marker that is no number",
         [fNaN](CSLBuffer& b) {
             b.PutInt(1);
             b.PutInt(2);
             b.PutUInt(1);
             b.PutUInt(1);
             b.PutInt(1);
             b.PutInt(1);
             b.PutInt(1);
             // Only one coordinate is NaN. It stands at the very end, after everything else in the
             // record could be read.
             b.PutFloat(fNaN);
             b.PutFloat(0.0f);
         }},
    };
    // The objectives are not rebuilt between the cases, so a change that slips through would also
    // show in the cases after it.
    for (const auto& test : aCases)
    {
        EXPECT_FALSE(Loaded(Written(test.write))) << test.pszCase;
        EXPECT_EQ(Objective(0)->GetState(), CMissionObjective::STATE_OPEN) << test.pszCase;
        // The records carry title 1, so a title still at 100 shows that nothing was applied before
        // the error was found.
        EXPECT_EQ(Objective(0)->GetTitleId(), 100u) << test.pszCase;
        EXPECT_EQ(Taken()->GetMarkers().GetCount(), 0) << test.pszCase;
    }
}
} // namespace
