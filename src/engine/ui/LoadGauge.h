#pragma once
// C_LoadGauge: the loading screen's progress gauge, reached through gpLoadGauge. This holds what
// the map import and the shadow-map builders use of it: a step and the active switch, counted
// so that a headless run can tell how far a load went.

class C_LoadGauge
{
public:
    void Step() { ++m_nSteps; }
    void SetActive(bool bOn, bool) { m_bActive = bOn; }
    bool IsActive() const { return m_bActive; }
    int GetStepCount() const { return m_nSteps; }

private:
    int m_nSteps = 0;
    bool m_bActive = false;
};

// Made by the game construction; null before. Not owned.
inline C_LoadGauge* gpLoadGauge = nullptr;

// One step of the gauge, made active; nothing while there is none.
inline void StepLoadGauge()
{
    if (!gpLoadGauge)
        return;
    gpLoadGauge->Step();
    gpLoadGauge->SetActive(true, false);
}
