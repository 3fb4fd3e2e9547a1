#pragma once
// C_WeatherSystem: the weather of the scene, reached through gpWeatherSystem. This holds what
// the placed map objects and the terrain read of it: the current wind vector that makes trees
// sway, the mip bias the terrain's passes start from, and its map-file section, kept as bytes
// until the weather reads its presets itself; Reset empties them. The mission scripts change
// the preset over time; nothing is drawn yet, so each change is kept as a line of text.

#include "engine/effects/KeptSection.h"
#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"

#include <string>
#include <vector>

// The presets' names in preset order; the impostors' cache files end with them.
inline constexpr int WEATHER_PRESET_COUNT = 13;
inline constexpr const char* gsWeatherPresetNames[WEATHER_PRESET_COUNT] = {
    "Default", "Clear",     "Dusk",      "Night",     "Rainy",     "Foggy",    "Windy",
    "Snowy",   "Special_1", "Special_2", "Special_3", "Special_4", "Special_5",
};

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

    // Starts a change to the preset over the time; with no preset current it holds at once.
    void ChangeTo(int nPreset, DWORD nDurationMs);
    // -1 until a preset is set.
    int GetPreset() const { return m_nPreset; }
    int GetTargetPreset() const { return m_nTargetPreset; }
    DWORD GetChangeDuration() const { return m_nChangeMs; }
    // Makes the preset current at once; one outside the table is ignored.
    void Select(int nPreset);
    // The lights of each preset, counted; every list stays empty until the weather reads its
    // presets from the map section. A preset outside the table has none.
    int GetPresetLightCount(int nPreset) const;
    void SetPresetLightCount(int nPreset, int nLights);
    // The current weather value the shaders get.
    float GetWeatherValue() const { return m_fWeatherValue; }
    void SetWeatherValue(float f) { m_fWeatherValue = f; }
    // Every change asked for, oldest first, e.g. "ChangeTo 5 480000".
    const std::vector<std::string>& GetChanges() const { return m_aChanges; }

private:
    D3DXVECTOR3 m_vWind;
    float m_fMipBias = 0.0f;
    SKeptSection m_section;
    int m_nResets = 0;
    int m_nPreset = -1;
    int m_nTargetPreset = -1;
    DWORD m_nChangeMs = 0;
    std::vector<std::string> m_aChanges;
    int m_anPresetLights[WEATHER_PRESET_COUNT] = {};
    float m_fWeatherValue = 0.0f;
};

// Null before the weather exists; not owned.
inline C_WeatherSystem* gpWeatherSystem = nullptr;
