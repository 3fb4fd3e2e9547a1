#pragma once
// The small look-ups and timer helpers that several of CForm's files use: the core's clock,
// battle net and save version, the engine, the screen's core type, a form's standing and a
// unit's weapon kind. Private to this folder: only the form's own files include it.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/math/TurnAroundZ.h"
#include "system/foundation/time/TimeLog.h"

#include <cmath>
#include <cstdint>

// The core's own clock, read without the virtual call: the forms ask for it for every timer
// they test, and no core is of a class that answers otherwise.
inline CTimeLog* Clock()
{
    return gpCore ? gpCore->CCore::GetTimeLog() : nullptr;
}

inline C_Halo* BattleNet()
{
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}

inline float NetHeight(float x, float y)
{
    C_Halo* pNet = BattleNet();
    return pNet ? pNet->GetHeight(x, y) : 0.0f;
}

inline int SaveVersion()
{
    return gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
}

inline C_Engine* Engine()
{
    IShellServices* pShell = GetShellServices();
    return pShell ? pShell->GetEngine() : nullptr;
}

inline int ScreenCoreType()
{
    return gpCoreFrameServices ? gpCoreFrameServices->GetCoreType() : ICoreFrameServices::CORE_TYPE_NONE;
}

// A countdown of the clock that has reached zero and not been stopped. Inlined wherever a form
// tests one of its timers: a call cost as much as the test.
[[gnu::always_inline]] inline bool HasRunOut(DWORD tId)
{
    CTimeLog* pClock = Clock();
    const STimeCounter* pCounter = pClock ? pClock->GetCounter(tId) : nullptr;
    return pCounter && pCounter->m_bCountdown && !pCounter->m_bStopped && pCounter->m_nValue == 0;
}

inline DWORD Elapsed(DWORD tId)
{
    DWORD nValue = 0;
    if (CTimeLog* pClock = Clock())
        pClock->QueryRunTime(tId, nValue);
    return nValue;
}

// Starts the counter again from nStart ms (a negative start counts as 0).
inline void Restart(DWORD tId, int nStart)
{
    if (CTimeLog* pClock = Clock())
        pClock->Reset(tId, static_cast<DWORD>(nStart > 0 ? nStart : 0));
}

// Neither gone nor routed.
inline bool IsActive(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

// A form of a player the computer does not play.
inline bool IsHuman(const CForm& form)
{
    return form.GetPlayer() && !form.GetPlayer()->IsComputer();
}

inline int WeaponKindOf(const CUnit* pUnit)
{
    const SWeaponDesc* pWeapon = pUnit ? pUnit->GetCurrentWeapon() : nullptr;
    return pWeapon ? WeaponKind(*pWeapon) : 0;
}

// Distance in the ground plane.
inline float Distance2D(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// True for a point plainly farther than the radius along one axis: past it by more than the
// few units in the last place that the squares and the root can lose, the distance cannot come
// out within it.
inline bool IsPlainlyFarther(const VECTOR& a, const VECTOR& b, float fRadius)
{
    if (!(fRadius >= 1e-10f))
        return false;
    const float fPlainlyOut = fRadius * 1.00001f;
    return std::fabs(a.x - b.x) > fPlainlyOut || std::fabs(a.y - b.y) > fPlainlyOut;
}

// Distance2D(a, b) <= fRadius, without the square root for a point plainly farther.
inline bool IsWithinDistance(const VECTOR& a, const VECTOR& b, float fRadius)
{
    return !IsPlainlyFarther(a, b, fRadius) && Distance2D(a, b) <= fRadius;
}

// Distance2D(a, b) > fRadius, the same way.
inline bool IsBeyondDistance(const VECTOR& a, const VECTOR& b, float fRadius)
{
    return IsPlainlyFarther(a, b, fRadius) || Distance2D(a, b) > fRadius;
}

// The form's radius in a formation of the type, measured from vCentre, the centre offset of its
// soldiers' slots in that formation (GetFormationRadius works the centre out itself).
int FormationRadiusAbout(CForm& form, int nFormationType, const VECTOR& vCentre);

inline std::uint64_t CForm::CSlotLookup::CountChanges()
{
    return CUnit::GetSlotChangeCount() + CUnit::GetFormChangeCount();
}

// The table as made while no soldier anywhere changed his slot or form since; the rest is the
// out-of-line part's.
inline CUnit* CForm::CSlotLookup::At(int nSlot)
{
    if (nSlot >= 0 && nSlot < MAX_UNITS && m_nChanges == CountChanges())
        return m_apBySlot[static_cast<size_t>(nSlot)];
    return AtAfterChange(nSlot);
}

inline bool CForm::CSlotLookup::StepsStillFor(const SFormationLayout& formation)
{
    if (m_nChanges != CountChanges())
        BringUpToDate();
    return m_pStepsFormation == &formation && m_bStepsHeld;
}

inline CUnit* CForm::CSlotLookup::AtInWalk(int nSlot, bool& bAnswered)
{
    const bool bHeld = nSlot >= 0 && nSlot < MAX_UNITS;
    if (bAnswered && bHeld)
        return m_apBySlot[static_cast<size_t>(nSlot)];
    CUnit* pUnit = At(nSlot);
    bAnswered = bAnswered || bHeld;
    return pUnit;
}
