#pragma once
// What the battle net needs to draw its road view: the scene side builds line buffers over the
// net's cells with the colours the net gives, draws them, and releases them. The net decides
// what is shown and in which colour; drawing stays out of the simulation.

#include "platform/win32/Types.h"

#include <memory>
#include <vector>

class C_Halo;

class INetDebugView
{
public:
    virtual ~INetDebugView() = default;
    // One line strip per column and one per row of the net's cells, coloured per cell
    // (row-major, as the cells are).
    virtual void BuildLineBuffers(const C_Halo& net, const std::vector<DWORD>& aColours) = 0;
    virtual void ReleaseLineBuffers() = 0;
    virtual void Render(const C_Halo& net) = 0;
};

// Registered by the scene; without it the road view keeps its state and draws nothing.
using NetDebugViewFactory = std::unique_ptr<INetDebugView> (*)();
inline NetDebugViewFactory gpfnCreateNetDebugView = nullptr;
