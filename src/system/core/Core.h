#pragma once
// CCore: the one game core of a battle, reached through gpCore. This holds what the
// foundation reads of it so far: the logger, the battle clock, the save-format version and the
// frame counter.

class CLogger;
class CTimeLog;

class CCore
{
public:
    // The version written into every battle save.
    static constexpr int SAVE_VERSION = 186;

    CCore() = default;
    virtual ~CCore() = default;

    CLogger* GetLogger() const { return m_pLogger; }
    void SetLogger(CLogger* pLogger) { m_pLogger = pLogger; }

    // The battle's game clock; owned by the core once the core builds it.
    CTimeLog* GetTimeLog() const { return m_pTimeLog; }
    void SetTimeLog(CTimeLog* pTimeLog) { m_pTimeLog = pTimeLog; }

    // 186 while a save is written; the stored number while one is read.
    int GetSaveVersion() const { return m_nSaveVersion; }
    void SetSaveVersion(int nVersion) { m_nSaveVersion = nVersion; }

    // The mounted variant of a unit type; 121 (none) for every type without one.
    int GetMountedUnitType(int nType) const;

    // The game-speed multiplier by which the clock scales real time.
    float GetTimeMultiplier() const { return m_fTimeMultiplier; }
    void SetTimeMultiplier(float fMultiplier) { m_fTimeMultiplier = fMultiplier; }

    unsigned int GetFrameCounter() const { return m_nFrameCounter; }
    void IncreaseFrameCounter() { ++m_nFrameCounter; }

private:
    CLogger* m_pLogger = nullptr; // the game shell's logger; not owned
    CTimeLog* m_pTimeLog = nullptr;
    int m_nSaveVersion = SAVE_VERSION;
    unsigned int m_nFrameCounter = 0;
    float m_fTimeMultiplier = 1.0f;
};

extern CCore* gpCore;

// Logs through the running game's logger (the core's, else the game shell's); nothing is
// written before either exists.
void CoreLog(int nChannel, int nLevel, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));
