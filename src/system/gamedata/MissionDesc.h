#pragma once
// CMissionDesc: the mission the player is about to play or is playing: its title and
// description text numbers, its objectives, the number of forms the player may take into it
// and the markers on its map picture or the battle minimap. Stored in the campaign save, whose
// version decides the layout read back.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/MapInfo.h"
#include "system/gamedata/MissionObjective.h"

class CMissionDesc : public ISerializable
{
public:
    // Campaign-save versions from which the texts are numbers and the markers are stored.
    static constexpr int VERSION_TEXT_NUMBERS = 16;
    static constexpr int VERSION_MARKERS = 6;

    CMissionDesc() = default;

    // Empty when the number is 0.
    CString GetTitle() const;
    CString GetDescription() const;
    void SetTitleId(UINT nText) { m_nTitle = nText; }
    void SetDescriptionId(UINT nText) { m_nDescription = nText; }
    UINT GetTitleId() const { return m_nTitle; }
    UINT GetDescriptionId() const { return m_nDescription; }

    // -1: not set.
    int GetMaxFormCount() const { return m_nMaxFormCount; }
    void SetMaxFormCount(int nCount) { m_nMaxFormCount = nCount; }

    int GetObjectiveCount() const { return m_aObjectives.GetCount(); }
    // The caller keeps the index within the count; valid until the next objective is added.
    CMissionObjective* GetObjective(int nIndex) { return &m_aObjectives[nIndex]; }
    void AddObjective(const CMissionObjective& objective) { m_aObjectives.Add(objective); }

    void AddMapInfo(LONG x, LONG y, UINT nText, bool bWorldPosition, float fWorldX, float fWorldY)
    {
        m_aMapInfos.Add(SMapInfo(x, y, nText, bWorldPosition, fWorldX, fWorldY));
    }
    AArray<SMapInfo> GetMapInfos() const { return m_aMapInfos; }
    // An exact copy, duplicates and sorted flag included.
    void SetMapInfos(AArray<SMapInfo> aMapInfos) { m_aMapInfos = aMapInfos; }

    // Loading reads the layout of the campaign save's version, taken from the mission manager.
    void Serialize(CSLBuffer& buffer) override;

private:
    void LoadTexts(CSLBuffer& buffer, int nVersion);

    UINT m_nTitle = 0;
    UINT m_nDescription = 0;
    AArray<CMissionObjective, const CMissionObjective&> m_aObjectives;
    int m_nMaxFormCount = -1;
    AArray<SMapInfo> m_aMapInfos;
};
