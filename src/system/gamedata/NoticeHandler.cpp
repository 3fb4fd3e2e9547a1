#include "system/gamedata/NoticeHandler.h"

#include "system/campaign/MissionManager.h"
#include "system/gamedata/CampaignStream.h"

namespace
{
constexpr int LAST_CAMPAIGN_MISSION = 14;
} // namespace

bool CNoticeHandler::IsTutorial()
{
    return gpMissionManager && gpMissionManager->IsTutorial();
}

int CNoticeHandler::MissionIndex()
{
    return gpMissionManager ? gpMissionManager->GetMissionIndex() : 0;
}

bool CNoticeHandler::HasFlags(DWORD nMask)
{
    return gpMissionManager && gpMissionManager->HasFlags(nMask);
}

void CNoticeHandler::Raise(UINT nNotice)
{
    if (IsTutorial() && MissionIndex() <= LAST_CAMPAIGN_MISSION)
        m_aNotices.AddUnique(nNotice);
}

void CNoticeHandler::Clear()
{
    m_aNotices.RemoveAll();
    m_apForms.RemoveAll();
    m_aFractions.RemoveAll();
}

void CNoticeHandler::CheckNotices()
{
    if (!IsTutorial())
        return;
    const int i = MissionIndex();
    if (!HasFlags(0x80) || (!HasFlags(0x4000) && i > 3))
        Raise(11);
    if (!HasFlags(0x400))
        Raise(12);
    if (i >= 1)
    {
        if (!HasFlags(0x8000) || (!HasFlags(0x20000) && gpMissionManager->HasAnyRelic()))
            Raise(13);
        if (!HasFlags(0x40000))
            Raise(14);
        if (!HasFlags(0x800000))
            Raise(15);
    }
    if (i >= 2 && !HasFlags(0x8000000))
        Raise(15);
}

void CNoticeHandler::QueueNotice13()
{
    if (MissionIndex() != 0)
        Raise(13);
}

void CNoticeHandler::OnFormSlotsChanged(CFormData* pForm)
{
    if (!pForm || !IsTutorial())
        return;
    Raise(12);
    m_apForms.AddUnique(pForm);
}

void CNoticeHandler::OnFractionLevelChanged(EFractionType eFraction)
{
    if (eFraction >= FRACTION_TYPE_COUNT || !IsTutorial())
        return;
    if (MissionIndex() != 0)
        Raise(14);
    m_aFractions.AddUnique(eFraction);
}

void CNoticeHandler::RemoveForm(CFormData* pForm)
{
    if (pForm)
        m_apForms.Remove(pForm);
}

void CNoticeHandler::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        m_aNotices.Serialize(buffer);
        m_aFractions.Serialize(buffer);
        StoreForms(buffer);
        return;
    }
    LoadBlockArray(buffer, m_aNotices, "CNoticeHandler::Serialize");
    LoadBlockArray(buffer, m_aFractions, "CNoticeHandler::Serialize");
    LoadForms(buffer);
}

void CNoticeHandler::StoreForms(CSLBuffer& buffer) const
{
    AArray<int> aIndices;
    const int nFormCount = gpMissionManager ? gpMissionManager->GetFormCount() : 0;
    for (int i = 0; i < nFormCount; ++i)
        if (m_apForms.Contains(gpMissionManager->GetForm(i)))
            aIndices.Add(i);
    buffer.PutInt(aIndices.GetCount());
    for (int nIndex : aIndices)
        buffer.PutInt(nIndex);
}

void CNoticeHandler::LoadForms(CSLBuffer& buffer)
{
    m_apForms.RemoveAll();
    int nCount = 0;
    RequireRead(buffer.GetInt(nCount), "CNoticeHandler::Serialize");
    for (int i = 0; i < nCount; ++i)
    {
        int nIndex = -1;
        RequireRead(buffer.GetInt(nIndex), "CNoticeHandler::Serialize");
        // An index the manager no longer holds names no form: nothing to point at.
        CFormData* pForm = gpMissionManager ? gpMissionManager->GetForm(nIndex) : nullptr;
        if (pForm)
            m_apForms.Add(pForm);
    }
}
