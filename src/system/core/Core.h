#pragma once
// CCore: the one game core of a battle, reached through gpCore: its logger, the battle clock,
// the save-format version, the game speed and the frame counter.

#include "system/foundation/CoreServices.h"

class CLogger;
class CTimeLog;

class CCore : public ICoreServices
{
public:
    // Makes the running core (gpCore) and its logger reachable from the layers below.
    CCore();
    virtual ~CCore() = default;

    CLogger* GetLogger() const override { return m_pLogger; }
    void SetLogger(CLogger* pLogger) { m_pLogger = pLogger; }

    // The battle's game clock; owned by the core once the core builds it.
    CTimeLog* GetTimeLog() const override { return m_pTimeLog; }
    void SetTimeLog(CTimeLog* pTimeLog) { m_pTimeLog = pTimeLog; }

    // 186 while a save is written; the stored number while one is read.
    int GetSaveVersion() const override { return m_nSaveVersion; }
    void SetSaveVersion(int nVersion) { m_nSaveVersion = nVersion; }

    // The mounted variant of a unit type; 121 (none) for every type without one.
    int GetMountedUnitType(int nType) const;

    // The game-speed multiplier by which the clock scales real time.
    float GetTimeMultiplier() const override { return m_fTimeMultiplier; }
    void SetTimeMultiplier(float fMultiplier) { m_fTimeMultiplier = fMultiplier; }

    unsigned int GetFrameCounter() const override { return m_nFrameCounter; }
    void IncreaseFrameCounter() { ++m_nFrameCounter; }

private:
    CLogger* m_pLogger = nullptr; // the game shell's logger; not owned
    CTimeLog* m_pTimeLog = nullptr;
    int m_nSaveVersion = SAVE_VERSION;
    unsigned int m_nFrameCounter = 0;
    float m_fTimeMultiplier = 1.0f;
};

extern CCore* gpCore;

// The running game's logger: the core's, else the game shell's; null before either exists.
// The core and the shell install it as the current logger.
CLogger* RunningGameLogger();
