/*
 * These lookups ignore their arguments and return null, so a caller must test the result before
 * using it.
 */
#include "system/campaign/strategy/StrategyCore.h"

CRuler* CStrategyCore::GetRulerById(WORD) const
{
    return nullptr;
}

CSereg* CStrategyCore::GetSeregByIndex(const SSeregIndex&) const
{
    return nullptr;
}

CRuler* GetNullRuler(const CUnit*)
{
    return nullptr;
}

CRuler* GetNullRuler(const CForm*)
{
    return nullptr;
}
