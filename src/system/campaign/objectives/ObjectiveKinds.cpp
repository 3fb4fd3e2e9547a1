#include "system/campaign/objectives/ObjectiveKinds.h"

namespace
{
struct SObjectiveKindRow
{
    std::unique_ptr<CObjective> (*pfnCreate)();
    EFractionType eOfferedBy;
};

template <typename T> std::unique_ptr<CObjective> Make()
{
    return std::make_unique<T>();
}

// By kind id.
constexpr SObjectiveKindRow KIND_ROWS[OBJECTIVE_KIND_COUNT] = {
    {Make<CObjMission02FindRenegades>, FRACTION_NORMANN},
    {Make<CObjMission02KillRenegades>, FRACTION_PROVANCE},
    {Make<CObjMission02KeepVillage>, FRACTION_FRENCH},
    {Make<CObjMission03RescuePrisoner>, FRACTION_PROVANCE},
    {Make<CObjMission03KillChampion>, FRACTION_LORRAINE},
    {Make<CObjMission03KillLeader>, FRACTION_FRENCH},
    {Make<CObjMission04KillBelmarch>, FRACTION_NORMANN},
    {Make<CObjMission04BelmarchSurvives>, FRACTION_PROVANCE},
    {Make<CObjMission04KillLeader>, FRACTION_FRENCH},
    {Make<CObjMission05HeroSurvives>, FRACTION_LORRAINE},
    {Make<CObjMission05OccupyWatchTower>, FRACTION_NORMANN},
    {Make<CObjMission05KillLeader>, FRACTION_FRENCH},
    {Make<CObjMission06EliminateHiddenCamp>, FRACTION_NORMANN},
    {Make<CObjMission06EliminateVillage>, FRACTION_PROVANCE},
    {Make<CObjMission06KillMorvahsRelative>, FRACTION_FRENCH},
    {Make<CObjMission07KillFatamidDeputy>, FRACTION_FRENCH},
    {Make<CObjMission07FindFatamidDeputy>, FRACTION_LORRAINE},
    {Make<CObjMission07DefendCorwyn>, FRACTION_NORMANN},
    {Make<CObjMission08KillSeljukNPC>, FRACTION_PROVANCE},
    {Make<CObjMission08KillMercenaries>, FRACTION_NORMANN},
    {Make<CObjMission08GostavSurvives>, FRACTION_LORRAINE},
    {Make<CObjOldMegAFatamidakat>, FRACTION_LORRAINE},
    {Make<CObjMentsdMegAVelenceiSereget>, FRACTION_FRENCH},
    {Make<CObjMission10AllFormSurvive>, FRACTION_NORMANN},
    {Make<CObjMission10CaptureTemple>, FRACTION_PROVANCE},
    {Make<CObjMission10VarandelHeroSurvives>, FRACTION_LORRAINE},
    {Make<CObjMission11FindSpies>, FRACTION_LORRAINE},
    {Make<CObjMission11KillInjured>, FRACTION_NORMANN},
    {Make<CObjMission11KillSpies>, FRACTION_FRENCH},
    {Make<CObjMission01KillVillagers>, FRACTION_LORRAINE},
    {Make<CObjMission12KeepTentAndMosque>, FRACTION_NORMANN},
    {Make<CObjMission12KeepVillages>, FRACTION_PROVANCE},
    {Make<CObjMission12RescuePrisoner>, FRACTION_FRENCH},
    {Make<CObjMission13DefendGovernor>, FRACTION_LORRAINE},
    {Make<CObjMission13KillLeader>, FRACTION_NORMANN},
    {Make<CObjMission13SeizeArtifact>, FRACTION_PROVANCE},
    {Make<CObjMission09KillAssassinLeader>, FRACTION_PROVANCE},
};
} // namespace

std::unique_ptr<CObjective> CreateObjective(int nKind)
{
    if (nKind < 0 || nKind >= OBJECTIVE_KIND_COUNT)
        return nullptr;
    return KIND_ROWS[nKind].pfnCreate();
}

EFractionType GetOfferingFraction(int nKind)
{
    return nKind < 0 || nKind >= OBJECTIVE_KIND_COUNT ? FRACTION_NONE : KIND_ROWS[nKind].eOfferedBy;
}
