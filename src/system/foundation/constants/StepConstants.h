#pragma once
// SStepConstants: the constants a soldier's move step reads on every step, copied out of the
// table into one small block. The copy is made again at the first read after the table
// changed (a value set, a table loaded or a new table for another battle), so it never
// answers other than the table would. It is refilled by the first reader: read it from the
// game step's own thread.

#include "system/foundation/constants/ConstArray.h"

#include <cstdint>

struct SStepConstants
{
    float fStandTolerance = 0.0f;       // UNIT_ILYEN_TAVOLSAGBAN_ALLHAT_MEG_A_CELJATOL
    float fStragglerLostSq = 0.0f;      // UNIT_HA_ENNEL_JOBBAN_LEMARAD_AKKOR_MEGOLJUK_NEGYZET
    float fFightStandTime = 0.0f;       // UNIT_HARCBAN_ENNYI_IDO_SIKERTELEN_UTKERESES_UTAN_MEGALL
    float fFightStandTimeRandom = 0.0f; // ..._RANDOM
    float fFightSpeedFactor = 0.0f;     // UNIT_SEBESSEGSZORZO_HARC_ESETEN
    float fCatchUpChargeFactor = 0.0f;  // UNIT_LEMARADT_SEBESSEGNOVELES_ROHAM_ESETEN
    float fCatchUpWalkFactor = 0.0f;    // UNIT_LEMARADT_SEBESSEGNOVELES_GYALOGLAS_ESETEN
    float fGiveUpWaitingDistance = 0.0f; // UNIT_MAX_DISTANCE_TO_GIVEUP_WHEN_FORM_IS_WAITING
    int nWatchWidenedObstacles = 0;     // UNIT_FIGYELJE_A_MEGNAGYOBBITOTT_UNITAKADALYOKAT
    int nUseRouteSearch = 0;            // UNIT_HASZNALJON_UTKERESEST
    float fRouteSearchAfter = 0.0f;     // UNIT_UTKERESESHEZ_ELTELT_IDO
    int nFullPathCheck = 0;             // UNIT_TELJES_UTELLENORZES_MINDEN_MOZGAS_ELOTT
    int nKeptHeadings = 0;              // UNIT_ELOZO_IRANYOK_SZAMA
    float fSteadyHeadingAngle = 0.0f;   // UNIT_MOZGASAKADALYOZO_SZOG
    float fFightHeadingDeviation = 0.0f; // UNIT_HARCBAN_NEM_ALL_MEG_HA_EGYENESEN_MOZOG_IRANYELTERES_MAX
    float fPushProbeSpacing = 0.0f;     // UNIT_ELORE_ELTOLAS_VIZSGALAT_LEPESTAVOLSAGA
    int nPushProbes = 0;                // UNIT_ELORE_ELTOLAS_MILYEN_MESSZE_ELORE_VIZSGALJON_UNITOKAT

    void Fill(const CConstArray& table);
};

// The copy and the table stamp it was made at; only the two readers below read them.
extern SStepConstants g_StepConstants;
extern std::uint64_t g_nStepConstantsStamp;
// Makes the copy again from gpConstArray.
void RefillStepConstants();

// The copy for gpConstArray as it stands; gpConstArray must be set. Inline: the move step
// reads it many times per soldier, and all but the first read of a table find it current.
inline const SStepConstants& GetStepConstants()
{
    if (gpConstArray->GetStamp() != g_nStepConstantsStamp)
        RefillStepConstants();
    return g_StepConstants;
}

// The copy as the last GetStepConstants left it, without the stamp's test: for the pieces of
// one soldier's move step after the step has asked GetStepConstants, since nothing a step
// does writes the table (only loading a level or a game's constants and the camera do).
inline const SStepConstants& StepConstantsAsRead()
{
    return g_StepConstants;
}
