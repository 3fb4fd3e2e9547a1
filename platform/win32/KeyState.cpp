/*
 * Keeps one table for the whole process with a held flag and a toggle flag per virtual key,
 * written by the setters and keybd_event and combined by GetKeyState. Each flag is atomic, so
 * threads need no lock for a single flag, but two flags are not read or changed as one step.
 */
#include "platform/win32/KeyState.h"

#include <array>
#include <atomic>

namespace
{
constexpr int KEY_COUNT = 256;

struct SKeys
{
    SKeys() { abToggled[VK_NUMLOCK] = true; }

    std::array<std::atomic<bool>, KEY_COUNT> abDown{};
    std::array<std::atomic<bool>, KEY_COUNT> abToggled{};
};

// Built on first use, so it is ready even for callers that run during static initialisation.
SKeys& Keys()
{
    static SKeys keys;
    return keys;
}

bool ValidKey(int nVirtualKey)
{
    return nVirtualKey >= 0 && nVirtualKey < KEY_COUNT;
}
} // namespace

SHORT GetKeyState(int nVirtualKey)
{
    if (!ValidKey(nVirtualKey))
        return 0;
    const auto nDown = static_cast<std::uint16_t>(Keys().abDown[nVirtualKey] ? 0x8000u : 0u);
    const auto nToggled = static_cast<std::uint16_t>(Keys().abToggled[nVirtualKey] ? 1u : 0u);
    // A key both held and toggled gives 0x8001, which is negative as a SHORT; test the bits with
    // masks.
    return static_cast<SHORT>(nDown | nToggled);
}

// A BYTE cannot exceed 255, so the index needs no ValidKey check.
void keybd_event(BYTE nVirtualKey, BYTE, DWORD dwFlags, ULONG_PTR)
{
    if (dwFlags & KEYEVENTF_KEYUP)
    {
        Keys().abDown[nVirtualKey] = false;
        return;
    }
    // A press of a key already held repeats; it toggles nothing.
    if (!Keys().abDown[nVirtualKey].exchange(true))
        Keys().abToggled[nVirtualKey] = !Keys().abToggled[nVirtualKey];
}

// Changes only the held flag; unlike a press through keybd_event, it leaves the toggle alone.
void SetKeyDown(int nVirtualKey, bool bDown)
{
    if (ValidKey(nVirtualKey))
        Keys().abDown[nVirtualKey] = bDown;
}

void SetKeyToggle(int nVirtualKey, bool bOn)
{
    if (ValidKey(nVirtualKey))
        Keys().abToggled[nVirtualKey] = bOn;
}

void ResetKeyState()
{
    for (int i = 0; i < KEY_COUNT; ++i)
    {
        Keys().abDown[i] = false;
        Keys().abToggled[i] = i == VK_NUMLOCK;
    }
}
