/*
 * Adds up performance counter ticks per slot and turns the sums into shares. Reset fills the map
 * with the 32 slots and the other methods only look slots up, so an unknown number is never added.
 * StartSlot notes a counter value and StopSlot adds the distance from it; SSpeedMeterTimer pairs
 * the two for a block. EndPeriod brings active slots up to the present, GetSlotShare compares the
 * sums, and Reset begins the next period.
 */
#include "system/foundation/time/SpeedMeter.h"

#include "platform/win32/Time.h"

namespace
{
// The overlay's labels, by slot.
const char* const gaSlotLabels[SPEEDMETER_SLOT_COUNT] = {
    "Render",            // 0
    "Scripts",           // 1
    "System",            // 2
    "RandomGen",         // 3
    "AI",                // 4
    "Animals",           // 5
    "Update",            // 6
    "Render",            // 7
    "ShadowMap",         // 8
    "GBuffer",           // 9
    "Deferred",          // 10
    "Forward",           // 11
    "Fog",               // 12
    "Shit",              // 13
    "PostProcess",       // 14
    "EffectPostProcess", // 15
    "Prepare",           // 16
    "GUI",               // 17
    "",                  // 18
    "",                  // 19
    "",                  // 20
    "",                  // 21
    "",                  // 22
    "",                  // 23
    "AutoSave",          // 24
    "AVI",               // 25
    "UnitPath",          // 26
    "FormPath",          // 27
    "PC Refresh",        // 28
    "PC Check",          // 29
    "MagicProc",         // 30
    "MagicQuery",        // 31
};

// The bands of slots that share a reference; slot 13 sits in the render band but in no group.
struct SSlotBand
{
    int nFirst;
    int nLast;
    ESpeedMeterSlotType parent;
};

// The bands leave no gap from 0 to 31 and both ends count, so FindBand gives null only for a
// number outside that range.
const SSlotBand gaSlotBands[] = {
    {0, 5, SPEEDMETER_NONE},
    {6, 23, SPEEDMETER_RENDER},
    {24, 31, SPEEDMETER_SYSTEM},
};

const SSlotBand* FindBand(int nSlot)
{
    for (const SSlotBand& band : gaSlotBands)
        if (nSlot >= band.nFirst && nSlot <= band.nLast)
            return &band;
    return nullptr;
}
} // namespace

CSpeedMeter& CSpeedMeter::GetInstance()
{
    static CSpeedMeter meter;
    return meter;
}

// Raw ticks, not converted to seconds: the shares divide ticks by ticks, so the counter's
// frequency cancels out.
LONGLONG CSpeedMeter::ReadCounter()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

void CSpeedMeter::Reset()
{
    // Clearing frees the map's nodes, so pointers got from GetSlot earlier are no longer valid.
    m_slots.clear();
    for (int nSlot = 0; nSlot < SPEEDMETER_SLOT_COUNT; ++nSlot)
        m_slots[nSlot] = SSlot();
    m_nPeriodStart = ReadCounter();
}

CSpeedMeter::SSlot* CSpeedMeter::FindSlot(int nSlot)
{
    const auto it = m_slots.find(nSlot);
    return it == m_slots.end() ? nullptr : &it->second;
}

const CSpeedMeter::SSlot* CSpeedMeter::GetSlot(int nSlot) const
{
    const auto it = m_slots.find(nSlot);
    return it == m_slots.end() ? nullptr : &it->second;
}

void CSpeedMeter::StartSlot(int nSlot)
{
    if (SSlot* pSlot = FindSlot(nSlot))
    {
        pSlot->bActive = true;
        // The counter is read after the lookup, so that the lookup's own time is not counted.
        // Starting an active slot again replaces its start.
        pSlot->nStart = ReadCounter();
    }
}

bool CSpeedMeter::StopSlot(int nSlot, LONGLONG nCounterValue)
{
    SSlot* pSlot = FindSlot(nSlot);
    if (!pSlot || !pSlot->bActive)
        return false;
    pSlot->nAccumulated += nCounterValue - pSlot->nStart;
    return true;
}

void CSpeedMeter::EndPeriod()
{
    // One reading serves every slot, so all are measured up to the same moment.
    const LONGLONG nNow = ReadCounter();
    for (auto& [nSlot, slot] : m_slots)
        if (slot.bActive)
            slot.nAccumulated += nNow - slot.nStart;
}

LONGLONG CSpeedMeter::Accumulated(int nSlot) const
{
    const SSlot* pSlot = GetSlot(nSlot);
    return pSlot ? pSlot->nAccumulated : 0;
}

float CSpeedMeter::GetSlotShare(int nSlot) const
{
    double fReference = 0.0;
    const ESpeedMeterSlotType parent = GetSlotParent(nSlot);
    // A part is held against its parent: slot 8 with 25 ticks and slot 0 with 100 give 0.25. Slots
    // 0 to 5 have no parent, so their whole band is the reference: 30 ticks in slot 1 and 70 in
    // the other five give 0.3.
    if (parent != SPEEDMETER_NONE)
        fReference = static_cast<double>(Accumulated(parent));
    else
    {
        fReference = static_cast<double>(Accumulated(nSlot));
        for (ESpeedMeterSlotType member : GetSlotGroup(nSlot))
            fReference += static_cast<double>(Accumulated(member));
    }
    if (fReference == 0.0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(Accumulated(nSlot)) / fReference);
}

AArray<ESpeedMeterSlotType> CSpeedMeter::GetSlotGroup(int nSlot)
{
    AArray<ESpeedMeterSlotType> aGroup;
    const SSlotBand* pBand = FindBand(nSlot);
    if (!pBand || nSlot == SPEEDMETER_UNSORTED)
        return aGroup;
    for (int nMember = pBand->nFirst; nMember <= pBand->nLast; ++nMember)
        if (nMember != nSlot && nMember != SPEEDMETER_UNSORTED)
            aGroup.Add(static_cast<ESpeedMeterSlotType>(nMember));
    return aGroup;
}

ESpeedMeterSlotType CSpeedMeter::GetSlotParent(int nSlot)
{
    const SSlotBand* pBand = FindBand(nSlot);
    return pBand ? pBand->parent : SPEEDMETER_NONE;
}

const char* CSpeedMeter::GetSlotLabel(int nSlot)
{
    return nSlot >= 0 && nSlot < SPEEDMETER_SLOT_COUNT ? gaSlotLabels[nSlot] : "";
}

SSpeedMeterTimer::SSpeedMeterTimer(int nSlot) : m_nSlot(nSlot)
{
    CSpeedMeter::GetInstance().StartSlot(nSlot);
}

void SSpeedMeterTimer::Stop()
{
    // The slot stays active after StopSlot, so a second call from the destructor would add the
    // time from the same start again.
    if (m_bStopped)
        return;
    CSpeedMeter::GetInstance().StopSlot(m_nSlot, CSpeedMeter::ReadCounter());
    m_bStopped = true;
}
