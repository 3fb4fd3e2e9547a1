#pragma once
// CEffectManager: the effects of the scene, reached through gpEffectManager. This holds what
// the map file needs of it: its section, kept as bytes until the effects read it themselves,
// the effect templates by index (placed objects store their linked effects by that index),
// and the directory the map's effects load their files from (CEffectBase::SetBaseDirectory).

#include "engine/effects/KeptSection.h"
#include "platform/mfc/String.h"

#include <memory>
#include <vector>

class CEffectTemplate
{
};

class CEffectManager
{
public:
    bool Read(CCryptedFile& file, BYTE) { return m_section.Read(file); }
    void Write(CCryptedFile& file, BYTE) const { m_section.Write(file); }
    void Clear()
    {
        m_section.Clear();
        m_aTemplates.clear();
    }
    SKeptSection& GetSection() { return m_section; }

    int GetTemplateCount() const { return static_cast<int>(m_aTemplates.size()); }
    // Null outside 0 to count - 1.
    CEffectTemplate* GetTemplate(int i) const
    {
        return i >= 0 && i < GetTemplateCount() ? m_aTemplates[static_cast<size_t>(i)].get() : nullptr;
    }
    // -1 when the template is not the manager's.
    int GetTemplateIndex(const CEffectTemplate* pTemplate) const
    {
        for (int i = 0; i < GetTemplateCount(); ++i)
            if (m_aTemplates[static_cast<size_t>(i)].get() == pTemplate)
                return i;
        return -1;
    }
    // Takes ownership; returns the new template's index.
    int AddTemplate(CEffectTemplate* pTemplate)
    {
        m_aTemplates.emplace_back(pTemplate);
        return GetTemplateCount() - 1;
    }

private:
    SKeptSection m_section;
    std::vector<std::unique_ptr<CEffectTemplate>> m_aTemplates;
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
