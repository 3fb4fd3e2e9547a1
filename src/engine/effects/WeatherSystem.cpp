#include "engine/effects/WeatherSystem.h"

#include <cstdio>

void C_WeatherSystem::ChangeTo(int nPreset, DWORD nDurationMs)
{
    char szLine[64];
    std::snprintf(szLine, sizeof(szLine), "ChangeTo %d %lu", nPreset, static_cast<unsigned long>(nDurationMs));
    m_aChanges.emplace_back(szLine);
    if (m_nPreset < 0)
        m_nPreset = nPreset;
    m_nTargetPreset = nPreset;
    m_nChangeMs = m_nPreset == nPreset ? 0 : nDurationMs;
}
