#pragma once
// CUIReplayItem: one recorded keyboard or mouse event, stamped with the interface clock.
// Items order by time alone, so that a stable sort merges keyboard and mouse recordings.

#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CUIReplayItem : public ISerializable
{
public:
    static constexpr ULONG KEYBOARD_EVENT = 11;

    void Serialize(CSLBuffer& buffer) override;

    bool operator==(const CUIReplayItem& o) const
    {
        return dwTime == o.dwTime && fKeyboard == o.fKeyboard && wKey == o.wKey && fShift == o.fShift &&
               fCtrl == o.fCtrl && fAlt == o.fAlt && nX == o.nX && nY == o.nY && dwEvent == o.dwEvent;
    }
    bool operator<(const CUIReplayItem& o) const { return dwTime < o.dwTime; }

    ULONG dwTime = 0; // interface clock, milliseconds
    bool fKeyboard = false;
    WORD wKey = 0;
    bool fShift = false;
    bool fCtrl = false;
    bool fAlt = false;
    int nX = -1;
    int nY = -1;
    ULONG dwEvent = KEYBOARD_EVENT; // the mouse event code; 11 for keyboard events
};
