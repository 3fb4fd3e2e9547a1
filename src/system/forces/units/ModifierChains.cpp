#include "system/forces/units/ModifierChains.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Numbers.h"
#include "system/gamedata/UnitModifiers.h"
#include "system/spells/MagicStore.h"

#include <algorithm>

namespace
{
// Damage kind (row) by armour class (column).
constexpr float kDamageKindTable[4][3] = {
    {1.0f, 1.0f, 1.0f},
    {1.6f, 1.3f, 1.0f},
    {1.0f, 1.0f, 1.0f},
    {1.0f, 1.3f, 1.6f},
};

// The ground's own row by ground code: g0 to g4.
struct SGroundRow
{
    float g[5];
};
constexpr SGroundRow kGroundRows[17] = {
    {{100000.0f, 1.0f, 1.0f, 0.6f, 1.0f}},  // 0 dirt road
    {{100000.0f, 1.0f, 1.0f, 1.0f, 1.0f}},  // 1 bridge
    {{100000.0f, 1.0f, 1.0f, 1.0f, 1.0f}},  // 2 field
    {{100000.0f, 1.0f, 1.0f, 1.19f, 1.0f}}, // 3 rocky ground
    {{100000.0f, 1.0f, 1.19f, 1.19f, 1.0f}}, // 4 scrub
    {{100000.0f, 0.7f, 1.5f, 1.19f, 1.0f}}, // 5 dense forest
    {{100000.0f, 1.0f, 1.0f, 1.0f, 1.0f}},  // 6 unit obstacle
    {{100000.0f, 1.0f, 1.0f, 1.0f, 1.0f}},  // 7 form obstacle
    {{100000.0f, 1.0f, 1.0f, 1.3f, 0.6f}},  // 8 shallow water
    {{100000.0f, 1.0f, 1.0f, 1.3f, 0.6f}},  // 9 reeds
    {{100000.0f, 1.0f, 1.0f, 1.0f, 1.0f}},  // 10 seashore
    {{100000.0f, 1.0f, 1.0f, 1.0f, 1.0f}},  // 11 dusty ground
    {{100000.0f, 1.0f, 1.0f, 0.6f, 1.0f}},  // 12 paved road
    {{100000.0f, 1.3f, 1.5f, 1.0f, 1.0f}},  // 13 castle wall
    {{100000.0f, 1.0f, 1.0f, 2.0f, 0.5f}},  // 14 sand desert
    {{100000.0f, 1.0f, 1.0f, 1.19f, 0.8f}}, // 15 stony desert
    {{100000.0f, 1.0f, 1.0f, 1.19f, 1.0f}}, // 16 town
};

// A weather step's own data: one row w0..w3 and one cap pair (factor, cap; cap < 0 for none)
// per state. A neutral state multiplies by 1 and caps nothing, so only a unit row or a spell
// can change a value under it.
struct SWeatherState
{
    float w[4];
    float fCapFactor;
    int nCap;
    bool bNeutral = w[0] == 1.0f && w[1] == 1.0f && w[2] == 1.0f && w[3] == 1.0f && fCapFactor == 1.0f && nCap < 0;
};
constexpr SWeatherState kPrecipitation[] = {
    {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, -1},
    {{0.8f, 1.0f, 1.0f, 0.444f}, 1.0f, -1},
    {{0.5f, 1.0f, 1.0f, 0.5f}, 1.0f, 5000},
    {{1.0f, 1.0f, 1.0f, 1.0f}, 0.5f, 3000},
};
constexpr SWeatherState kWind[] = {
    {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, -1},
    {{0.8f, 1.0f, 1.0f, 1.0f}, 1.0f, -1},
    {{0.5f, 1.0f, 1.0f, 0.1f}, 1.0f, -1},
};
constexpr SWeatherState kDaytime[] = {
    {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, -1},
    {{0.5f, 1.0f, 1.0f, 0.5f}, 0.5f, 3000},
};

bool IsValidUnitType(const CUnit* pUnit) { return pUnit && pUnit->m_Properties.m_eType < UNIT_TYPE_COUNT; }

const STEREPTIPUSEGYSEGMODOSITOK* FindTerrainRow(const CUnit* pUnit, int nGroundCode)
{
    if (!IsValidUnitType(pUnit))
        return nullptr;
    for (const STEREPTIPUSEGYSEGMODOSITOK& row : gTerrainUnitModifiers[pUnit->m_Properties.m_eType])
        if (row.m_eTerrain == nGroundCode)
            return &row;
    return nullptr;
}

const SIDOJARASEGYSEGMODOSITOK* FindWeatherRow(const AArray<SIDOJARASEGYSEGMODOSITOK>* pRowsByType, const CUnit* pUnit,
                                              int nState)
{
    if (!IsValidUnitType(pUnit))
        return nullptr;
    for (const SIDOJARASEGYSEGMODOSITOK& row : pRowsByType[pUnit->m_Properties.m_eType])
        if (row.m_nState == nState)
            return &row;
    return nullptr;
}

// The chains tell the spells on the unit when there is one, else on the form. Both answer
// nothing while no spell is in the battle: the call is left out then, as every chain step
// raises one.
void RaiseChainEvent(CUnit* pUnit, CForm* pForm, int nCode, int nKind, int nDetail, float* pResult, int* pInput)
{
    if (CMagicStore::GetSpellCount() == 0)
        return;
    if (pUnit)
        pUnit->RaiseMagicEvent(nullptr, nullptr, nCode, nKind, nDetail, pResult, pInput);
    else if (pForm)
        pForm->RaiseMagicEvent(nullptr, nullptr, nCode, nKind, nDetail, pResult, pInput);
}

// The ground step's result as the spells leave it, out of line: the step's result then never
// has its address taken, and stays out of memory where no spell is in the battle.
[[gnu::noinline]] float GroundResultHeard(CUnit* pUnit, CForm* pForm, int nKind, int nGround, float fResult)
{
    RaiseChainEvent(pUnit, pForm, MAGIC_EVENT_GROUND_MODIFIER, nKind, nGround, &fResult, nullptr);
    return fResult;
}

// Whole numbers up to this size survive the chain's float untouched.
constexpr int kExactFloatInt = 1 << 24;

// Under a neutral state, with no unit row to find and no spell to tell, every known kind hands
// back its value: the float of a small whole number truncates to it again. Weather is mostly
// neutral and most unit types have no weather rows, so the step is left out then.
bool KeepsValue(int nKind, int nValue, const CUnit* pUnit, const SWeatherState& state,
                const AArray<SIDOJARASEGYSEGMODOSITOK>* pRowsByType)
{
    if (!state.bNeutral || nKind < WEATHER_SHOOTING_DISTANCE || nKind > WEATHER_RESISTANCE)
        return false;
    if (CMagicStore::GetSpellCount() != 0)
        return false;
    if (IsValidUnitType(pUnit))
    {
        const AArray<SIDOJARASEGYSEGMODOSITOK>& aRows = pRowsByType[pUnit->m_Properties.m_eType];
        if (aRows.begin() != aRows.end())
            return false;
    }
    return nValue >= -kExactFloatInt && nValue <= kExactFloatInt;
}

// Whether a step hands its value back untouched: a state outside the step's table is weather
// the rules do not know (the unsigned state covers both ends), else the neutral case above.
// Tested in place in the steps' callers, which mostly ask under neutral weather, so that the
// step itself is called only where it works something out.
template <int N>
[[gnu::always_inline]] inline bool IsStepKept(int nKind, int nValue, const CUnit* pUnit, unsigned int nState,
                                              const SWeatherState (&aStates)[N],
                                              const AArray<SIDOJARASEGYSEGMODOSITOK>* pRowsByType)
{
    return nState >= static_cast<unsigned int>(N) || KeepsValue(nKind, nValue, pUnit, aStates[nState], pRowsByType);
}

// Whether the unit's type has no row of the step (none without a unit of a known type).
bool HasNoWeatherRows(const CUnit* pUnit, const AArray<SIDOJARASEGYSEGMODOSITOK>* pRowsByType)
{
    if (!IsValidUnitType(pUnit))
        return true;
    const AArray<SIDOJARASEGYSEGMODOSITOK>& aRows = pRowsByType[pUnit->m_Properties.m_eType];
    return aRows.begin() == aRows.end();
}

// IsStepKept with the tests that do not depend on the step made once for all three.
template <int N>
bool IsStateKept(bool bCommonKept, const CUnit* pUnit, unsigned int nState, const SWeatherState (&aStates)[N],
                 const AArray<SIDOJARASEGYSEGMODOSITOK>* pRowsByType)
{
    return nState >= static_cast<unsigned int>(N) ||
           (bCommonKept && aStates[nState].bNeutral && HasNoWeatherRows(pUnit, pRowsByType));
}

// Whether all three steps hand the value back untouched, each as IsStepKept asks: the kind, the
// spells and the value's size are asked once.
bool AreAllStepsKept(int nKind, int nValue, const CUnit* pUnit)
{
    const bool bCommonKept = nKind >= WEATHER_SHOOTING_DISTANCE && nKind <= WEATHER_RESISTANCE &&
                             CMagicStore::GetSpellCount() == 0 && nValue >= -kExactFloatInt &&
                             nValue <= kExactFloatInt;
    const unsigned int nPrecipitation = gpCore ? gpCore->GetPrecipitation() : 0;
    const unsigned int nWind = gpCore ? gpCore->GetWind() : 0;
    const unsigned int nDaytime = gpCore ? gpCore->GetTimeOfDay() : 0;
    return IsStateKept(bCommonKept, pUnit, nPrecipitation, kPrecipitation, gRainUnitModifiers) &&
           IsStateKept(bCommonKept, pUnit, nWind, kWind, gWindUnitModifiers) &&
           IsStateKept(bCommonKept, pUnit, nDaytime, kDaytime, gDaytimeUnitModifiers);
}

[[gnu::noinline]] int ApplyWeatherStep(int nKind, int nValue, CUnit* pUnit, CForm* pForm, int nState,
                                       const SWeatherState* pStates, int nStateCount,
                                       const AArray<SIDOJARASEGYSEGMODOSITOK>* pRowsByType)
{
    // A state outside the step's table is weather the rules do not know: no change.
    if (nState < 0 || nState >= nStateCount)
        return nValue;
    if (KeepsValue(nKind, nValue, pUnit, pStates[nState], pRowsByType))
        return nValue;
    const SWeatherState& state = pStates[nState];
    const SIDOJARASEGYSEGMODOSITOK* pRow = nullptr;
    const bool bUsesUnitRow = nKind == 0 || nKind == 3 || (nKind >= 5 && nKind <= 8);
    if (bUsesUnitRow && pUnit)
        pRow = FindWeatherRow(pRowsByType, pUnit, nState);
    if (nKind >= 5 && nKind <= 8 && (!pUnit || !pRow))
        return nValue;

    const float fValue = static_cast<float>(nValue);
    float fResult = 0.0f;
    switch (nKind)
    {
    case WEATHER_SHOOTING_DISTANCE:
    {
        float x = fValue;
        if (pRow)
            x = x * pRow->m_afFactor[0];
        x = x * state.fCapFactor;
        if (state.nCap >= 0)
            x = std::min(x, static_cast<float>(state.nCap));
        fResult = std::min(x, fValue);
        break;
    }
    case WEATHER_ARCHERY_HIT:
        fResult = fValue * state.w[0];
        break;
    case WEATHER_VOLLEY_DEFENCE:
        fResult = fValue * state.w[1];
        break;
    case WEATHER_SPEED:
        fResult = fValue * state.w[2];
        if (pRow)
            fResult = fResult * pRow->m_afFactor[5];
        break;
    case WEATHER_MISSILE_RANGE:
        fResult = fValue * state.w[3];
        break;
    case WEATHER_ATTACK:
    case WEATHER_ATTACK_INTERVAL:
    case WEATHER_SHOOTING_ARMOUR:
    case WEATHER_RESISTANCE:
        fResult = fValue * pRow->m_afFactor[nKind - 4];
        break;
    default:
        fResult = 0.0f;
        break;
    }
    int nInput = nValue;
    RaiseChainEvent(pUnit, pForm, MAGIC_EVENT_WEATHER_MODIFIER, nKind, 0, &fResult, &nInput);
    return TruncateToInt(fResult);
}
} // namespace

