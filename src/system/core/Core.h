#pragma once
// CCore: the one game core of a battle, reached through gpCore. This holds what the
// foundation reads of it so far: the logger, the save-format version and the frame counter.

class CLogger;

class CCore
{
public:
    // The version written into every battle save.
    static constexpr int SAVE_VERSION = 186;

    CCore() = default;
    virtual ~CCore() = default;

    CLogger* GetLogger() const { return m_pLogger; }
    void SetLogger(CLogger* pLogger) { m_pLogger = pLogger; }

    // 186 while a save is written; the stored number while one is read.
    int GetSaveVersion() const { return m_nSaveVersion; }
    void SetSaveVersion(int nVersion) { m_nSaveVersion = nVersion; }

    unsigned int GetFrameCounter() const { return m_nFrameCounter; }
    void IncreaseFrameCounter() { ++m_nFrameCounter; }

private:
    CLogger* m_pLogger = nullptr; // the game shell's logger; not owned
    int m_nSaveVersion = SAVE_VERSION;
    unsigned int m_nFrameCounter = 0;
};

extern CCore* gpCore;
