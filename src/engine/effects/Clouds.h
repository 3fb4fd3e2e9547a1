#pragma once
// CClouds, CWillOWispManager and CClothManager: the clouds, wisps and cloth of a map. This holds
// what the terrain needs of them: their map-file sections, kept as bytes until they read them
// themselves, and the per-frame calls the terrain makes, counted.

#include "engine/effects/KeptSection.h"

class CClouds
{
public:
    bool Read(CCryptedFile& file, BYTE) { return m_section.Read(file); }
    void Write(CCryptedFile& file, BYTE) const { m_section.Write(file); }
    void Update() { ++m_nUpdates; }
    void Render() { ++m_nRenders; }
    SKeptSection& GetSection() { return m_section; }
    int GetUpdateCount() const { return m_nUpdates; }
    int GetRenderCount() const { return m_nRenders; }

private:
    SKeptSection m_section;
    int m_nUpdates = 0;
    int m_nRenders = 0;
};

class CWillOWispManager
{
public:
    bool Read(CCryptedFile& file, BYTE) { return m_section.Read(file); }
    void Write(CCryptedFile& file, BYTE) const { m_section.Write(file); }
    SKeptSection& GetSection() { return m_section; }

private:
    SKeptSection m_section;
};

class CClothManager
{
public:
    bool Read(CCryptedFile& file, BYTE) { return m_section.Read(file); }
    void Write(CCryptedFile& file, BYTE) const { m_section.Write(file); }
    void Step(float fFrameTime) { m_fSteppedTime += fFrameTime; }
    void Render() { ++m_nRenders; }
    SKeptSection& GetSection() { return m_section; }
    float GetSteppedTime() const { return m_fSteppedTime; }
    int GetRenderCount() const { return m_nRenders; }

private:
    SKeptSection m_section;
    float m_fSteppedTime = 0.0f;
    int m_nRenders = 0;
};
