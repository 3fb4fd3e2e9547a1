#pragma once
// CSimulationOrderScope: while one lives, the orders queued are the simulation's own (the
// scripts and the battle AI make them): every peer of a network game makes the same ones in the
// same step, so the core queues them without sending them. Scopes nest; the game thread alone
// uses them.

class CSimulationOrderScope
{
public:
    CSimulationOrderScope() { ++s_nDepth; }
    ~CSimulationOrderScope() { --s_nDepth; }
    CSimulationOrderScope(const CSimulationOrderScope&) = delete;
    CSimulationOrderScope& operator=(const CSimulationOrderScope&) = delete;

    static bool IsActive() { return s_nDepth > 0; }

private:
    static inline int s_nDepth = 0;
};
