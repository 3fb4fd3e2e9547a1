/*
 * Rebuilds a binding key from the pressed key and the modifiers, looks it up and acts on the
 * command found, which here means firing a stone from the camera.
 */
#include "engine/ui/KeyCommands.h"

#include "engine/scene/Camera.h"
#include "platform/win32/KeyState.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/foundation/options/HotKeyTable.h"
#include "system/foundation/options/KeyBindings.h"
#include "system/foundation/options/UserOptions.h"

namespace
{
BYTE Held(int nVirtualKey)
{
    // The high bit tells whether the key is down; the low bit, the toggle state, is masked out.
    // The result is exactly 1 or 0, so it can serve as part of the lookup key.
    return (GetKeyState(nVirtualKey) & 0x8000) != 0 ? 1 : 0;
}

void FireStone(const C_Camera& camera)
{
    const D3DXVECTOR3& vEye = camera.GetEye();
    // The difference is not normalised: its length is the distance from the eye to the look-at
    // point.
    const D3DXVECTOR3 vView = camera.GetLookAt() - vEye;
    FireStoneFromCamera(VECTOR(vEye.x, vEye.y, vEye.z), VECTOR(vView.x, vView.y, vView.z));
}

void OnKeyDown(int nCommand, C_Camera& camera)
{
    switch (nCommand)
    {
    case CKT_PHISICS_FIRE_STONE:
        FireStone(camera);
        break;
    default:
        break;
    }
}
} // namespace

void OnKeyCommand(UINT nMessage, UINT nKey, UINT)
{
    SCmdKeyReg key;
    key.m_dwKey = nKey;
    key.m_bAlt = Held(VK_MENU);
    key.m_bShift = Held(VK_SHIFT);
    key.m_bCtrl = Held(VK_CONTROL);
    if (!gpCamera)
        return;
    const CKeyBindingMap& bindings = CUserOptions::GetInstance()->GetKeyBindings();
    if (bindings.empty())
        return;
    const auto it = bindings.find(key);
    if (it == bindings.end())
        return;
    // Other messages get as far as the lookup but carry nothing out.
    if (nMessage == HOTKEY_MESSAGE_KEYDOWN)
        OnKeyDown(it->second.m_nCommand, *gpCamera);
}
