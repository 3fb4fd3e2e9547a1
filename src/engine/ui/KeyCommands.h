#pragma once
// OnKeyCommand: the one callback behind every key binding's hotkey. It turns the key back into
// its command through the user options' binding map, with the modifiers held at that moment,
// and carries the command out. Nothing happens before the camera exists, while the map is
// empty, or for a combination that is not bound.

#include "platform/win32/Types.h"

void OnKeyCommand(UINT nMessage, UINT nKey, UINT nFlags);