float GetDamageKindMultiplier(int nDamageKindBits, int nArmourClass)
{
    if (nArmourClass < 0 || nArmourClass > 2)
        return 0.0f;
    float fBest = 0.0f;
    for (int nBit = 0; nBit < 4; ++nBit)
        if (nDamageKindBits & (1 << nBit))
            fBest = std::max(fBest, kDamageKindTable[nBit][nArmourClass]);
    return fBest;
}

namespace
{
// The ground step past its early answers, out of line, so that those are given without a stack
// frame.
[[gnu::noinline]] int ApplyGroundStep(int nKind, int nValue, const SHaloCell* pCell, CUnit* pUnit, CForm* pForm)
{
    const int nGround = pCell->GetGroundCode();
    // Codes 17 and above name no ground: no ground row applies.
    const SGroundRow* pGround = nGround >= 0 && nGround < 17 ? &kGroundRows[nGround] : nullptr;

    const STEREPTIPUSEGYSEGMODOSITOK* pRow = nullptr;
    const bool bUsesUnitRow = nKind == 0 || nKind == 1 || nKind == 7 || (nKind >= 9 && nKind <= 12);
    if (bUsesUnitRow && pUnit)
        pRow = FindTerrainRow(pUnit, nGround);
    const bool bNeedsUnitRow = nKind == 7 || (nKind >= 9 && nKind <= 12);
    if (bNeedsUnitRow && (!pUnit || !pRow))
        return nValue;
    if (nKind == GROUND_SIGHT && pUnit && !pRow)
        return nValue;
    if (!pGround && nKind >= 0 && nKind <= 5)
        return nValue;

    const float fValue = static_cast<float>(nValue);
    float fResult = fValue;
    switch (nKind)
    {
    case GROUND_SHOOTING_DISTANCE:
    {
        float x = pGround->g[0];
        if (pRow)
            x = x * pRow->m_afFactor[0];
        if (pForm && pForm->GetFlag(CForm::FLAG_RUN))
            x = x * 2.0f;
        fResult = std::min(x, fValue);
        break;
    }
    case GROUND_SIGHT:
        fResult = pUnit ? fValue * pRow->m_afFactor[6] : 0.0f;
        break;
    case GROUND_ARCHERY_HIT:
        fResult = fValue * pGround->g[1];
        break;
    case GROUND_VOLLEY_DEFENCE:
        fResult = fValue * pGround->g[2];
        break;
    case GROUND_MORALE:
        fResult = fValue;
        break;
    case GROUND_FORM_VIGOUR:
        fResult = nValue > 0 ? fValue * pGround->g[4] : fValue * pGround->g[3];
        break;
    case GROUND_ATTACK:
        fResult = fValue * pRow->m_afFactor[1];
        break;
    case GROUND_ATTACK_INTERVAL:
    case GROUND_SHOOTING_ARMOUR:
    case GROUND_RESISTANCE:
        fResult = fValue * pRow->m_afFactor[nKind - 6];
        break;
    case GROUND_UNIT_VIGOUR:
        fResult = nValue > 0 ? fValue * pRow->m_afFactor[9] : fValue * pRow->m_afFactor[8];
        break;
    default:
        break;
    }
    if (CMagicStore::GetSpellCount() != 0)
        fResult = GroundResultHeard(pUnit, pForm, nKind, nGround, fResult);
    return TruncateToInt(fResult);
}
} // namespace

