/*
 * Tracks the current and target weather presets and the length of the change between them.
 * ChangeTo sets a target with a duration, while Select sets both presets at once and cancels the
 * duration.
 */
#include "engine/effects/WeatherSystem.h"

#include <cstdio>

void C_WeatherSystem::ChangeTo(int nPreset, DWORD nDurationMs)
{
    char szLine[64];
    std::snprintf(szLine, sizeof(szLine), "ChangeTo %d %lu", nPreset, static_cast<unsigned long>(nDurationMs));
    m_aChanges.emplace_back(szLine);
    // Must precede the duration choice: with no preset current, ChangeTo(5, 480000) makes 5
    // current and stores 0.
    if (m_nPreset < 0)
        m_nPreset = nPreset;
    m_nTargetPreset = nPreset;
    m_nChangeMs = m_nPreset == nPreset ? 0 : nDurationMs;
}

void C_WeatherSystem::Select(int nPreset)
{
    if (nPreset < 0 || nPreset >= WEATHER_PRESET_COUNT)
        return;
    m_nPreset = nPreset;
    m_nTargetPreset = nPreset;
    m_nChangeMs = 0;
}

int C_WeatherSystem::GetPresetLightCount(int nPreset) const
{
    return nPreset >= 0 && nPreset < WEATHER_PRESET_COUNT ? m_anPresetLights[nPreset] : 0;
}

void C_WeatherSystem::SetPresetLightCount(int nPreset, int nLights)
{
    if (nPreset >= 0 && nPreset < WEATHER_PRESET_COUNT)
        m_anPresetLights[nPreset] = nLights > 0 ? nLights : 0;
}
