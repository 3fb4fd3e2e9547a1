// CMissionManager: the relics the campaign owns, sells and finds.
#include "system/campaign/MissionManager.h"

#include "system/campaign/Relic.h"

void CMissionManager::AddRelic(CRelic* pRelic, bool bQuiet)
{
    if (!pRelic)
        return;
    m_aOwnedRelics.AddUnique(pRelic);
    // The notice is held back while m_nMissionIndex still equals m_nStartMission, even for a
    // caller that did not ask for quiet.
    if (!bQuiet && m_nMissionIndex != m_nStartMission)
        m_NoticeHandler.QueueNotice13();
}

void CMissionManager::SellRelic(CRelic* pRelic)
{
    if (!pRelic)
        return;
    // Detaching comes first: for a carried relic it puts the relic back into m_aOwnedRelics, so
    // with Remove ahead of it a sold relic would stay owned.
    AttachRelicToHero(pRelic, nullptr);
    m_aOwnedRelics.Remove(pRelic);
    m_aSoldRelics.Add(pRelic);
    AddGold(pRelic->GetPrice());
}

bool CMissionManager::IsRelicOwned(const CRelic* pRelic) const
{
    return pRelic && m_aOwnedRelics.Contains(const_cast<CRelic*>(pRelic));
}

bool CMissionManager::IsRelicSold(const CRelic* pRelic) const
{
    return pRelic && m_aSoldRelics.Contains(const_cast<CRelic*>(pRelic));
}

CRelic* CMissionManager::FindRelicById(int nNumber) const
{
    for (CRelic* pRelic : m_aRelics)
        if (pRelic->GetNumber() == nNumber)
            return pRelic;
    return nullptr;
}

bool CMissionManager::HasAnyRelic() const
{
    // A carried relic has left m_aOwnedRelics, so the leading heroes have to be asked as well as
    // the list.
    if (m_aOwnedRelics.GetCount() > 0)
        return true;
    // The heroes who lead the player's forms, the main hero among them; hired captains aside.
    for (const CHero* pHero : GetPlayerHeroes(false))
        if (FindRelicOfHero(pHero))
            return true;
    return false;
}

int CMissionManager::FindRelicIndex(const CRelic* pRelic) const
{
    return m_aRelics.Find(const_cast<CRelic*>(pRelic));
}

CRelic* CMissionManager::FindRelicOfHero(const CHero* pHero) const
{
    // Relics without a carrier hold nullptr too, so a null hero would match the first of them.
    if (!pHero)
        return nullptr;
    for (CRelic* pRelic : m_aRelics)
        if (pRelic->GetHero() == pHero)
            return pRelic;
    return nullptr;
}

bool CMissionManager::AttachRelicToHero(CRelic* pRelic, CHero* pHero)
{
    if (!pRelic)
        return false;
    if (pRelic->GetHero() == pHero)
        return true;
    if (!pHero)
    {
        pRelic->SetHero(nullptr);
        AddRelic(pRelic, true);
        return true;
    }
    // The relic has to lie in the owned list and the hero must carry none yet. A relic passes from
    // one hero to another by way of a detach with nullptr.
    if (!m_aOwnedRelics.Contains(pRelic) || FindRelicOfHero(pHero))
        return false;
    pRelic->SetHero(pHero);
    m_aOwnedRelics.Remove(pRelic);
    return true;
}