int ApplyGroundModifier(int nKind, int nValue, const SHaloCell* pCell, CUnit* pUnit, CForm* pForm)
{
    if (!pCell)
        return nValue;
    // Every kind but the shooting distance multiplies the value or hands it back, so a zero
    // stays zero when no spell hears the step; resting forms ask with zero every step.
    if (nValue == 0 && nKind != GROUND_SHOOTING_DISTANCE && CMagicStore::GetSpellCount() == 0)
        return 0;
    return ApplyGroundStep(nKind, nValue, pCell, pUnit, pForm);
}

int ApplyPrecipitationModifier(int nKind, int nValue, CUnit* pUnit, CForm* pForm)
{
    const unsigned int nState = gpCore ? gpCore->GetPrecipitation() : 0;
    if (IsStepKept(nKind, nValue, pUnit, nState, kPrecipitation, gRainUnitModifiers))
        return nValue;
    return ApplyWeatherStep(nKind, nValue, pUnit, pForm, static_cast<int>(nState), kPrecipitation, 4,
                            gRainUnitModifiers);
}

int ApplyWindModifier(int nKind, int nValue, CUnit* pUnit, CForm* pForm)
{
    const unsigned int nState = gpCore ? gpCore->GetWind() : 0;
    if (IsStepKept(nKind, nValue, pUnit, nState, kWind, gWindUnitModifiers))
        return nValue;
    return ApplyWeatherStep(nKind, nValue, pUnit, pForm, static_cast<int>(nState), kWind, 3, gWindUnitModifiers);
}

