/*
 * Sets up the global shell, constants and mission manager in the constructor and removes the
 * manager in the destructor. The construction that makes the shell also serialises each roster
 * hero into a static byte record. Every construction then loads those records back into the
 * heroes, clears the relics' carriers, and only after that replaces and fills the manager. Heroes
 * and relics outlive the manager, so deleting it alone would not undo what an input changed in
 * them.
 */
#pragma once
// The campaign that the campaign-stream fuzz target loads over and that the seed tool stores:
// the game shell with its hero roster and the constants, made once, and a mission manager with
// every list filled, made fresh for every input with the roster heroes' records and the relics'
// carriers given back, so that no load sees another's leftovers.

#include "system/campaign/MissionManager.h"
#include "system/campaign/Relic.h"
#include "system/campaign/objectives/Objective.h"
#include "system/campaign/objectives/ObjectiveKinds.h"
#include "system/core/GameShell.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/UnitTexts.h"

#include <memory>
#include <vector>

// Keep one instance at a time: a second constructor would delete the manager that the first one
// made.
class CFuzzCampaign
{
public:
    // These four are unit types for GetHeroByUnitType, not roster indexes. They differ, so no hero
    // is given two places in the campaign.
    static constexpr int MAIN_HERO = 26;
    static constexpr int CAPTAIN = 24;
    static constexpr int RESERVE_CAPTAIN = 23;
    static constexpr int FORTIFICATION_CAPTAIN = 25;

    CFuzzCampaign()
    {
        static CConstArray constants;
        gpConstArray = &constants;
        // Entered once, as the shell stays set afterwards. The records must be taken here, before
        // any load can touch the heroes.
        if (!gpGameShell)
        {
            static CGameShell shell;
            gpGameShell = &shell;
            shell.BuildHeroRoster();
            for (int i = 0; i < shell.GetHeroCount(); ++i)
            {
                CSLMemBuffer record(true, false);
                shell.GetHero(i)->Serialize(record);
                record.Flush();
                // Copies the bytes out, because the buffer ends with this pass of the loop.
                Roster().emplace_back(record.GetData(), record.GetData() + record.GetLength());
            }
        }
        for (size_t i = 0; i < Roster().size(); ++i)
        {
            // Raw mode, matching the way the records were stored. Record i belongs to hero i, so
            // the roster's order must not change.
            CSLMemBuffer record(false, false);
            record.SetData(Roster()[i].data(), static_cast<ULONG>(Roster()[i].size()));
            gpGameShell->GetHero(static_cast<int>(i))->Serialize(record);
        }
        for (int i = 0; i < CRelic::COUNT; ++i)
            GetGlobalRelic(i).RestoreHero(nullptr);
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        Fill(*gpMissionManager);
    }
    ~CFuzzCampaign()
    {
        // Deletes through the global and not through a saved pointer, because a successful load
        // may have put another manager there.
        delete gpMissionManager;
        // The next constructor deletes this pointer again, so it must not be left dangling.
        gpMissionManager = nullptr;
    }
    // A copy's destructor would delete the manager that the other instance still uses.
    CFuzzCampaign(const CFuzzCampaign&) = delete;
    CFuzzCampaign& operator=(const CFuzzCampaign&) = delete;

private:
    // Each roster hero's record as the roster was built.
    static std::vector<std::vector<BYTE>>& Roster()
    {
        static std::vector<std::vector<BYTE>> roster;
        return roster;
    }

    // A negative nCaptain gives a form without a hero. The caller hands the returned form to the
    // manager.
    static CFormData* MakeForm(CMissionManager& m, int nSoldiers, int nCaptain)
    {
        auto* pForm = new CFormData();
        SFormMapData& data = pForm->GetFormMapData();
        data.m_sUnitTemplateName = "c_archers";
        data.m_nUnitNumber = nSoldiers;
        data.m_sRankName = "RANG2";
        data.m_sFormationName = "fal";
        // Must follow the template, rank and formation names set above, which it has to resolve.
        data.ResolveTemplates();
        if (nCaptain >= 0)
            m.AttachHeroToForm(GetHeroByUnitType(nCaptain), pForm, true, nullptr);
        return pForm;
    }

    static void Fill(CMissionManager& m)
    {
        m.SetMissionIndex(3);
        m.AddGold(700);
        m.AddFaith(3);
        m.SetMainHero(GetHeroByUnitType(MAIN_HERO));
        m.AddAvailableHero(GetHeroByUnitType(CAPTAIN));
        m.AddForm(MakeForm(m, 30, -1));
        m.AddForm(MakeForm(m, 20, CAPTAIN));
        // Selects the form led by CAPTAIN; the one added before it has no hero.
        m.SelectForm(1);
        m.AddReserveForm(MakeForm(m, 20, RESERVE_CAPTAIN));
        m.AddFortificationForm(MakeForm(m, 10, FORTIFICATION_CAPTAIN));
        SPoolEntryCreateInfo entry;
        entry.nUnitType = 2;
        m.AddToUnitPool(entry);
        m.AddRelic(m.GetRelic(0), true);
        m.AddRelic(m.GetRelic(1), true);
        m.AttachRelicToHero(m.GetRelic(1), GetHeroByUnitType(MAIN_HERO));
        m.SellRelic(m.GetRelic(2));
        m.SetHeroHistory(GetHeroByUnitType(CAPTAIN), false);
        m.GetFraction(FRACTION_FRENCH)->ChangeInfluence(9);
        for (int nKind : {1, 0, 2})
        {
            std::unique_ptr<CObjective> pObjective = CreateObjective(nKind);
            pObjective->SetOffer(GetOfferingFraction(nKind), 3);
            // The offer is set before this line, since the move leaves pObjective empty.
            m.AddFractionMission(GetOfferingFraction(nKind), std::move(pObjective));
        }
        // Has to follow the loop, as it looks among the missions added there.
        m.TakeOnMission(m.FindFractionMission(2));
        std::unique_ptr<CObjective> pHistory = CreateObjective(29);
        pHistory->SetState(CObjective::STATE_ACCOMPLISHED);
        m.AddMissionHistory(std::move(pHistory));
        auto pDesc = std::make_unique<CMissionDesc>();
        pDesc->AddObjective(CMissionObjective());
        m.SetMissionDesc(std::move(pDesc));
        m.GetNoticeHandler().QueueNotice11();
        // Needs the forms added above, since it passes one of them on.
        m.GetNoticeHandler().OnFormSlotsChanged(m.GetForm(1));
        m.SetServedFraction(FRACTION_NORMANN);
    }
};
