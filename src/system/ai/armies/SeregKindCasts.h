#pragma once
// An AI army as its kind, found by its kind code instead of a type search: the step asks it of
// every army many times over. The kinds below answer their own codes and are final, so a code
// names its class exactly; the attacking army is the victory-location attacker's base and is
// asked for by either code. Each gives null for an army of another kind, as a cast would.

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/GyorsIjaszSereg.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/TamadoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"

namespace SeregKindCasts
{
template <typename TKind, typename TBase> TKind* IfKind(TBase* pSereg, bool bOfKind)
{
    return bOfKind ? static_cast<TKind*>(pSereg) : nullptr;
}

inline bool IsKind(const CAISeregBase* pSereg, int nKind)
{
    return pSereg && pSereg->GetKind() == nKind;
}

inline bool IsAttackingKind(const CAISeregBase* pSereg)
{
    if (!pSereg)
        return false;
    const int nKind = pSereg->GetKind();
    return nKind == SEREG_KIND_ATTACKING || nKind == SEREG_KIND_VL_ATTACKING;
}
} // namespace SeregKindCasts

inline COrzoSereg* AsGuardSereg(CAISeregBase* p)
{
    return SeregKindCasts::IfKind<COrzoSereg>(p, SeregKindCasts::IsKind(p, SEREG_KIND_GUARD));
}
inline const COrzoSereg* AsGuardSereg(const CAISeregBase* p)
{
    return SeregKindCasts::IfKind<const COrzoSereg>(p, SeregKindCasts::IsKind(p, SEREG_KIND_GUARD));
}
inline CVLTamadoSereg* AsVLAttackerSereg(CAISeregBase* p)
{
    return SeregKindCasts::IfKind<CVLTamadoSereg>(p, SeregKindCasts::IsKind(p, SEREG_KIND_VL_ATTACKING));
}
inline const CVLTamadoSereg* AsVLAttackerSereg(const CAISeregBase* p)
{
    return SeregKindCasts::IfKind<const CVLTamadoSereg>(p, SeregKindCasts::IsKind(p, SEREG_KIND_VL_ATTACKING));
}
inline CTamadoSereg* AsAttackerSereg(CAISeregBase* p)
{
    return SeregKindCasts::IfKind<CTamadoSereg>(p, SeregKindCasts::IsAttackingKind(p));
}
inline const CTamadoSereg* AsAttackerSereg(const CAISeregBase* p)
{
    return SeregKindCasts::IfKind<const CTamadoSereg>(p, SeregKindCasts::IsAttackingKind(p));
}
inline CKeszenletiSereg* AsStandbySereg(CAISeregBase* p)
{
    return SeregKindCasts::IfKind<CKeszenletiSereg>(p, SeregKindCasts::IsKind(p, SEREG_KIND_STANDBY));
}
inline const CKeszenletiSereg* AsStandbySereg(const CAISeregBase* p)
{
    return SeregKindCasts::IfKind<const CKeszenletiSereg>(p, SeregKindCasts::IsKind(p, SEREG_KIND_STANDBY));
}
inline CGyorsIjaszSereg* AsFastArcherSereg(CAISeregBase* p)
{
    return SeregKindCasts::IfKind<CGyorsIjaszSereg>(p, SeregKindCasts::IsKind(p, SEREG_KIND_FAST_ARCHER));
}
