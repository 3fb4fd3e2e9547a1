#include "system/gamedata/MissionDesc.h"

#include "system/campaign/MissionManager.h"
#include "system/gamedata/CampaignStream.h"
#include "system/gamedata/GameDataLinks.h"

namespace
{
const char* const kStep = "CMissionDesc::Serialize";

// A count read from a save drives a loop: a negative one is a broken stream.
int ReadCount(CSLBuffer& buffer)
{
    int nCount = 0;
    RequireRead(buffer.GetInt(nCount), kStep);
    if (nCount < 0)
        throw CString(kStep) + ": negative count";
    return nCount;
}
} // namespace

CString CMissionDesc::GetTitle() const
{
    return m_nTitle == 0 ? CString() : LoadDllString(m_nTitle);
}

CString CMissionDesc::GetDescription() const
{
    return m_nDescription == 0 ? CString() : LoadDllString(m_nDescription);
}

void CMissionDesc::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutUInt(m_nTitle);
        buffer.PutUInt(m_nDescription);
        buffer.PutInt(m_nMaxFormCount);
        buffer.PutInt(m_aObjectives.GetCount());
        for (CMissionObjective& objective : m_aObjectives)
            objective.Serialize(buffer);
        buffer.PutInt(m_aMapInfos.GetCount());
        for (SMapInfo& info : m_aMapInfos)
            info.Serialize(buffer);
        return;
    }
    const int nVersion =
        gpMissionManager ? gpMissionManager->GetSaveVersion() : CMissionManager::SAVE_VERSION;
    LoadTexts(buffer, nVersion);
    RequireRead(buffer.GetInt(m_nMaxFormCount), kStep);
    m_aObjectives.RemoveAll();
    for (int i = ReadCount(buffer); i > 0; --i)
    {
        CMissionObjective objective;
        objective.Serialize(buffer);
        m_aObjectives.Add(objective);
    }
    m_aMapInfos.RemoveAll();
    if (nVersion < VERSION_MARKERS)
        return;
    for (int i = ReadCount(buffer); i > 0; --i)
    {
        SMapInfo info;
        info.Serialize(buffer);
        m_aMapInfos.Add(info);
    }
}

// Older saves held the texts themselves; they are dropped and the numbers left 0.
void CMissionDesc::LoadTexts(CSLBuffer& buffer, int nVersion)
{
    if (nVersion >= VERSION_TEXT_NUMBERS)
    {
        RequireRead(buffer.GetUInt(m_nTitle) && buffer.GetUInt(m_nDescription), kStep);
        return;
    }
    CString sTitle;
    CString sDescription;
    RequireRead(buffer.GetString(sTitle) && buffer.GetString(sDescription), kStep);
    m_nTitle = 0;
    m_nDescription = 0;
}
