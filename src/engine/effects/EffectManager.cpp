/*
 * Creates effect instances and keeps the list of effects, each with a flag that says whether the
 * manager deletes it. Both CreateInstance overloads record the request before checking it, so
 * refused requests show up in GetCalls too.
 */
#include "engine/effects/EffectManager.h"

#include <cstdio>

CEffectInstanceDynamic* CEffectManager::CreateInstance(CEffectTemplate* pTemplate, int nKind, int nEmitter, int nLife)
{
    char szLine[96];
    std::snprintf(szLine, sizeof(szLine), "CreateInstance %d %d %d %d", GetTemplateIndex(pTemplate), nKind, nEmitter,
                  nLife);
    m_aCalls.emplace_back(szLine);
    if (!pTemplate)
        return nullptr;
    // The vector holds pointers, so the address returned stays valid when the list grows.
    m_aInstances.push_back(std::make_unique<CEffectInstanceDynamic>(pTemplate, nKind, nEmitter, nLife));
    return m_aInstances.back().get();
}

void CEffectManager::AddEffect(CEffectBase* pEffect, bool bOwned)
{
    if (pEffect)
        m_aEffects.emplace_back(pEffect, bOwned);
}

bool CEffectManager::RemoveEffect(const CEffectBase* pEffect)
{
    for (auto it = m_aEffects.begin(); it != m_aEffects.end(); ++it)
        if (it->pEffect == pEffect)
        {
            // Ownership is given up first because erase destroys an entry. Move assignment swaps,
            // so removing A from A, B, C carries A to the last slot, whose destructor must find
            // bOwned false.
            it->bOwned = false;
            m_aEffects.erase(it);
            return true;
        }
    return false;
}

bool CEffectManager::HasEffect(const CEffectBase* pEffect) const
{
    for (const SListedEffect& entry : m_aEffects)
        if (entry.pEffect == pEffect)
            return true;
    return false;
}

CEffectInstanceDynamic* CEffectManager::CreateInstance(int nBuiltInEffect, int nKind, int nEmitter, int nLife)
{
    char szLine[96];
    std::snprintf(szLine, sizeof(szLine), "CreateInstance built-in %d %d %d %d", nBuiltInEffect, nKind, nEmitter,
                  nLife);
    m_aCalls.emplace_back(szLine);
    // 58 is the last number accepted.
    if (nBuiltInEffect < 0 || nBuiltInEffect >= BUILT_IN_EFFECT_COUNT)
        return nullptr;
    m_aInstances.push_back(std::make_unique<CEffectInstanceDynamic>(nBuiltInEffect, nKind, nEmitter, nLife));
    return m_aInstances.back().get();
}
