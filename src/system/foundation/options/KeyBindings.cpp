/*
 * Orders and compares key combinations, turns command codes into their names and enters the user's
 * bindings into the hotkey table. The comparison operators are what the binding map sorts and
 * searches by, so a change to them changes which combinations count as one entry. Registration
 * walks that map through the options singleton and builds a hotkey record from each combination,
 * with one callback shared by them all.
 */
#include "system/foundation/options/KeyBindings.h"

#include "system/foundation/options/UserOptions.h"

#include <tuple>

namespace
{
// By command code.
const char* const kKeyCommandNames[] = {
    "CKT_FORWARD",
    "CKT_BACKWARD",
    "CKT_TURN_LEFT",
    "CKT_TURN_RIGHT",
    "CKT_STRAFE_LEFT",
    "CKT_STRAFE_RIGHT",
    "CKT_TIME_RETARDER",
    "CKT_TIME_ACCELERATOR",
    "CKT_PAUSE",
    "CKT_ESCAPE",
    "CKT_CONSOLE",
    "CKT_ZOOM_IN",
    "CKT_ZOOM_OUT",
    "CKT_SCREENSHOT",
    "CKT_WEATHER_DUSK",
    "CKT_WEATHER_CLEAR",
    "CKT_WEATHER_FOGGY",
    "CKT_WEATHER_NIGHT",
    "CKT_WEATHER_WINDY",
    "CKT_SELECT_ALL",
    "CKT_CTRLGROUP_ADD_1",
    "CKT_CTRLGROUP_ADD_2",
    "CKT_CTRLGROUP_ADD_3",
    "CKT_CTRLGROUP_ADD_4",
    "CKT_CTRLGROUP_ADD_5",
    "CKT_CTRLGROUP_ADD_6",
    "CKT_CTRLGROUP_ADD_7",
    "CKT_CTRLGROUP_ADD_8",
    "CKT_CTRLGROUP_ADD_9",
    "CKT_CTRLGROUP_SELECT_1",
    "CKT_CTRLGROUP_SELECT_2",
    "CKT_CTRLGROUP_SELECT_3",
    "CKT_CTRLGROUP_SELECT_4",
    "CKT_CTRLGROUP_SELECT_5",
    "CKT_CTRLGROUP_SELECT_6",
    "CKT_CTRLGROUP_SELECT_7",
    "CKT_CTRLGROUP_SELECT_8",
    "CKT_CTRLGROUP_SELECT_9",
    "CKT_COMMAND_ATTACK",
    "CKT_COMMAND_HOLD",
    "CKT_COMMAND_STOP",
    "CKT_FORMATION_ZARTTOMB",
    "CKT_FORMATION_EK",
    "CKT_FORMATION_PAJZSFAL",
    "CKT_FORMATION_GYEMANT",
    "CKT_FORMATION_HORDA",
    "CKT_FORMATION_EGYFOSCSAPAT",
    "CKT_FORMATION_FAL",
    "CKT_FORMATION_TEKNOS",
    "CKT_FORMATION_LAZATOMB",
    "CKT_FORMATION_LEGYEZO",
    "CKT_FORMATION_SZUKULET",
    "CKT_FORMATION_SM",
    "CKT_FIRE_AT_WILL",
    "CKT_MELEE_RANGED",
    "CKT_KEEP_THE_RANGE",
    "CKT_SKILL_SLOT_0",
    "CKT_SKILL_SLOT_1",
    "CKT_SKILL_SLOT_2",
    "CKT_SKILL_SLOT_3",
    "CKT_INFO_PANEL_SHOW_HIDE",
    "CKT_MOVIE_MODE",
    "CKT_IRREAL_MODE",
    "CKT_GUI_SHOW_HIDE",
    "CKT_PHISICS_FIRE_STONE",
    "CKT_SAVE_SHADOWMAPS_TO_FILE",
    "CKT_SAVE_REFLECTION_TO_FILE",
    "CKT_DEFERRED_SHADING_CHANGE",
    "CKT_ENABLE_CONTINIOUS_CROPPING",
    "CKT_SHOW_OCTTREE",
    "CKT_CAMERA_CHANGE_MOVEMENTTYPE",
    "CKT_CAMERA_EDITORVIEW_ON",
    "CKT_CAMERA_EDITORVIEW_OFF",
    "CKT_CAMERA_SET_POSITION_0",
    "CKT_CAMERA_SET_POSITION_1",
    "CKT_CAMERA_SET_POSITION_2",
    "CKT_CAMERA_SET_POSITION_3",
    "CKT_FORM_RUN",
    "CKT_FORM_WALK",
    "CKT_MISSION_OBJECTIVE",
};
// The position in the table is the command code, so this catches a name added or dropped, though
// not two names swapped. Counting from 0, CKT_PHISICS_FIRE_STONE must stay at 64 to match its
// constant in the header.
static_assert(std::size(kKeyCommandNames) == KEY_COMMAND_NONE);

SCommandKey MakeHotKey(UINT nMessage, const SCmdKeyReg& key, BYTE bAllowRepeat, HOTKEYCALLBACK pfnCallback)
{
    SCommandKey hotKey;
    hotKey.m_nMessage = nMessage;
    hotKey.m_nVirtualKey = key.m_dwKey;
    hotKey.m_nParam = 0;
    hotKey.m_bAlt = key.m_bAlt;
    hotKey.m_bShift = key.m_bShift;
    hotKey.m_bCtrl = key.m_bCtrl;
    hotKey.m_bAllowRepeat = bAllowRepeat;
    hotKey.m_bRecordInReplay = 0;
    hotKey.m_pfnCallback = pfnCallback;
    // A key-only combination must fire whatever modifiers are held, so its flag becomes the
    // hotkey's any-modifiers flag.
    hotKey.m_bAnyModifiers = key.m_bKeyOnly;
    return hotKey;
}
} // namespace

