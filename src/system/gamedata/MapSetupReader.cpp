/*
 * Reads a battle set-up from a flat key=value file into player, form and army records that still
 * hold names, not resolved types. Keys are built from words and numbers, such as Player0Army1Name,
 * and looked up in one map loaded at the start. Control runs from the top-level entries to the
 * players, and for each player through enemies, forms and armies. A missing needed key, a refused
 * path or an exhausted budget ends the read with a log line and false, while a bad enemy number or
 * army is skipped.
 */
#include "system/gamedata/MapSetupReader.h"

#include "system/foundation/Logger.h"

#include "system/gamedata/GameDataLinks.h"

#include "platform/win32/PathResolver.h"

#include <climits>
#include <set>
#include <string>
#include <cstdlib>

namespace
{
// Indexed by EKeyWord, so the order here must match the enum's. "Name" stands three times and
// "Alakzat" twice because player, form and army look up their words through separate enum values.
const char* const kKeyWords[CMapSetupReader::KW_COUNT] = {
    "Num",          "Version",
    "MapName",      "Script",
    "Form",         "Player",
    "Army",         "Enemy",
    "Name",         "AIID",
    "AIDeploy",     "IsComputer",
    "Name",         "HeroName",
    "HeroFegyver",  "UnitType",
    "UnitRang",     "UnitNumber",
    "Alakzat",      "UnitFegyver1",
    "UnitFegyver2", "HumanHasControl",
    "Visible",      "Moral",
    "Tiredness",    "PositionX",
    "PositionY",    "DirectionX",
    "DirectionY",   "FormFlag",
    "Name",         "Alakzat",
    "BonusParam",   "UnitsToPreload",
};

// The seven form keys without which a form cannot be placed.
const CMapSetupReader::EKeyWord kNeededFormKeys[] = {
    CMapSetupReader::KW_UNITTYPE,   CMapSetupReader::KW_UNITNUMBER, CMapSetupReader::KW_FORM_ALAKZAT,
    CMapSetupReader::KW_POSITIONX,  CMapSetupReader::KW_POSITIONY,  CMapSetupReader::KW_DIRECTIONX,
    CMapSetupReader::KW_DIRECTIONY,
};

// The number is written without padding: "Player" and 3 give "Player3".
CString Indexed(const CString& sPrefix, int nIndex)
{
    CString sKey;
    sKey.Format("%s%d", sPrefix.GetString(), nIndex);
    return sKey;
}

// As the C library reads a decimal integer, held to the range of int.
int ParseNumber(const CString& sValue)
{
    // Text that does not start with a number gives 0 and trailing text is ignored, so "12abc"
    // gives 12. Where long is no wider than int, strtol itself stops at the limits; the checks
    // below matter where it is wider.
    const long nValue = std::strtol(sValue.GetString(), nullptr, 10);
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}
} // namespace

CMapSetupReader::CMapSetupReader()
{
    for (int i = 0; i < KW_COUNT; ++i)
        m_asKeys[i] = kKeyWords[i];
}

CMapSetupReader::~CMapSetupReader() = default;

// The result points into m_mapFile, so it is valid only until the next Read empties the map. Null
// means that the key is absent.
const CString* CMapSetupReader::Find(const CString& sKey) const
{
    const auto it = m_mapFile.Find(sKey);
    return it == m_mapFile.end() ? nullptr : &it->second;
}

// The default stands in only for an absent key; a value that is present but not a number gives 0.
int CMapSetupReader::Number(const CString& sKey, int nDefault) const
{
    const CString* pValue = Find(sKey);
    return pValue ? ParseNumber(*pValue) : nDefault;
}

// No file can hold more entries than it has lines, so a count beyond that is broken input;
// and all counts together may not claim more entries than the file has lines, so that the
// loops over them stay linear in the file's size.
bool CMapSetupReader::ReadCount(const CString& sKey, bool bNeeded, int& nCount) const
{
    nCount = 0;
    const CString* pValue = Find(sKey);
    if (!pValue)
    {
        if (bNeeded)
            CoreLog(LOG_KERNEL, 0, "Battle set-up: the key %s is missing", sKey.GetString());
        // An absent optional count succeeds as 0, so the caller's loop does not run.
        return !bNeeded;
    }
    nCount = ParseNumber(*pValue);
    if (nCount < 0 || nCount > m_mapFile.GetCount())
    {
        CoreLog(LOG_KERNEL, 0, "Battle set-up: the count %s=%d is out of range", sKey.GetString(), nCount);
        nCount = 0;
        return false;
    }
    return TakeFromBudget(sKey, nCount);
}