int ApplyDaytimeModifier(int nKind, int nValue, CUnit* pUnit, CForm* pForm)
{
    const unsigned int nState = gpCore ? gpCore->GetTimeOfDay() : 0;
    if (IsStepKept(nKind, nValue, pUnit, nState, kDaytime, gDaytimeUnitModifiers))
        return nValue;
    return ApplyWeatherStep(nKind, nValue, pUnit, pForm, static_cast<int>(nState), kDaytime, 2,
                            gDaytimeUnitModifiers);
}

int ApplyWeatherModifiers(int nKind, int nValue, CUnit* pUnit, CForm* pForm)
{
    // Mostly the weather is neutral for the unit: the three steps' own tests are then made once.
    if (AreAllStepsKept(nKind, nValue, pUnit))
        return nValue;
    int nResult = ApplyPrecipitationModifier(nKind, nValue, pUnit, pForm);
    nResult = ApplyWindModifier(nKind, nResult, pUnit, pForm);
    return ApplyDaytimeModifier(nKind, nResult, pUnit, pForm);
}

int GetResistanceCap() { return gpConstArray->GetInt(BATTLE_UNIT_RESISTANCE_MAX_PERCENT); }

int ApplyResistance(int nDamage, int nTargetResistance, CUnit* pAttacker, CUnit* pTargetUnit)
{
    int nRes = nTargetResistance;
    CForm* pAttackerForm = pAttacker ? pAttacker->GetForm() : nullptr;
    if (pAttacker && pTargetUnit)
        pAttacker->RaiseMagicEvent(pAttacker, pTargetUnit, CUnit::EVENT_TARGET_RESISTANCE, 0, 0, &nRes, nullptr);
    const SHaloCell* pCell = pAttackerForm ? pAttackerForm->GetCell() : nullptr;
    nRes = ApplyGroundModifier(GROUND_RESISTANCE, nRes, pCell, pAttacker, pAttackerForm);
    nRes = ApplyWeatherModifiers(WEATHER_RESISTANCE, nRes, pAttacker, pAttackerForm);
    nRes = std::min(nRes, GetResistanceCap());
    // In 64 bits: a large damage times the percent must not wrap.
    const long long nKept = static_cast<long long>(100 - nRes) * nDamage / 100;
    if (nKept <= 0)
        return 0;
    return nKept > 2147483647LL ? 2147483647 : static_cast<int>(nKept);
}

int ApplyRankBonus(int nDamage, int nRank)
{
    const long long nPercent = static_cast<long long>(gpConstArray->GetInt(UNIT_RANG_BONUSZ_SZAZALEK_SZINTENKENT)) * nRank + 100;
    const long long nResult = nPercent * nDamage / 100;
    return static_cast<int>(std::clamp<long long>(nResult, -2147483647LL - 1, 2147483647LL));
}
