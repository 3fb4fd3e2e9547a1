/*
 * Runs the places on the map that a side captures by standing near them and that then bring
 * regular victory point awards. Each Refresh collects the fit forms in range, starts, drops or
 * completes a capture, then makes the awards that have fallen due. Magic events let spells change
 * the capture time and the points. The free functions at the end work on a list that owns its
 * locations: they create, refresh, save, load and delete them and pass on events by position.
 */
#include "system/spells/victory/VictoryLocationBase.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/Logger.h"
#include "system/foundation/StringTable.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/MagicEvents.h"
#include "system/spells/victory/VictoryLocationKinds.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Dead and routed forms neither hold nor contest a location.
bool CountsForCapture(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

// Only x and y count, so height makes no difference; the result stays squared for comparison with
// a squared radius.
float GroundDistanceSquared(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

int PlayerIndexOf(const CPlayer* pPlayer)
{
    return pPlayer ? pPlayer->GetIndex() : -1;
}

void PlayLocationSound(long nSound)
{
    if (CQBSoundManager* pSound = gpGameShell ? gpGameShell->GetSoundManager() : nullptr)
        pSound->PlaySound(nSound);
}

int LocationSaveVersion()
{
    return gpCore ? gpCore->GetSaveVersion() : ICoreServices::SAVE_VERSION;
}
} // namespace

unsigned int VictoryLocationClock()
{
    const CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    return pClock ? pClock->GetGameTime() : 0u;
}

// Copies the place, importance and guard points from the net's record. Without a core, a net or a
// record it returns before m_nNetIndex is set.
CVictoryLocationBase::CVictoryLocationBase(int nNetIndex)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    const SVictoryLocation* pRecord = pNet ? pNet->GetVictoryLocation(nNetIndex) : nullptr;
    if (!pRecord)
        return;
    m_nNetIndex = nNetIndex;
    m_vPosition = pRecord->m_vPosition;
    m_nImportance = static_cast<int>(pRecord->m_uValue);
    m_bHasGuardPoint = pRecord->m_bFlag;
    m_vGuardPoint = pRecord->m_vSecondPoint;
    m_aGuardPoints = pRecord->m_aPoints;
}

// The radius and its square are set together because IsInRange compares against the square alone.
void CVictoryLocationBase::SetUpKind(int nKind, int nVictoryPoints, unsigned int nNameText)
{
    m_flRadius = KIND_RADIUS;
    m_flRadiusSquared = KIND_RADIUS * KIND_RADIUS;
    m_nVictoryPoints = nVictoryPoints;
    m_sName = LoadDllString(nNameText);
    m_nKind = nKind;
}

// This hook and the two below are empty in the base; RaiseLocationEvent, Refresh and Serialize
// call them.
void CVictoryLocationBase::OnLocationEvent(CPlayer*, const VECTOR&, int, int, int, void*, void*) {}

void CVictoryLocationBase::ApplyToFormsInRange() {}

void CVictoryLocationBase::SerializeExtra(CSLBuffer&) {}

bool CVictoryLocationBase::IsInRange(const VECTOR& vPoint) const
{
    return GroundDistanceSquared(vPoint, m_vPosition) <= m_flRadiusSquared;
}

AArray<CForm*> CVictoryLocationBase::GetFormsInRange() const
{
    AArray<CForm*> aForms;
    if (!gpCore)
        return aForms;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        const CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int f = 0; pPlayer && f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            if (CountsForCapture(pForm) && IsInRange(pForm->GetPosition()))
                aForms.Add(pForm);
        }
    }
    return aForms;
}

// Fraction of the table time passed since the last capture start, without the event factors
// Refresh applies: with 60 seconds, 15000 ms give 0.25. It is not capped at 1, and a zero time
// counts as finished instead of dividing by zero.
float CVictoryLocationBase::GetCaptureProgress() const
{
    const int nSeconds = gpConstArray ? gpConstArray->GetInt(VL_OCCUPY_TIME_INSECONDS) : 0;
    if (nSeconds == 0)
        return 1.0f;
    const unsigned int nElapsed = VictoryLocationClock() - m_nCaptureStart;
    return static_cast<float>(nElapsed) / (static_cast<float>(nSeconds) * 1000.0f);
}

