#pragma once
// CEffectManager: the effects of the scene, reached through gpEffectManager. This holds what
// the map file needs of it: its section, kept as bytes until the effects read it themselves,
// the effect templates by index (placed objects store their linked effects by that index),
// the directory the map's effects load their files from (CEffectBase::SetBaseDirectory), and
// the instances the mission scripts make of the templates and the physics of the built-in
// effects: nothing is drawn yet, so each call is kept as a line of text; and the list of effects
// it updates and draws, each owned by the manager or by whoever handed it in without giving it
// away (the master units' linked effects).

#include "engine/effects/EffectBase.h"
#include "engine/effects/EffectInstanceDynamic.h"
#include "engine/effects/KeptSection.h"
#include "platform/mfc/String.h"

#include <memory>
#include <string>
#include <utility>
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
        m_aInstances.clear();
        m_aTemplates.clear();
        m_aEffects.clear();
    }

    // Appends the effect to the list; with bOwned the manager deletes it when it is cleared.
    void AddEffect(CEffectBase* pEffect, bool bOwned = true);
    // Takes the effect out of the list without deleting it; false when it is not listed.
    bool RemoveEffect(const CEffectBase* pEffect);
    int GetEffectCount() const { return static_cast<int>(m_aEffects.size()); }
    bool HasEffect(const CEffectBase* pEffect) const;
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

    // A new instance of the template, owned by the manager: kind 0 is a free (static) one,
    // emitter -1 the template's default, life 2 lasts until stopped. Null without the template.
    CEffectInstanceDynamic* CreateInstance(CEffectTemplate* pTemplate, int nKind, int nEmitter, int nLife);
    // The same of a built-in effect by its number (0 to BUILT_IN_EFFECT_COUNT - 1; the physics'
    // dust, for one, is 41 to 55); null for any other number.
    CEffectInstanceDynamic* CreateInstance(int nBuiltInEffect, int nKind, int nEmitter, int nLife);
    static constexpr int BUILT_IN_EFFECT_COUNT = 59;
    // A free instance, the template's default emitter, the particles' longest life.
    static constexpr int KIND_STATIC = 0;
    static constexpr int EMITTER_DEFAULT = -1;
    static constexpr int LIFE_PARTICLES = 0;
    int GetInstanceCount() const { return static_cast<int>(m_aInstances.size()); }
    CEffectInstanceDynamic* GetInstance(int i) const
    {
        return i >= 0 && i < GetInstanceCount() ? m_aInstances[static_cast<size_t>(i)].get() : nullptr;
    }
    // Every instance asked for, oldest first, with the template's index (-1 when it is not
    // the manager's), e.g. "CreateInstance 5 0 -1 2", or the built-in effect's number, e.g.
    // "CreateInstance built-in 41 0 -1 0".
    const std::vector<std::string>& GetCalls() const { return m_aCalls; }
    // The effects advance by whole milliseconds; nothing is animated yet, so the time is summed.
    void Update(DWORD nMs) { m_nUpdatedMs += nMs; }
    DWORD GetUpdatedMs() const { return m_nUpdatedMs; }

private:
    SKeptSection m_section;
    // Declared before the instances, which point at them, so that they outlive them.
    std::vector<std::unique_ptr<CEffectTemplate>> m_aTemplates;
    std::vector<std::unique_ptr<CEffectInstanceDynamic>> m_aInstances;
    std::vector<std::string> m_aCalls;
    struct SListedEffect
    {
        CEffectBase* pEffect = nullptr;
        bool bOwned = false;
        SListedEffect(CEffectBase* p, bool b) : pEffect(p), bOwned(b) {}
        SListedEffect(SListedEffect&& other) noexcept : pEffect(other.pEffect), bOwned(other.bOwned)
        {
            other.pEffect = nullptr;
        }
        SListedEffect& operator=(SListedEffect&& other) noexcept
        {
            std::swap(pEffect, other.pEffect);
            std::swap(bOwned, other.bOwned);
            return *this;
        }
        ~SListedEffect()
        {
            if (bOwned)
                delete pEffect;
        }
    };
    std::vector<SListedEffect> m_aEffects;
    DWORD m_nUpdatedMs = 0;
};

// Null before the effects exist; not owned.
inline CEffectManager* gpEffectManager = nullptr;
