#pragma once
// The replay lists of the game core and their files. For a replay base name the system replay
// is base + ".sys" (text), the camera replay base + ".cam", and the interface replay is kept in
// two files, the keyboard events in base + ".ui_keys" and the mouse events in base + ".ui_mouse",
// because camera and keyboard are recorded together and the mouse with the system replay.
// Each side file is a plain save/load stream: the item count, then the items.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/core/commands/CameraReplayItem.h"
#include "system/core/commands/ReplayIO.h"
#include "system/core/commands/UIReplayItem.h"
#include "system/foundation/stream/AArray.h"

// The bits of the process's replay flags.
constexpr BYTE REPLAY_FLAG_RECORD_SYSTEM = 1;
constexpr BYTE REPLAY_FLAG_RECORD_CAMERA = 2;
constexpr BYTE REPLAY_FLAG_PLAY_SYSTEM = 4;
constexpr BYTE REPLAY_FLAG_PLAY_CAMERA = 8;

struct SReplayLists
{
    CReplayIO m_SystemReplay;
    AArray<CCameraReplayItem> m_aCameraReplay;
    AArray<CUIReplayItem> m_aUIReplay; // sorted by time, keyboard before mouse at equal times
    CString m_sReplayBaseName;         // remembered for the save while recording
};

// At level start: empties the lists and reads what the play flags ask for; an empty base name
// reads nothing. A missing or unreadable side file gives no items.
void LoadReplaySideFiles(SReplayLists& lists, const CString& sBaseName, BYTE nFlags);
// When the battle ends: writes what the record flags ask for under the remembered base name.
// False when a file could not be written whole (each failure is logged).
bool SaveReplaySideFiles(SReplayLists& lists, BYTE nFlags);
