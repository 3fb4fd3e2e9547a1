#pragma once
// CEffectManager: the effects of the scene, reached through gpEffectManager. This holds what
// the map file needs of it: its section, kept as bytes until the effects read it themselves,
// and the directory the map's effects load their files from (CEffectBase::SetBaseDirectory).

#include "engine/effects/KeptSection.h"
#include "platform/mfc/String.h"

class CEffectManager
{
public:
    bool Read(CCryptedFile& file, BYTE) { return m_section.Read(file); }
    void Write(CCryptedFile& file, BYTE) const { m_section.Write(file); }
    void Clear() { m_section.Clear(); }
    SKeptSection& GetSection() { return m_section; }

private:
    SKeptSection m_section;
};

class CEffectBase
{
public:
    static void SetBaseDirectory(const CString& sDirectory) { s_sBaseDirectory = sDirectory; }
    static const CString& GetBaseDirectory() { return s_sBaseDirectory; }

private:
    static inline CString s_sBaseDirectory;
};

// Null before the effects exist; not owned.
inline CEffectManager* gpEffectManager = nullptr;
