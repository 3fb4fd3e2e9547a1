#pragma once
// C_WeatherSystem: the weather of the scene, reached through gpWeatherSystem. This holds what
// the placed map objects and the terrain read of it: the current wind vector that makes trees
// sway, the mip bias the terrain's passes start from, and its map-file section, kept as bytes
// until the weather reads its presets itself; Reset empties them.

#include "engine/effects/KeptSection.h"
#include "platform/d3d9/Math.h"

class C_WeatherSystem
{
public:
    const D3DXVECTOR3& GetWind() const { return m_vWind; }
    void SetWind(const D3DXVECTOR3& vWind) { m_vWind = vWind; }
    float GetMipBias() const { return m_fMipBias; }
    void SetMipBias(float f) { m_fMipBias = f; }

    void Reset() { m_section.Clear(); ++m_nResets; }
    bool Read(CCryptedFile& file, BYTE) { return m_section.Read(file); }
    void Write(CCryptedFile& file, BYTE) const { m_section.Write(file); }
    SKeptSection& GetSection() { return m_section; }
    int GetResetCount() const { return m_nResets; }

private:
    D3DXVECTOR3 m_vWind;
    float m_fMipBias = 0.0f;
    SKeptSection m_section;
    int m_nResets = 0;
};

// Null before the weather exists; not owned.
inline C_WeatherSystem* gpWeatherSystem = nullptr;
