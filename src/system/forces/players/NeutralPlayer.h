#pragma once
// CNeutralPlayer: the owner of the battle's neutral units (animals and the like). The game step
// gives it one step a second while the battle runs.

class CNeutralPlayer
{
public:
    CNeutralPlayer() = default;
    virtual ~CNeutralPlayer() = default;
    CNeutralPlayer(const CNeutralPlayer&) = delete;
    CNeutralPlayer& operator=(const CNeutralPlayer&) = delete;

    void Update();
};
