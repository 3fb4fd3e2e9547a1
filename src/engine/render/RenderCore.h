#pragma once
// C_RenderCore: the current screen core, reached through gpRenderCore. This holds what the
// placed map objects and the octree read of it: the pass kind and the render pass number (0
// and 1 are the shadow-map passes), the water-reflection flag, the instancing switch and the
// light position and range used with shadow type 2.

#include "platform/d3d9/Math.h"

class C_RenderCore
{
public:
    virtual ~C_RenderCore() = default;

    int m_nPassKind = 3;    // 0 far static shadow map, 1 close shadow map, 3 normal scene
    int m_nRenderPass = 3;  // 0 and 1 are the shadow-map passes
    bool m_bWaterReflection = false;
    bool m_bInstancing = true;
    D3DXVECTOR3 m_vLightPosition;
    float m_fLightRange = 0.0f;
};

// Null before the first core; not owned.
inline C_RenderCore* gpRenderCore = nullptr;
