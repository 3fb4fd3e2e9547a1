#pragma once
// CScreenSaverGuard: keeps the desktop's screen saver off for the life of the game core and
// puts the setting back afterwards. Linux desktops have no such process-wide switch that a
// game should touch, so here the guard only remembers that the saver counts as active.

#include "platform/win32/Types.h"

class CScreenSaverGuard
{
public:
    CScreenSaverGuard();
    ~CScreenSaverGuard();

    CScreenSaverGuard(const CScreenSaverGuard&) = delete;
    CScreenSaverGuard& operator=(const CScreenSaverGuard&) = delete;

    // The setting found when the guard was made.
    BYTE GetSavedSetting() const { return m_nScreenSaverActive; }

private:
    BYTE m_nScreenSaverActive = 1;
};
