#pragma once
// CMapData: the battle set-up holder: who fights on a battle map and with what (players with
// their forms and armies, scripts, bonus parameters, unit types to preload) and the soldier
// count of every unit type.
//
// Ownership: each form entry owns its unit-property record, and the holder owns its script
// objects; a holder moves but is never copied, so nothing it owns can be freed twice.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/gamedata/PlayerMapData.h"
#include "system/scripting/ScriptBase.h"

class CMapData
{
public:
    CMapData();
    ~CMapData();

    CMapData(const CMapData&) = delete;
    CMapData& operator=(const CMapData&) = delete;
    CMapData(CMapData&& other);
    CMapData& operator=(CMapData&& other);

    // Reads a set-up file into a fresh holder and takes its content only when every step
    // succeeded, so that a failed load leaves this holder as it was. The holder's script
    // objects are kept.
    bool LoadBattleMapSetup(const char* pszPath);

    // Empties the holder; deletes the script objects and the form entries with their records.
    void Clear();

    // Recounts the soldiers of every unit type over all forms; a hero counts under its own type.
    void RecountUnitTypes();
    // 0 for a type without an entry.
    int GetUnitCountOfType(int nType) const;

    CString m_sMapName;
    AArray<CString, const CString&> m_aScriptNames;
    AArray<SPlayerMapData, const SPlayerMapData&> m_aPlayers;
    AMap<CString, CString, CString> m_mapBonusParams;
    AArray<IScriptBase*> m_aScripts; // deleted by Clear
    AArray<int> m_aUnitsToPreload;
    AMap<int, int> m_mapUnitCounts;

private:
    bool ResolvePlayers();
    void SwapContent(CMapData& other);
};
