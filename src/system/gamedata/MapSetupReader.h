#pragma once
// CMapSetupReader: the first stage of loading a battle set-up: reads the key=value file and
// fills the players, forms, armies, scripts, bonus parameters and preload names, leaving the
// templates unresolved. Every count is checked against the file before it drives a loop, and
// every index against what it indexes, so no file can make the reader spin or point outside
// its players or forms.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/gamedata/PlayerMapData.h"

class CMapSetupReader
{
public:
    // The key words of the file format, in the order the constructor sets them.
    enum EKeyWord
    {
        KW_NUM,
        KW_VERSION,
        KW_MAPNAME,
        KW_SCRIPT,
        KW_FORM,
        KW_PLAYER,
        KW_ARMY,
        KW_ENEMY,
        KW_PLAYER_NAME,
        KW_AIID,
        KW_AIDEPLOY,
        KW_ISCOMPUTER,
        KW_FORM_NAME,
        KW_HERONAME,
        KW_HEROFEGYVER,
        KW_UNITTYPE,
        KW_UNITRANG,
        KW_UNITNUMBER,
        KW_FORM_ALAKZAT,
        KW_UNITFEGYVER1,
        KW_UNITFEGYVER2,
        KW_HUMANHASCONTROL,
        KW_VISIBLE,
        KW_MORAL,
        KW_TIREDNESS,
        KW_POSITIONX,
        KW_POSITIONY,
        KW_DIRECTIONX,
        KW_DIRECTIONY,
        KW_FORMFLAG,
        KW_ARMY_NAME,
        KW_ARMY_ALAKZAT,
        KW_BONUSPARAM,
        KW_UNITSTOPRELOAD,
        KW_COUNT
    };

    CMapSetupReader();
    ~CMapSetupReader();

    // False, with a log line, when the file cannot be read, is empty, lacks a needed key or
    // holds a count or index out of range.
    bool Read(const char* pszPath);

    CString m_sMapName;
    AArray<SPlayerMapData, const SPlayerMapData&> m_aPlayers;
    AArray<CString, const CString&> m_aScriptNames;
    AMap<CString, CString, CString> m_mapBonusParams;
    AArray<CString, const CString&> m_aPreloadNames;
    int m_nVersion = 0;
    CString m_asKeys[KW_COUNT];

private:
    const CString* Find(const CString& sKey) const;
    int Number(const CString& sKey, int nDefault) const;
    bool ReadCount(const CString& sKey, bool bNeeded, int& nCount) const;
    bool TakeFromBudget(const CString& sKey, int nCount) const;
    static bool IsDataPath(const CString& sKey, const CString& sPath);
    bool ReadNumbered(const CString& sKey, CString& sValue) const;
    bool ReadIndex(const CString& sKey, int nLimit, const char* pszWhat, int& nIndex) const;

    bool ReadTopLevel(int& nPlayerCount);
    bool ReadPlayer(int nPlayer, int nPlayerCount, SPlayerMapData& player) const;
    bool ReadEnemies(const CString& sPrefix, int nPlayerCount, SPlayerMapData& player) const;
    bool ReadForm(const CString& sFormPrefix, SFormMapData& form) const;
    bool ReadArmies(const CString& sPrefix, SPlayerMapData& player) const;
    CString FormPrefix(const CString& sPlayerPrefix, int nForm) const;

    AMap<CString, CString, CString> m_mapFile;
    mutable int m_nCountBudget = 0; // entries the counts read so far have not yet claimed
};