void CVictoryLocationBase::Refresh()
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet)
    {
        CoreLog(LOG_KERNEL, 0, "(CVictoryLocationBase::Refresh) pHalo is NULL ");
        return;
    }
    const unsigned int nNow = VictoryLocationClock();
    const unsigned int nElapsed = nNow - m_nCaptureStart;
    const int nBaseSeconds = gpConstArray->GetInt(VL_OCCUPY_TIME_INSECONDS);

    // Both calls work on the same value, so the net's spells see what the core's spells made of
    // it.
    float flGlobal = 1.0f;
    gpCore->DispatchMagicEvent(nullptr, nullptr, MAGIC_EVENT_CAPTURE_TIME, 0, 0, &flGlobal, nullptr);
    pNet->DispatchMagicEvent(nullptr, nullptr, MAGIC_EVENT_CAPTURE_TIME, 0, 0, &flGlobal, nullptr);

    // Each starts at 1 and keeps the smallest answer, so several helpers of one kind do not add up
    // and a factor above 1 has no effect.
    float flPlayer = 1.0f;
    float flForm = 1.0f;
    float flHero = 1.0f;
    AArray<CPlayer*> aPlayers;
    for (CForm* pForm : GetFormsInRange())
    {
        CPlayer* pPlayer = pForm->GetPlayer();
        float flFactor = 1.0f;
        // A player is asked once, at its first form in range; later forms of the same side leave
        // the factor at 1. The list also tells further down how many sides are present.
        if (aPlayers.Find(pPlayer) < 0)
        {
            aPlayers.Add(pPlayer);
            if (pPlayer)
                pPlayer->DispatchMagicEvent(pPlayer, pForm, MAGIC_EVENT_CAPTURE_TIME, 0, 0, &flFactor, nullptr);
            flPlayer = std::min(flPlayer, flFactor);
        }
        flFactor = 1.0f;
        pForm->DispatchMagicEvent(pForm, pForm, MAGIC_EVENT_CAPTURE_TIME, 0, 0, &flFactor, nullptr);
        flForm = std::min(flForm, flFactor);
        if (CHero* pHero = pForm->GetHero())
        {
            flFactor = 1.0f;
            pHero->DispatchMagicEvent(pHero, pForm, MAGIC_EVENT_CAPTURE_TIME, 0, 0, &flFactor, nullptr);
            flHero = std::min(flHero, flFactor);
        }
    }
    // Whole seconds; the capture needs strictly more than that.
    const auto nCaptureSeconds =
        static_cast<std::int64_t>(static_cast<float>(nBaseSeconds) * (flPlayer * flHero * flForm * flGlobal));
    // A 60 second base with a player factor of 0.5 gives 30 seconds: 30000 ms is not enough, 30001
    // is. The 64-bit product keeps a long time from overflowing.
    const bool bTimeUp = static_cast<std::int64_t>(nElapsed) > nCaptureSeconds * 1000;

    // With no side or several sides in range a running capture is dropped, and the next one starts
    // from zero.
    if (aPlayers.GetCount() != 1)
        m_pCapturingPlayer = nullptr;
    else if (m_pCapturingPlayer)
    {
        // A running capture completes for the side that began it.
        if (bTimeUp)
            CompleteCapture(nNow);
    }
    else if (aPlayers[0] != m_pOwner)
    {
        m_pCapturingPlayer = aPlayers[0];
        m_nCaptureStart = nNow;
    }
    MakeAwards(nNow);
    ApplyToFormsInRange();
}

void CVictoryLocationBase::CompleteCapture(unsigned int nNow)
{
    const CPlayer* pLocal = gpCore ? gpCore->GetLocalPlayer() : nullptr;
    // Must run before m_pOwner is overwritten: the loss is announced only to the local player who
    // held the place.
    if (m_pOwner && m_pOwner == pLocal && m_pCapturingPlayer != pLocal)
        PlayLocationSound(SOUND_LOCATION_LOST);
    m_pOwner = m_pCapturingPlayer;
    m_pCapturingPlayer = nullptr;
    // Starts the award period afresh, so time under the former owner earns the new one nothing.
    m_nLastAward = nNow;
    if (m_pOwner && m_pOwner == pLocal)
        PlayLocationSound(SOUND_LOCATION_GAINED);
}

