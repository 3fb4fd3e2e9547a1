#pragma once
// CMissionAI: the battle AI of one computer player. The game step gives it one step a frame
// while the battle core is current and the AI is switched on.

class CMissionAI
{
public:
    virtual ~CMissionAI() = default;

    // One step for its player.
    virtual void Do() {}
};
