#pragma once
// CSimulationOrderScope: while one lives, the orders queued are the simulation's own (the
// scripts and the battle AI make them): every peer of a network game makes the same ones in the
// same step, so the core queues them without sending them. Scopes nest; the game thread alone
// uses them.
//
// Each opening and each closing of a scope starts a new stretch, numbered upward (0 outside
// every scope): two readings of the same number lie in one stretch of a single pass, with none
// of the core's own stepping between them, so a value worked out in it holds for the whole
// stretch unless the pass itself changed its inputs.

#include <cstdint>

class CSimulationOrderScope
{
public:
    CSimulationOrderScope() : m_bOutermost(t_nStretch == 0)
    {
        ++s_nDepth;
        t_nStretch = ++t_nStretches;
    }
    ~CSimulationOrderScope()
    {
        --s_nDepth;
        t_nStretch = m_bOutermost ? 0 : ++t_nStretches;
    }
    CSimulationOrderScope(const CSimulationOrderScope&) = delete;
    CSimulationOrderScope& operator=(const CSimulationOrderScope&) = delete;

    static bool IsActive() { return s_nDepth > 0; }
    // The number of this thread's stretch now, 0 outside every scope.
    static std::uint64_t GetStretch() { return t_nStretch; }

private:
    bool m_bOutermost;
    static inline int s_nDepth = 0;
    // The thread's own, so that cores stepped on other threads never share a number.
    static inline thread_local std::uint64_t t_nStretches = 0;
    static inline thread_local std::uint64_t t_nStretch = 0;
};