bool SCmdKeyReg::operator<(const SCmdKeyReg& other) const
{
    if (m_dwKey != other.m_dwKey)
        return m_dwKey < other.m_dwKey;
    // Neither side is less than the other here, which std::map reads as equal: looking up ctrl
    // plus a key finds the key-only entry of that key.
    if (m_bKeyOnly || other.m_bKeyOnly)
        return false;
    // The flags compare as numbers, alt first. For the same key, ctrl alone (0,0,1) sorts before
    // shift alone (0,1,0).
    return std::tie(m_bAlt, m_bShift, m_bCtrl) < std::tie(other.m_bAlt, other.m_bShift, other.m_bCtrl);
}

// Gives the same answer as two combinations being equivalent in map order, whereas operator== also
// compares the key-only flag itself.
bool SCmdKeyReg::IsSameKey(const SCmdKeyReg& other) const
{
    if (m_dwKey != other.m_dwKey)
        return false;
    if (m_bKeyOnly || other.m_bKeyOnly)
        return true;
    return m_bAlt == other.m_bAlt && m_bShift == other.m_bShift && m_bCtrl == other.m_bCtrl;
}

CString GetKeyCommandName(int nCommand)
{
    if (nCommand < 0 || nCommand >= KEY_COMMAND_NONE)
        return CString();
    return kKeyCommandNames[nCommand];
}

void RegisterKeyBindingHotKeys(HOTKEYCALLBACK pfnOnKeyCommand)
{
    if (!gpUI)
        return;
    for (const auto& [key, binding] : CUserOptions::GetInstance()->GetKeyBindings())
    {
        // Key-down is registered without repeat and key-up with it.
        gpUI->RegisterHotKey(MakeHotKey(HOTKEY_MESSAGE_KEYDOWN, key, 0, pfnOnKeyCommand));
        if (binding.m_bKeyUp)
            gpUI->RegisterHotKey(MakeHotKey(HOTKEY_MESSAGE_KEYUP, key, 1, pfnOnKeyCommand));
    }
}
