#pragma once
// The engine's table of effect records: each record's first word is its effect (null until the
// render core has made it), followed by the handles of the shader variables the meshes set; the
// meshes pick theirs by render kind, and the stencil shadow casters take the shadow-volume
// record. The shared parameter block holds what the render core's material set-up prepared,
// with the effect whose pass a batch of meshes shares.

#include "platform/d3d9/Effect.h"

struct SEffectRecord
{
    ID3DXEffect* m_pEffect = nullptr;
    const char* m_hDiffuseTexture = "DiffuseTexture";
    const char* m_hWorld = "mWorld";
    const char* m_hBonePalette = "mBonePalette";
};

inline constexpr int EFFECT_RECORD_COUNT = 11;
inline constexpr int EFFECT_RECORD_SHADOW_VOLUME = 10;
inline SEffectRecord gEffectRecords[EFFECT_RECORD_COUNT];

struct SParameterBlock
{
    // Forgets the shared effect; nothing is left to end.
    void Clear()
    {
        m_pEffect = nullptr;
        m_pMaterial = nullptr;
        m_bCleared = true;
    }

    ID3DXEffect* m_pEffect = nullptr;
    // The material the set-up prepared, as the render core sees it.
    const void* m_pMaterial = nullptr;
    bool m_bCleared = true;
};

inline SParameterBlock gParameterBlock;
