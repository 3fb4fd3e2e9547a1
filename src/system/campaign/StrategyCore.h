#pragma once
// CStrategyCore: the strategic layer's core of the campaign, reached through gpStrategyCore;
// made by the game construction and deleted by its tear-down.

class CStrategyCore
{
public:
    virtual ~CStrategyCore() = default;
};

// Null outside a constructed game; the construction owns it.
inline CStrategyCore* gpStrategyCore = nullptr;