bool CMapSetupReader::TakeFromBudget(const CString& sKey, int nCount) const
{
    // The budget is shared by the whole read: in a file of 50 keys, a count of 30 leaves 20, and a
    // later count of 25 then fails. Comparing before subtracting keeps it from going negative.
    if (nCount > m_nCountBudget)
    {
        CoreLog(LOG_KERNEL, 0, "Battle set-up: the count %s=%d claims more entries than the file holds",
                sKey.GetString(), nCount);
        return false;
    }
    m_nCountBudget -= nCount;
    return true;
}

// Names that the game opens later as files: refused when absolute or climbing out of the data
// folder, as every path that comes from data is.
bool CMapSetupReader::IsDataPath(const CString& sKey, const CString& sPath)
{
    // Only the verdict is used: the resolved path is dropped and the callers store the name as the
    // file gives it. An empty name passes too.
    std::string sResolved;
    const EPathVerdict eVerdict = ResolvePath(sPath, EPathOrigin::Data, sResolved);
    if (eVerdict == EPathVerdict::Ok || eVerdict == EPathVerdict::Empty)
        return true;
    CoreLog(LOG_KERNEL, 0, "Battle set-up: %s=%s is refused: %s", sKey.GetString(), sPath.GetString(),
            DescribePathVerdict(eVerdict));
    return false;
}

// An entry that a count promises has to exist, so a gap in the numbering fails the whole read;
// ReadIndex is the lenient counterpart.
bool CMapSetupReader::ReadNumbered(const CString& sKey, CString& sValue) const
{
    const CString* pValue = Find(sKey);
    if (!pValue)
    {
        CoreLog(LOG_KERNEL, 0, "Battle set-up: the entry %s is missing", sKey.GetString());
        return false;
    }
    sValue = *pValue;
    return true;
}

// An absent entry is skipped; one that names nothing below nLimit is skipped with a log line.
bool CMapSetupReader::ReadIndex(const CString& sKey, int nLimit, const char* pszWhat, int& nIndex) const
{
    const CString* pValue = Find(sKey);
    if (!pValue)
        return false;
    nIndex = ParseNumber(*pValue);
    if (nIndex >= 0 && nIndex < nLimit)
        return true;
    CoreLog(LOG_KERNEL, 0, "Battle set-up: %s=%d names no %s; entry skipped", sKey.GetString(), nIndex,
            pszWhat);
    return false;
}

bool CMapSetupReader::Read(const char* pszPath)
{
    // Only the key map is emptied here. Players, script names and preload names are appended to,
    // so a reader serves one load, as CMapData uses it.
    m_mapFile.RemoveAll();
    if (!pszPath || !ReadKeyValueFile(pszPath, m_mapFile) || m_mapFile.GetCount() == 0)
    {
        CoreLog(LOG_KERNEL, 0, "Battle set-up: %s cannot be read or holds no key=value line",
                pszPath ? pszPath : "");
        return false;
    }
    // Has to be set before the first ReadCount, since each accepted count is taken from it.
    m_nCountBudget = m_mapFile.GetCount();
    int nPlayerCount = 0;
    // The top level goes first: it sets the version that the form keys depend on and the player
    // count that limits the enemy numbers.
    if (!ReadTopLevel(nPlayerCount))
        return false;
    for (int i = 0; i < nPlayerCount; ++i)
    {
        SPlayerMapData player;
        if (!ReadPlayer(i, nPlayerCount, player))
            return false;
        m_aPlayers.Add(player);
    }
    return true;
}

bool CMapSetupReader::ReadTopLevel(int& nPlayerCount)
{
    const CString* pMapName = Find(m_asKeys[KW_MAPNAME]);
    int nScriptCount = 0;
    if (!pMapName)
    {
        CoreLog(LOG_KERNEL, 0, "Battle set-up: the key %s is missing", m_asKeys[KW_MAPNAME].GetString());
        return false;
    }
    // These two counts, ScriptNum and PlayerNum, must be present even when they are 0; the bonus
    // and preload counts below may be missing.
    if (!ReadCount(m_asKeys[KW_SCRIPT] + m_asKeys[KW_NUM], true, nScriptCount) ||
        !ReadCount(m_asKeys[KW_PLAYER] + m_asKeys[KW_NUM], true, nPlayerCount))
        return false;
    m_nVersion = Number(m_asKeys[KW_VERSION], 0);
    if (!IsDataPath(m_asKeys[KW_MAPNAME], *pMapName))
        return false;
    m_sMapName = *pMapName;

    int nCount = 0;
    if (!ReadCount(m_asKeys[KW_BONUSPARAM] + m_asKeys[KW_NUM], false, nCount))
        return false;
    for (int j = 0; j < nCount; ++j)
    {
        const CString sPrefix = Indexed(m_asKeys[KW_BONUSPARAM], j);
        CString sName;
        CString sValue;
        if (!ReadNumbered(sPrefix + "Name", sName) || !ReadNumbered(sPrefix + "Value", sValue))
            return false;
        // A bonus name that occurs twice keeps the value of its later entry.
        m_mapBonusParams[sName] = sValue;
    }
    if (!ReadCount(m_asKeys[KW_UNITSTOPRELOAD] + m_asKeys[KW_NUM], false, nCount))
        return false;
    for (int j = 0; j < nCount; ++j)
    {
        CString sName;
        if (!ReadNumbered(Indexed(m_asKeys[KW_UNITSTOPRELOAD], j), sName))
            return false;
        m_aPreloadNames.Add(sName);
    }
    for (int j = 0; j < nScriptCount; ++j)
    {
        CString sName;
        const CString sKey = Indexed(m_asKeys[KW_SCRIPT], j);
        if (!ReadNumbered(sKey, sName) || !IsDataPath(sKey, sName))
            return false;
        m_aScriptNames.Add(sName);
    }
    return true;
}

