// The campaign's part of a mission's test battle: what it gives the campaign state, the limits
// on what a file may ask, and a file that cannot be read leaving the state as it was.

#include "tests/support/CampaignObjectives.h"
#include "system/campaign/MissionCampaignPart.h"
#include "system/campaign/objectives/Objective.h"
#include "system/gamedata/MissionDesc.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{
void Write(const std::string& sFile, const std::string& sText)
{
    std::ofstream(sFile, std::ios::binary) << sText;
}
} // namespace

TEST(MissionCampaignPart, GivesTheMissionItsIndexDescriptionSideObjectivesAndMainHeroForm)
{
    CTempDir folder;
    // Objective keys of older files are no longer read: the description is the mission's own.
    Write("M.mission", "MainHeroForm=Knights\nMission=1\nObjective0Description=3019\nObjective0Title=2935\n"
                       "Objective1Title=7\nObjectiveNum=2\nSideObjective0Kind=29\nSideObjectiveNum=1\n");
    CMissionManager manager;
    std::string sHeroForm;
    ASSERT_TRUE(LoadMissionCampaignPart("M.mission", manager, sHeroForm));
    EXPECT_EQ(sHeroForm, "Knights");
    EXPECT_EQ(manager.GetMissionIndex(), 1);
    EXPECT_EQ(manager.GetMissionDesc()->GetTitleId(), 2938u);
    ASSERT_EQ(manager.GetMissionDesc()->GetObjectiveCount(), 1);
    EXPECT_EQ(manager.GetMissionDesc()->GetObjective(0)->GetTitleId(), 2936u);
    EXPECT_EQ(manager.GetMissionDesc()->GetObjective(0)->GetDescriptionId(), 2937u);
    ASSERT_EQ(manager.GetTakenMissionCount(), 1);
    EXPECT_EQ(manager.GetTakenMission(0)->GetKind(), 29);
    ASSERT_NE(manager.FindOfferedMission(29), nullptr);
    // Taken on from its fraction's offers for this mission.
    EXPECT_EQ(manager.FindFractionOfMission(manager.FindOfferedMission(29)), FRACTION_LORRAINE);
    EXPECT_EQ(manager.FindOfferedMission(29)->GetMissionIndex(), 1);

    // The caller's side objectives stand in for the file's; each fraction offers its own for
    // the mission, and a kind none offers for it is left out.
    Write("N.mission", "Mission=3\nSideObjective0Kind=5\nSideObjectiveNum=1\n");
    const std::vector<int> aKinds = {3, 0, 4};
    CMissionManager other;
    ASSERT_TRUE(LoadMissionCampaignPart("N.mission", other, sHeroForm, &aKinds));
    ASSERT_EQ(other.GetTakenMissionCount(), 2);
    EXPECT_EQ(other.GetTakenMission(0)->GetKind(), 3);
    EXPECT_EQ(other.GetTakenMission(1)->GetKind(), 4);
    EXPECT_EQ(other.FindOfferedMission(5), nullptr);
    EXPECT_EQ(other.FindFractionOfMission(other.FindFractionMission(5)), FRACTION_FRENCH);
    EXPECT_EQ(other.GetOfferedMissions(FRACTION_NORMANN).GetCount(), 0);
}

TEST(MissionCampaignPart, CountsAboveTheLimitAreCutAndNumbersOutOfRangeTakenAsNone)
{
    CTempDir folder;
    Write("M.mission", "Mission=-4\nSideObjectiveNum=99999999\n");
    CMissionManager manager;
    std::string sHeroForm = "left over";
    ASSERT_TRUE(LoadMissionCampaignPart("M.mission", manager, sHeroForm));
    EXPECT_EQ(sHeroForm, "");
    EXPECT_EQ(manager.GetMissionIndex(), 0);
    EXPECT_EQ(manager.GetTakenMissionCount(), 0);
    // At most 64 kinds are read; a missing or negative kind is 0, kind 40 has no class; each
    // offer is taken on once.
    Write("M.mission", "Mission=2\nSideObjectiveNum=500\nSideObjective0Kind=-3\nSideObjective1Kind=40\n");
    ASSERT_TRUE(LoadMissionCampaignPart("M.mission", manager, sHeroForm));
    ASSERT_EQ(manager.GetTakenMissionCount(), 1);
    EXPECT_EQ(manager.GetTakenMission(0)->GetKind(), 0);
}

TEST(MissionCampaignPart, AFileThatCannotBeReadLeavesTheCampaignStateAsItWas)
{
    CTempDir folder;
    CMissionManager manager;
    manager.SetMissionIndex(5);
    TakeOnObjective(manager, 12);
    std::string sHeroForm = "Guard";
    EXPECT_FALSE(LoadMissionCampaignPart("Missing.mission", manager, sHeroForm));
    EXPECT_FALSE(LoadMissionCampaignPart(nullptr, manager, sHeroForm));
    EXPECT_EQ(manager.GetMissionIndex(), 5);
    EXPECT_EQ(manager.GetTakenMissionCount(), 1);
    EXPECT_EQ(sHeroForm, "Guard");
}

TEST(MissionCampaignPart, TheNextMissionsSideObjectivesReplaceTheLastOnes)
{
    CTempDir folder;
    Write("A.mission", "Mission=2\nSideObjective0Kind=0\nSideObjective1Kind=2\nSideObjectiveNum=2\n");
    Write("B.mission", "Mission=3\nSideObjective0Kind=3\nSideObjectiveNum=1\n");
    CMissionManager manager;
    std::string sHeroForm;
    ASSERT_TRUE(LoadMissionCampaignPart("A.mission", manager, sHeroForm));
    manager.FindOfferedMission(0)->SetState(CObjective::STATE_ACCOMPLISHED);
    ASSERT_TRUE(LoadMissionCampaignPart("B.mission", manager, sHeroForm));
    ASSERT_EQ(manager.GetTakenMissionCount(), 1);
    EXPECT_EQ(manager.GetTakenMission(0)->GetKind(), 3);
    EXPECT_EQ(manager.GetTakenMission(0)->GetState(), CObjective::STATE_OPEN);
    EXPECT_EQ(manager.FindFractionMission(0), nullptr);
    EXPECT_EQ(manager.GetOfferedMissions(FRACTION_NORMANN).GetCount(), 0);
}
