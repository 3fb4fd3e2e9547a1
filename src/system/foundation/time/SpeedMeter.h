#pragma once
// CSpeedMeter: where the time of a frame goes. 32 numbered slots accumulate performance
// counter ticks while they are timed; the battle statistics overlay turns them into shares,
// each slot against the slot it is part of, and starts a new period. The slots exist from
// Reset on, so timing allocates nothing.

#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"

#include <map>

enum ESpeedMeterSlotType
{
    // The frame
    SPEEDMETER_RENDER = 0,
    SPEEDMETER_SCRIPTS = 1,
    SPEEDMETER_SYSTEM = 2,
    SPEEDMETER_RANDOMGEN = 3,
    SPEEDMETER_AI = 4,
    SPEEDMETER_ANIMALS = 5,
    // Parts of slot 0
    SPEEDMETER_UPDATE = 6,
    SPEEDMETER_RENDER_SCENE = 7,
    SPEEDMETER_SHADOWMAP = 8,
    SPEEDMETER_GBUFFER = 9,
    SPEEDMETER_DEFERRED = 10,
    SPEEDMETER_FORWARD = 11,
    SPEEDMETER_FOG = 12,
    SPEEDMETER_UNSORTED = 13,
    SPEEDMETER_POSTPROCESS = 14,
    SPEEDMETER_EFFECTPOSTPROCESS = 15,
    SPEEDMETER_PREPARE = 16,
    SPEEDMETER_GUI = 17,
    // 18 to 23 are unlabelled parts of slot 0.
    // Parts of slot 2
    SPEEDMETER_AUTOSAVE = 24,
    SPEEDMETER_AVI = 25,
    SPEEDMETER_UNITPATH = 26,
    SPEEDMETER_FORMPATH = 27,
    SPEEDMETER_PC_REFRESH = 28,
    SPEEDMETER_PC_CHECK = 29,
    SPEEDMETER_MAGICPROC = 30,
    SPEEDMETER_MAGICQUERY = 31,
    SPEEDMETER_SLOT_COUNT = 32,
    SPEEDMETER_NONE = 32,
};

class CSpeedMeter
{
public:
    struct SSlot
    {
        bool bActive = false;
        LONGLONG nStart = 0;
        LONGLONG nAccumulated = 0;
    };

    // The process-wide meter, reset when first made.
    static CSpeedMeter& GetInstance();

    // Every slot inactive and empty; the period starts now.
    void Reset();
    // The slot becomes active from now; what it accumulated stays.
    void StartSlot(int nSlot);
    // Adds the time from the slot's start to the counter value; false for a slot not started
    // in this period. The slot stays active with its old start.
    bool StopSlot(int nSlot, LONGLONG nCounterValue);
    // Adds the time up to now to every active slot.
    void EndPeriod();
    // The slot's time against its parent's, or against the sum of its band; 0 when that
    // reference is zero.
    float GetSlotShare(int nSlot) const;

    // The other slots of the slot's band; empty for 13 and numbers beyond 31.
    static AArray<ESpeedMeterSlotType> GetSlotGroup(int nSlot);
    // 0 for 6 to 23, 2 for 24 to 31, SPEEDMETER_NONE otherwise.
    static ESpeedMeterSlotType GetSlotParent(int nSlot);
    // The overlay's label; empty for the unlabelled slots and numbers beyond 31.
    static const char* GetSlotLabel(int nSlot);

    // Null for a number that is no slot.
    const SSlot* GetSlot(int nSlot) const;
    LONGLONG GetPeriodStart() const { return m_nPeriodStart; }

    static LONGLONG ReadCounter();

private:
    CSpeedMeter() { Reset(); }
    SSlot* FindSlot(int nSlot);
    LONGLONG Accumulated(int nSlot) const;

    std::map<int, SSlot> m_slots;
    LONGLONG m_nPeriodStart = 0;
};

// Times one slot of the process-wide meter for the life of a block; Stop ends the timing
// early, once.
struct SSpeedMeterTimer
{
    bool m_bStopped = false;
    int m_nSlot;

    explicit SSpeedMeterTimer(int nSlot);
    ~SSpeedMeterTimer() { Stop(); }
    SSpeedMeterTimer(const SSpeedMeterTimer&) = delete;
    SSpeedMeterTimer& operator=(const SSpeedMeterTimer&) = delete;

    void Stop();
};