// Makes one award for each full period since the last. With a period of 1000 and 2500 passed it
// makes two, and because m_nLastAward becomes the present time the remaining 500 are not carried
// over.
void CVictoryLocationBase::MakeAwards(unsigned int nNow)
{
    if (!m_pOwner)
        return;
    const unsigned int nPeriod = gpConstArray->GetUInt(VL_VPUPDATE_TIME);
    unsigned int nDue = nNow - m_nLastAward;
    if (nDue < nPeriod)
        return;
    do
    {
        gpCore->DecreaseVictoryPoints(m_pOwner, GetEffectiveVictoryPoints());
        nDue = nDue <= nPeriod ? 0u : nDue - nPeriod;
        m_nLastAward = nNow;
        // A zero period would never run out: one award per refresh then.
    } while (nPeriod != 0 && nDue >= nPeriod);
}

// Passes one value through the owner, the core, the net and then every form of the owner with its
// hero, in range or not; each answer builds on the one before.
float CVictoryLocationBase::GetEffectiveVictoryPoints()
{
    if (!m_pOwner)
        return 0.0f;
    float flPoints = static_cast<float>(m_nVictoryPoints);
    auto raise = [&](CMagicStoreHolder* pHolder) {
        if (pHolder)
            pHolder->DispatchMagicEvent(m_pOwner, nullptr, MAGIC_EVENT_VICTORY_POINTS, 0, 0, &flPoints, nullptr);
    };
    raise(m_pOwner);
    raise(gpCore);
    raise(gpCore ? gpCore->GetBattleNet() : nullptr);
    for (int f = 0; f < m_pOwner->GetFormCount(); ++f)
    {
        CForm* pForm = m_pOwner->GetForm(f);
        if (!pForm)
            continue;
        raise(pForm);
        raise(pForm->GetHero());
    }
    return flPoints;
}

// Grades the distance from 5, near, to 1, far, relative to the length from the origin to the net's
// corner 3. With a length of 1000, a point 300 away gives 0.3 and class 4.
int CVictoryLocationBase::ComputeDistanceClass(const VECTOR& vPoint) const
{
    const C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    const float flReference = pNet ? PointDistance(VECTOR(0.0f, 0.0f, 0.0f), pNet->GetCorner(3)) : 0.0f;
    // Without an extent to measure against every point counts as far.
    if (flReference <= 0.0f)
        return 1;
    const float r = PointDistance(vPoint, m_vPosition) / flReference;
    if (r < 0.25f)
        return 5;
    if (r < 0.35f)
        return 4;
    if (r < 0.45f)
        return 3;
    if (r < 0.55f)
        return 2;
    return 1;
}

// Times are stored as ages because the clock may read differently after loading. An age of 8000
// loaded at clock 1000 wraps below zero, yet a later unsigned difference still comes out right.
// Reading must follow the order of writing.
void CVictoryLocationBase::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("VictoryLocationBase", "CVictoryLocationBase::Serialize",
                   [&]
                   {
                       const unsigned int nNow = VictoryLocationClock();
                       if (buffer.IsStoring())
                       {
                           buffer.PutUInt(nNow - m_nLastAward);
                           buffer.PutUInt(nNow - m_nCaptureStart);
                           buffer.PutInt(m_nDistanceClassA);
                           buffer.PutInt(m_nDistanceClassB);
                           // Players go out as indices, -1 for none. Loading puts them into the
                           // pending fields and does not set the two player pointers here.
                           buffer.PutInt(PlayerIndexOf(m_pCapturingPlayer));
                           buffer.PutInt(PlayerIndexOf(m_pOwner));
                           if (LocationSaveVersion() >= ICoreServices::VERSION_LOCATION_POINTS)
                               buffer.PutInt(m_nVictoryPoints);
                       }
                       else
                       {
                           UINT nSinceAward = 0;
                           UINT nSinceCapture = 0;
                           if (!buffer.GetUInt(nSinceAward) || !buffer.GetUInt(nSinceCapture) ||
                               !buffer.GetInt(m_nDistanceClassA) || !buffer.GetInt(m_nDistanceClassB) ||
                               !buffer.GetInt(m_nPendingCapturingIndex) || !buffer.GetInt(m_nPendingOwnerIndex))
                               throw static_cast<int>(__LINE__);
                           // An older save has no such field, so m_nVictoryPoints keeps the value
                           // it had; the test must match the one used when storing.
                           if (LocationSaveVersion() >= ICoreServices::VERSION_LOCATION_POINTS &&
                               !buffer.GetInt(m_nVictoryPoints))
                               throw static_cast<int>(__LINE__);
                           m_nLastAward = nNow - nSinceAward;
                           m_nCaptureStart = nNow - nSinceCapture;
                       }
                       SerializeExtra(buffer);
                   });
}