bool CMapSetupReader::ReadPlayer(int nPlayer, int nPlayerCount, SPlayerMapData& player) const
{
    const CString sPrefix = Indexed(m_asKeys[KW_PLAYER], nPlayer);
    const CString* pComputer = Find(sPrefix + m_asKeys[KW_ISCOMPUTER]);
    // A missing key means a human player; with the key present, any text other than exactly "0"
    // means a computer player.
    player.m_bComputer = pComputer && *pComputer != "0";
    player.m_nSide = player.m_bComputer ? 1 : 0;
    player.m_nAIID = -1;
    player.m_bAIDeploy = false;
    // The AI keys are looked up only for a computer player; a human one keeps -1 and false
    // whatever the file says.
    if (player.m_bComputer)
    {
        player.m_nAIID = Number(sPrefix + m_asKeys[KW_AIID], -1);
        const CString* pDeploy = Find(sPrefix + m_asKeys[KW_AIDEPLOY]);
        player.m_bAIDeploy = pDeploy && *pDeploy != "0";
    }
    const CString* pName = Find(sPrefix + m_asKeys[KW_PLAYER_NAME]);
    player.m_sName = pName ? *pName : CString();
    if (!ReadEnemies(sPrefix, nPlayerCount, player))
        return false;

    int nFormCount = 0;
    if (!ReadCount(sPrefix + m_asKeys[KW_FORM] + m_asKeys[KW_NUM], false, nFormCount))
        return false;
    for (int k = 0; k < nFormCount; ++k)
    {
        SFormMapData form;
        if (!ReadForm(FormPrefix(sPrefix, k), form))
            return false;
        player.m_aForms.Add(form);
    }
    // Armies come last because they refer to forms by index, and those indices are checked against
    // the forms just added.
    return ReadArmies(sPrefix, player);
}

bool CMapSetupReader::ReadEnemies(const CString& sPrefix, int nPlayerCount, SPlayerMapData& player) const
{
    int nCount = 0;
    if (!ReadCount(sPrefix + m_asKeys[KW_ENEMY] + m_asKeys[KW_NUM], false, nCount))
        return false;
    // Drops repeated numbers while the list keeps the file's order: 2, 0, 2 gives 2, 0.
    std::set<int> seen;
    for (int k = 0; k < nCount; ++k)
    {
        int nEnemy = 0;
        if (ReadIndex(Indexed(sPrefix + m_asKeys[KW_ENEMY], k), nPlayerCount, "player", nEnemy) &&
            seen.insert(nEnemy).second)
            player.m_aEnemies.Add(nEnemy);
    }
    return true;
}

CString CMapSetupReader::FormPrefix(const CString& sPlayerPrefix, int nForm) const
{
    CString sKey;
    // Below version 2, which includes a file without a version, the form number is unpadded; from
    // 2 on it has at least two digits. Form 3 of player 0 is Player0Form3 or Player0Form03, and
    // from form 10 on both spellings agree.
    sKey.Format(m_nVersion < 2 ? "%s%s%d" : "%s%s%02d", sPlayerPrefix.GetString(),
                m_asKeys[KW_FORM].GetString(), nForm);
    return sKey;
}

