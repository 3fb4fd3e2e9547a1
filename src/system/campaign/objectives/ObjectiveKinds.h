#pragma once
// The 37 objective kinds, one class each, numbered by kind id. Each kind's texts, map points,
// exclusion, difficulty, script and reward are its row of the objective catalogue.

#include "system/campaign/objectives/Objective.h"
#include "system/campaign/objectives/ObjectiveCatalogue.h"

// The kind's class for its id; the template keeps the 37 classes from 37 copies of one body.
template <int KIND> class CObjectiveKind : public CObjective
{
public:
    CObjectiveKind() : CObjective(static_cast<EObjectiveType>(KIND)) { ApplyRow(*FindObjectiveRow(KIND)); }
    void GiveReward() override { GiveRowReward(*FindObjectiveRow(KIND)); }
    AArray<IScriptBase*> CreateScripts() const override { return CreateRowScripts(*FindObjectiveRow(KIND)); }
    std::unique_ptr<CObjective> CreateSameKind() const override { return CreateObjective(KIND); }
};

// The night raid's three kinds grow harder together.
template <int KIND> class CNightRaidObjectiveKind : public CObjectiveKind<KIND>
{
public:
    void Refresh() override { this->RefreshNightRaidDifficulty(); }
};

class CObjMission02FindRenegades : public CObjectiveKind<0>
{
};
class CObjMission02KillRenegades : public CObjectiveKind<1>
{
};
class CObjMission02KeepVillage : public CObjectiveKind<2>
{
};
class CObjMission03RescuePrisoner : public CNightRaidObjectiveKind<3>
{
};
class CObjMission03KillChampion : public CNightRaidObjectiveKind<4>
{
};
class CObjMission03KillLeader : public CNightRaidObjectiveKind<5>
{
};
class CObjMission04KillBelmarch : public CObjectiveKind<6>
{
};
class CObjMission04BelmarchSurvives : public CObjectiveKind<7>
{
};
class CObjMission04KillLeader : public CObjectiveKind<8>
{
};
class CObjMission05HeroSurvives : public CObjectiveKind<9>
{
};
class CObjMission05OccupyWatchTower : public CObjectiveKind<10>
{
};
class CObjMission05KillLeader : public CObjectiveKind<11>
{
};
class CObjMission06EliminateHiddenCamp : public CObjectiveKind<12>
{
};
class CObjMission06EliminateVillage : public CObjectiveKind<13>
{
};
class CObjMission06KillMorvahsRelative : public CObjectiveKind<14>
{
};
class CObjMission07KillFatamidDeputy : public CObjectiveKind<15>
{
};
class CObjMission07FindFatamidDeputy : public CObjectiveKind<16>
{
};
class CObjMission07DefendCorwyn : public CObjectiveKind<17>
{
};
class CObjMission08KillSeljukNPC : public CObjectiveKind<18>
{
};
class CObjMission08KillMercenaries : public CObjectiveKind<19>
{
};
class CObjMission08GostavSurvives : public CObjectiveKind<20>
{
};
class CObjOldMegAFatamidakat : public CObjectiveKind<21>
{
};
class CObjMentsdMegAVelenceiSereget : public CObjectiveKind<22>
{
};
class CObjMission10AllFormSurvive : public CObjectiveKind<23>
{
};
class CObjMission10CaptureTemple : public CObjectiveKind<24>
{
};
class CObjMission10VarandelHeroSurvives : public CObjectiveKind<25>
{
};
class CObjMission11FindSpies : public CObjectiveKind<26>
{
};
class CObjMission11KillInjured : public CObjectiveKind<27>
{
};
class CObjMission11KillSpies : public CObjectiveKind<28>
{
};
class CObjMission01KillVillagers : public CObjectiveKind<29>
{
};
class CObjMission12KeepTentAndMosque : public CObjectiveKind<30>
{
};
class CObjMission12KeepVillages : public CObjectiveKind<31>
{
};
class CObjMission12RescuePrisoner : public CObjectiveKind<32>
{
};
class CObjMission13DefendGovernor : public CObjectiveKind<33>
{
};
class CObjMission13KillLeader : public CObjectiveKind<34>
{
};
class CObjMission13SeizeArtifact : public CObjectiveKind<35>
{
};
class CObjMission09KillAssassinLeader : public CObjectiveKind<36>
{
};

// The fraction that offers the kind (4 for an id outside 0 to 36), as the catalogue gives it.
EFractionType GetOfferingFraction(int nKind);