// ---------------------------------------------------------------------------------------------
// The list

CVictoryLocationBase* CreateVictoryLocation(CVictoryLocationList& list, int nKind, int nNetIndex)
{
    // The list takes ownership: DeleteVictoryLocations frees what is added here. A null location
    // is handed back and not added.
    CVictoryLocationBase* pLocation = NewVictoryLocationOfKind(nKind, nNetIndex);
    if (pLocation)
        list.Add(pLocation);
    return pLocation;
}

void DeleteVictoryLocations(CVictoryLocationList& list)
{
    for (CVictoryLocationBase* pLocation : list)
        delete pLocation;
    list.RemoveAll();
}

void RefreshVictoryLocations(CVictoryLocationList& list)
{
    for (CVictoryLocationBase* pLocation : list)
        pLocation->Refresh();
}

namespace
{
// The least a stored location takes: kind code, net index and the six values of its record.
constexpr std::uint64_t STORED_LOCATION_MIN_BITS = 8 * 32;

// Replaces the whole list. It throws part way on bad input and relies on SerializeVictoryLocations
// to clean up.
void LoadVictoryLocations(CVictoryLocationList& list, CSLBuffer& buffer)
{
    DeleteVictoryLocations(list);
    int nCount = 0;
    // A count that the remaining data cannot hold is refused before anything is created: 10
    // locations need at least 2560 bits. The 64-bit product cannot overflow.
    if (!buffer.GetInt(nCount) || nCount < 0 ||
        static_cast<std::uint64_t>(nCount) * STORED_LOCATION_MIN_BITS > buffer.GetRemainingBits())
        throw static_cast<int>(__LINE__);
    for (int i = 0; i < nCount; ++i)
    {
        UINT nKind = 0;
        int nNetIndex = 0;
        if (!buffer.GetUInt(nKind) || !buffer.GetInt(nNetIndex))
            throw static_cast<int>(__LINE__);
        // The record's own fields cannot be skipped without a location of its kind to read them.
        CVictoryLocationBase* pLocation =
            nKind < static_cast<UINT>(CVictoryLocationBase::KIND_COUNT)
                ? CreateVictoryLocation(list, static_cast<int>(nKind), nNetIndex)
                : nullptr;
        if (!pLocation)
        {
            CoreLog(LOG_KERNEL, 0, "SerializeVictoryLocations: no victory location of kind %u", nKind);
            throw static_cast<int>(__LINE__);
        }
        // The location is already in the list, so if this throws the caller's cleanup deletes it.
        pLocation->Serialize(buffer);
    }
}
} // namespace

// Writes the count, then the kind and net index ahead of each location's own data, because loading
// must know the kind before it can build the object that reads the rest.
void SerializeVictoryLocations(CVictoryLocationList& list, CSLBuffer& buffer)
{
    GuardSerialize("VictoryLocationBase", "SerializeVictoryLocations",
                   [&]
                   {
                       if (buffer.IsStoring())
                       {
                           buffer.PutInt(list.GetCount());
                           for (CVictoryLocationBase* pLocation : list)
                           {
                               buffer.PutUInt(static_cast<UINT>(pLocation->GetKind()));
                               buffer.PutInt(pLocation->GetNetIndex());
                               pLocation->Serialize(buffer);
                           }
                           return;
                       }
                       try
                       {
                           LoadVictoryLocations(list, buffer);
                       }
                       catch (...)
                       {
                           // Half a list would score for places the save never had.
                           DeleteVictoryLocations(list);
                           throw;
                       }
                   });
}

// Locations may overlap: every one that covers the position gets the event with the same output
// pointers, so their changes can build on each other.
void RaiseLocationEvent(CVictoryLocationList& list, CPlayer* pPlayer, const VECTOR& vPosition, int nCode,
                        int nValue1, int nValue2, void* pOut, void* pOut2)
{
    for (CVictoryLocationBase* pLocation : list)
        if (pLocation->IsInRange(vPosition))
            pLocation->OnLocationEvent(pPlayer, vPosition, nCode, nValue1, nValue2, pOut, pOut2);
}
