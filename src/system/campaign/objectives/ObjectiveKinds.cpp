/*
 * Turns a kind id known at run time into an object of the matching class. A table of function
 * pointers, indexed by the id, picks the instance of Make whose class constructor then fills
 * itself from the catalogue.
 */
#include "system/campaign/objectives/ObjectiveKinds.h"

namespace
{
using ObjectiveFactory = std::unique_ptr<CObjective> (*)();

// Gives each class a plain function of the same signature, which lets the different constructors
// share one table. The entry at position n must be the class with KIND n; otherwise
// CreateSameKind, which passes KIND to CreateObjective, would return another kind.
template <typename T> std::unique_ptr<CObjective> Make()
{
    return std::make_unique<T>();
}

// By kind id.
constexpr ObjectiveFactory KIND_FACTORIES[OBJECTIVE_KIND_COUNT] = {
    Make<CObjMission02FindRenegades>,
    Make<CObjMission02KillRenegades>,
    Make<CObjMission02KeepVillage>,
    Make<CObjMission03RescuePrisoner>,
    Make<CObjMission03KillChampion>,
    Make<CObjMission03KillLeader>,
    Make<CObjMission04KillBelmarch>,
    Make<CObjMission04BelmarchSurvives>,
    Make<CObjMission04KillLeader>,
    Make<CObjMission05HeroSurvives>,
    Make<CObjMission05OccupyWatchTower>,
    Make<CObjMission05KillLeader>,
    Make<CObjMission06EliminateHiddenCamp>,
    Make<CObjMission06EliminateVillage>,
    Make<CObjMission06KillMorvahsRelative>,
    Make<CObjMission07KillFatamidDeputy>,
    Make<CObjMission07FindFatamidDeputy>,
    Make<CObjMission07DefendCorwyn>,
    Make<CObjMission08KillSeljukNPC>,
    Make<CObjMission08KillMercenaries>,
    Make<CObjMission08GostavSurvives>,
    Make<CObjOldMegAFatamidakat>,
    Make<CObjMentsdMegAVelenceiSereget>,
    Make<CObjMission10AllFormSurvive>,
    Make<CObjMission10CaptureTemple>,
    Make<CObjMission10VarandelHeroSurvives>,
    Make<CObjMission11FindSpies>,
    Make<CObjMission11KillInjured>,
    Make<CObjMission11KillSpies>,
    Make<CObjMission01KillVillagers>,
    Make<CObjMission12KeepTentAndMosque>,
    Make<CObjMission12KeepVillages>,
    Make<CObjMission12RescuePrisoner>,
    Make<CObjMission13DefendGovernor>,
    Make<CObjMission13KillLeader>,
    Make<CObjMission13SeizeArtifact>,
    Make<CObjMission09KillAssassinLeader>,
};
} // namespace

std::unique_ptr<CObjective> CreateObjective(int nKind)
{
    // The range test covers both ends because the id indexes the table directly.
    if (nKind < 0 || nKind >= OBJECTIVE_KIND_COUNT)
        return nullptr;
    return KIND_FACTORIES[nKind]();
}

// Reads the catalogue without building an objective.
EFractionType GetOfferingFraction(int nKind)
{
    const SObjectiveRow* pRow = FindObjectiveRow(nKind);
    return pRow ? pRow->eOfferedBy : FRACTION_NONE;
}
