#pragma once
// The engine's table of effect records: each record's first word is its effect (null until the
// render core has made it); the meshes pick theirs by render kind, and the stencil shadow casters
// take the shadow-volume record.

#include "platform/d3d9/Effect.h"

struct SEffectRecord
{
    ID3DXEffect* m_pEffect = nullptr;
};

inline constexpr int EFFECT_RECORD_COUNT = 11;
inline constexpr int EFFECT_RECORD_SHADOW_VOLUME = 10;
inline SEffectRecord gEffectRecords[EFFECT_RECORD_COUNT];
