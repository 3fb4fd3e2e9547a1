/*
 * Copies the move step's constants out of the indexed table into one global block and remembers
 * the stamp of the table they came from. GetStepConstants compares that stamp with the live
 * table's and calls RefillStepConstants when they differ.
 */
#include "system/foundation/constants/StepConstants.h"

#include <cstdint>

void SStepConstants::Fill(const CConstArray& table)
{
    // The getters reinterpret the slot's first four bytes and convert nothing, so each must match
    // the slot's kind: GetInt on a float slot holding 1.0 would return 1065353216.
    fStandTolerance = table.GetFloat(UNIT_ILYEN_TAVOLSAGBAN_ALLHAT_MEG_A_CELJATOL);
    fStragglerLostSq = table.GetFloat(UNIT_HA_ENNEL_JOBBAN_LEMARAD_AKKOR_MEGOLJUK_NEGYZET);
    fFightStandTime = table.GetFloat(UNIT_HARCBAN_ENNYI_IDO_SIKERTELEN_UTKERESES_UTAN_MEGALL);
    fFightStandTimeRandom = table.GetFloat(UNIT_HARCBAN_ENNYI_IDO_SIKERTELEN_UTKERESES_UTAN_MEGALL_RANDOM);
    fFightSpeedFactor = table.GetFloat(UNIT_SEBESSEGSZORZO_HARC_ESETEN);
    fCatchUpChargeFactor = table.GetFloat(UNIT_LEMARADT_SEBESSEGNOVELES_ROHAM_ESETEN);
    fCatchUpWalkFactor = table.GetFloat(UNIT_LEMARADT_SEBESSEGNOVELES_GYALOGLAS_ESETEN);
    fGiveUpWaitingDistance = table.GetFloat(UNIT_MAX_DISTANCE_TO_GIVEUP_WHEN_FORM_IS_WAITING);
    nWatchWidenedObstacles = table.GetInt(UNIT_FIGYELJE_A_MEGNAGYOBBITOTT_UNITAKADALYOKAT);
    nUseRouteSearch = table.GetInt(UNIT_HASZNALJON_UTKERESEST);
    fRouteSearchAfter = table.GetFloat(UNIT_UTKERESESHEZ_ELTELT_IDO);
    nFullPathCheck = table.GetInt(UNIT_TELJES_UTELLENORZES_MINDEN_MOZGAS_ELOTT);
    nKeptHeadings = table.GetInt(UNIT_ELOZO_IRANYOK_SZAMA);
    fSteadyHeadingAngle = table.GetFloat(UNIT_MOZGASAKADALYOZO_SZOG);
    fFightHeadingDeviation = table.GetFloat(UNIT_HARCBAN_NEM_ALL_MEG_HA_EGYENESEN_MOZOG_IRANYELTERES_MAX);
    fPushProbeSpacing = table.GetFloat(UNIT_ELORE_ELTOLAS_VIZSGALAT_LEPESTAVOLSAGA);
    nPushProbes = table.GetInt(UNIT_ELORE_ELTOLAS_MILYEN_MESSZE_ELORE_VIZSGALJON_UNITOKAT);
}

SStepConstants g_StepConstants;
std::uint64_t g_nStepConstantsStamp = 0;

void RefillStepConstants()
{
    g_StepConstants.Fill(*gpConstArray);
    // Without storing the stamp, every later GetStepConstants would find a mismatch and copy the
    // whole block again.
    g_nStepConstantsStamp = gpConstArray->GetStamp();
}