bool CMapSetupReader::ReadForm(const CString& sFormPrefix, SFormMapData& form) const
{
    // Only the presence of these keys is checked, not their values. It also means that the
    // defaults given for them below never apply.
    for (EKeyWord eKey : kNeededFormKeys)
    {
        if (!Find(sFormPrefix + m_asKeys[eKey]))
        {
            CoreLog(LOG_KERNEL, 0, "Battle set-up: the key %s%s is missing", sFormPrefix.GetString(),
                    m_asKeys[eKey].GetString());
            return false;
        }
    }
    auto Text = [&](EKeyWord eKey, const char* pszDefault)
    {
        const CString* pValue = Find(sFormPrefix + m_asKeys[eKey]);
        return pValue ? *pValue : CString(pszDefault);
    };
    auto Flag = [&](EKeyWord eKey)
    {
        const CString* pValue = Find(sFormPrefix + m_asKeys[eKey]);
        // An absent flag counts as set, and a present one only when it is exactly "1". This
        // differs from the player flags, where any text but "0" counts as set.
        return !pValue || *pValue == "1";
    };
    form.m_sName = Text(KW_FORM_NAME, "");
    form.m_sUnitTemplateName = Text(KW_UNITTYPE, "");
    form.m_nUnitNumber = Number(sFormPrefix + m_asKeys[KW_UNITNUMBER], 0);
    form.m_sRankName = Text(KW_UNITRANG, "RANG0");
    form.m_sWeapon1Name = Text(KW_UNITFEGYVER1, "");
    form.m_sWeapon2Name = Text(KW_UNITFEGYVER2, "");
    form.m_sFormationName = Text(KW_FORM_ALAKZAT, "");
    form.m_sHeroName = Text(KW_HERONAME, "");
    // Without a hero name the weapon key is not looked up, so a stray hero weapon in the file has
    // no effect.
    if (!form.m_sHeroName.IsEmpty())
        form.m_sHeroWeaponName = Text(KW_HEROFEGYVER, "");
    form.m_bHumanHasControl = Flag(KW_HUMANHASCONTROL);
    form.m_bVisible = Flag(KW_VISIBLE);
    // Here and for tiredness, -1 marks a value the file does not give, which keeps it distinct
    // from a given 0.
    form.m_nMorale = Number(sFormPrefix + m_asKeys[KW_MORAL], -1);
    form.m_nTiredness = Number(sFormPrefix + m_asKeys[KW_TIREDNESS], -1);
    form.m_nPositionX = Number(sFormPrefix + m_asKeys[KW_POSITIONX], 0);
    form.m_nPositionY = Number(sFormPrefix + m_asKeys[KW_POSITIONY], 0);
    form.m_nDirectionX = Number(sFormPrefix + m_asKeys[KW_DIRECTIONX], 0);
    form.m_nDirectionY = Number(sFormPrefix + m_asKeys[KW_DIRECTIONY], 0);
    form.m_sFormFlag = Text(KW_FORMFLAG, "");
    return true;
}

bool CMapSetupReader::ReadArmies(const CString& sPrefix, SPlayerMapData& player) const
{
    int nArmyCount = 0;
    if (!ReadCount(sPrefix + m_asKeys[KW_ARMY] + m_asKeys[KW_NUM], false, nArmyCount))
        return false;
    const int nFormCount = player.m_aForms.GetCount();
    for (int a = 0; a < nArmyCount; ++a)
    {
        const CString sArmy = Indexed(sPrefix + m_asKeys[KW_ARMY], a);
        const CString* pCount = Find(sArmy + m_asKeys[KW_FORM] + m_asKeys[KW_NUM]);
        const CString* pLineType = Find(sArmy + m_asKeys[KW_ARMY_ALAKZAT]);
        const int nCount = pCount ? ParseNumber(*pCount) : 0;
        // Such an army is skipped without a log line and takes nothing from the budget. In a
        // player with four forms, a count of 0 or 5 ends here.
        if (!pCount || !pLineType || nCount < 1 || nCount > nFormCount)
            continue;
        // The count is already known to fit the player's forms, but many armies could each repeat
        // them; the shared budget limits their sum, and running over it fails the read.
        if (!TakeFromBudget(sArmy + m_asKeys[KW_FORM] + m_asKeys[KW_NUM], nCount))
            return false;
        SSeregMapData army;
        const CString* pName = Find(sArmy + m_asKeys[KW_ARMY_NAME]);
        army.m_sName = pName ? *pName : CString();
        army.m_sLineTypeName = *pLineType;
        for (int m = 0; m < nCount; ++m)
        {
            int nForm = 0;
            // These keys are unpadded in every version, unlike the form prefixes. With four forms,
            // the entries 0, 7 and 2 leave an army of forms 0 and 2.
            if (ReadIndex(Indexed(sArmy + m_asKeys[KW_FORM], m), nFormCount, "form of its player", nForm))
                army.m_aFormIndices.Add(nForm);
        }
        // An army left with no form is skipped like its bad entries.
        if (army.m_aFormIndices.GetCount() == 0)
        {
            CoreLog(LOG_KERNEL, 0, "Battle set-up: %s names no form of its player; army skipped", sArmy.GetString());
            continue;
        }
        player.m_aArmies.Add(army);
    }
    return true;
}
