#pragma once
// CMissionAI: the battle AI of one computer player. The game step gives it one step a frame
// while the battle core is current and the AI is switched on.

#include "system/foundation/stream/SaveLoadBuffer.h"

class CMissionAI
{
public:
    virtual ~CMissionAI() = default;

    // The kind a battle save names (1 the level-0 AI) and the AI's own record in it.
    virtual int GetKind() const { return 0; }
    virtual void Serialize(CSLBuffer& buffer) {}

    // One step for its player.
    virtual void Do() {}
};
