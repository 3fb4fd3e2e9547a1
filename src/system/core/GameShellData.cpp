// The game shell's data of the start-up: the level list of "Configuration/startup.cfg", the
// light sets of "Configuration/Lights.cfg" and the roster of the 72 heroes.

#include "system/core/GameShell.h"

#include "system/core/Core.h"
#include "system/forces/units/Hero.h"
#include "platform/win32/PathResolver.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/KeyValueFile.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/SetupNames.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/UnitTexts.h"
#include "system/spells/Ability.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using CKeyValues = AMap<CString, CString, CString>;

// The pointer leads into the map, so it holds only while the map is unchanged. Null means the key
// is missing; a key with an empty value still gives a pointer.
const CString* Find(const CKeyValues& values, const CString& sKey)
{
    const auto it = values.Find(sKey);
    return it == values.end() ? nullptr : &it->second;
}

// Checks presence only: a key with nothing after it counts as there, so a record that passes can
// still hold empty texts.
bool HasAll(const CKeyValues& values, const CString& sPrefix, std::initializer_list<const char*> suffixes)
{
    for (const char* pszSuffix : suffixes)
        if (!Find(values, sPrefix + pszSuffix))
            return false;
    return true;
}

// Folds a missing key and an empty value into the same empty text; callers that must tell them
// apart use Find.
CString Value(const CKeyValues& values, const CString& sKey)
{
    const CString* pValue = Find(values, sKey);
    return pValue ? *pValue : CString();
}

// A missing key or a text that does not begin with a number reads as 0, and trailing text is
// ignored: "12abc" gives 12.
int Number(const CKeyValues& values, const CString& sKey)
{
    return static_cast<int>(std::atol(Value(values, sKey)));
}

// A count of numbered records "<prefix><i>...": no more than up to the highest i that has its
// "<prefix><i>Name" key, so a huge count in the file costs nothing.
int BoundedCount(const CKeyValues& values, const CString& sCountKey, const CString& sPrefix)
{
    // One past the highest index found. With keys "Light0Name" and "Light2Name" it ends at 3, so a
    // stated count of 1000 becomes 3 and a count of 2 stays 2. The gap at 1 still counts, so
    // callers must test each record themselves.
    int nEnd = 0;
    const int nPrefix = sPrefix.GetLength();
    for (const auto& entry : values)
    {
        const CString& sKey = entry.first;
        // The length test leaves room for at least one character between prefix and "Name". For
        // the prefix "Light", "LightName" (9 characters) is passed over, while "Light12Name" (11)
        // goes on and yields "12".
        if (sKey.GetLength() <= nPrefix + 4 || sKey.Left(nPrefix).CompareNoCase(sPrefix) != 0 ||
            sKey.Right(4).CompareNoCase("Name") != 0)
            continue;
        const CString sDigits = sKey.Mid(nPrefix, sKey.GetLength() - nPrefix - 4);
        // Nine digits at most keep the index, and the index plus one, inside an int. The digit
        // test drops longer keys that merely share the prefix and ending, such as "Light1OldName".
        if (sDigits.IsEmpty() || sDigits.GetLength() > 9 ||
            sDigits.SpanIncluding("0123456789").GetLength() != sDigits.GetLength())
            continue;
        const int nIndex = static_cast<int>(std::atol(sDigits));
        if (nIndex + 1 > nEnd)
            nEnd = nIndex + 1;
    }
    const int nCount = Number(values, sCountKey);
    // A negative count becomes 0, so callers can loop up to the result without a further test.
    return nCount < 0 ? 0 : (nCount > nEnd ? nEnd : nCount);
}

// A path from the start-up configuration names a file under the data root, as every path read
// from data does; another is refused with a log line.
bool IsDataPath(const CString& sWhat, const CString& sPath)
{
    // Optional paths stay empty when their key is missing, so an empty one passes without being
    // resolved.
    if (sPath.IsEmpty())
        return true;
    std::string sResolved;
    // Only the verdict is used. The resolved path is dropped, and callers keep the text as the
    // configuration wrote it.
    const EPathVerdict eVerdict = ResolvePath(sPath.GetString(), EPathOrigin::Data, sResolved);
    if (eVerdict == EPathVerdict::Ok)
        return true;
    CoreLog(LOG_KERNEL, 0, "Level list: %s \"%s\" refused: %s", sWhat.GetString(), sPath.GetString(),
            DescribePathVerdict(eVerdict));
    return false;
}

// Every path of a level record, its extra terrains' included.
bool HasDataPaths(const SLevelHaloData& data, const CString& sPrefix)
{
    // The chain stops at the first refused path, so one call logs at most one refusal. It looks at
    // the fields of the given record alone: ReadLevel calls it for each extra terrain, and
    // LoadLevelList tests the replay file itself.
    return IsDataPath(sPrefix + "HaloPath", data.HaloPath) && IsDataPath(sPrefix + "HaloFileName", data.HaloFileName) &&
           IsDataPath(sPrefix + "MapFile", data.MapFile) && IsDataPath(sPrefix + "ConstFile", data.ConstFile) &&
           IsDataPath(sPrefix + "LoadingScreen", data.LoadingScreen);
}

// The members both record kinds share; the constant file and the set-up only when present.
void ReadHaloData(const CKeyValues& values, const CString& sPrefix, SLevelHaloData& data)
{
    // Missing keys would read as empty or 0 here, so both callers run HasAll for the required ones
    // first.
    data.Name = Value(values, sPrefix + "Name");
    data.HaloPath = Value(values, sPrefix + "HaloPath");
    data.HaloFileName = Value(values, sPrefix + "HaloFileName");
    data.LevelType = Number(values, sPrefix + "LevelType");
    data.LoadingScreen = Value(values, sPrefix + "LoadingScreen");
    data.ItemsToLoad = Number(values, sPrefix + "ItemsToLoad");
    // Without the key the record keeps the value it was constructed with. MapFile is required for
    // a level by LoadLevelList but optional for an extra terrain, which is why it is read this way
    // too.
    if (const CString* pConst = Find(values, sPrefix + "ConstFile"))
        data.ConstFile = *pConst;
    if (const CString* pMap = Find(values, sPrefix + "MapFile"))
        data.MapFile = *pMap;
}

SLevelData ReadLevel(const CKeyValues& values, const CString& sPrefix)
{
    SLevelData level;
    ReadHaloData(values, sPrefix, level);
    if (const CString* pReplay = Find(values, sPrefix + "ReplayFile"))
        level.ReplayFile = *pReplay;
    const CString* pRunSystem = Find(values, sPrefix + "RunSystem");
    // A missing key means true. When the key is there only the number 1 means true, so "0", "2"
    // and "yes" all give false.
    level.RunSystem = !pRunSystem || std::atol(*pRunSystem) == 1;
    level.AnimalsNum = Number(values, sPrefix + "AnimalsNum");
    // BoundedCount walks every key of the file, so only levels that state a count pay for it.
    if (Find(values, sPrefix + "PluszTerepCount"))
    {
        const int nTerrains = BoundedCount(values, sPrefix + "PluszTerepCount", sPrefix + "PluszTerep");
        for (int j = 0; j < nTerrains; ++j)
        {
            CString sTerrain;
            sTerrain.Format("%sPluszTerep%d", sPrefix.GetString(), j);
            // An incomplete terrain is skipped and the loop goes on, unlike an incomplete level,
            // which ends the level list.
            if (!HasAll(values, sTerrain, {"Name", "HaloPath", "HaloFileName", "LevelType", "LoadingScreen", "ItemsToLoad"}))
                continue;
            SLevelHaloData terrain;
            ReadHaloData(values, sTerrain, terrain);
            // A refused path costs the level this one terrain; the level itself stays.
            if (HasDataPaths(terrain, sTerrain))
                level.PluszTerep.Add(terrain);
        }
    }
    return level;
}

// Up to n ";"-separated numbers; a missing part reads as 0.
void ReadNumbers(const CString& sText, float* pValues, int nCount)
{
    // Traced for "1;;0.5" and four values: 1, then 0 for the empty part, then 0.5, then 0 because
    // no separator is left and p has become null. All nCount values are written in every case.
    const char* p = sText.GetString();
    for (int i = 0; i < nCount; ++i)
    {
        // atof stops at the separator by itself, so the text needs no splitting.
        pValues[i] = (p && *p) ? static_cast<float>(std::atof(p)) : 0.0f;
        p = p ? std::strchr(p, ';') : nullptr;
        if (p)
            ++p;
    }
}

D3DCOLORVALUE ReadColour(const CString& sText)
{
    // The file gives alpha first: "1;0.5;0.25;0" is a = 1, r = 0.5, g = 0.25, b = 0. D3DCOLORVALUE
    // lays its members out as r, g, b, a, so the array cannot simply be copied over it.
    float afValues[4];
    ReadNumbers(sText, afValues, 4);
    D3DCOLORVALUE colour;
    colour.a = afValues[0];
    colour.r = afValues[1];
    colour.g = afValues[2];
    colour.b = afValues[3];
    return colour;
}

D3DXVECTOR3 ReadVector(const CString& sText)
{
    // The order in the text is x;y;z, and missing parts are 0.
    float afValues[3];
    ReadNumbers(sText, afValues, 3);
    return D3DXVECTOR3(afValues[0], afValues[1], afValues[2]);
}

// Heroes

enum EAbilityList
{
    // Selects the hero's list in CreateRosterHero: SPELLS goes through AddSpell, ABILITIES through
    // AddAbility.
    SPELLS,
    ABILITIES
};

// One ability a hero starts with: the id given to CreateAbilityById, its level and the list it
// joins.
struct SStartingAbility
{
    int nType;
    BYTE nLevel;
    EAbilityList eList;
};

// One row of the roster table. The unit type selects both the property template and the weapon
// key; bSecondaryWeapon makes CreateRosterHero fill two weapon slots instead of one.
struct SRosterHero
{
    const char* pszName;
    int nUnitType;
    bool bSecondaryWeapon;
    // An initializer_list does not own its elements. The rows of kRoster are static, so their
    // arrays last for the whole run; a row built in a function and copied out would point at a
    // dead array.
    std::initializer_list<SStartingAbility> abilities;
};

// Shared by the rows of the archer captains, so a change here reaches all of them.
constexpr SStartingAbility ARCHER_CAPTAIN[] = {{4, 1, SPELLS}};

// In creation order.
const SRosterHero kRoster[CGameShell::HERO_COUNT] = {
    {"gpC_Seljuk_infantry_hero", 6, false, {}},
    {"gpC_Seljuk_spearmen_hero", 48, false, {}},
    {"gpC_Infantry_captain", 22, false, {}},
    {"gpC_Baskel", 23, false, {{10, 1, ABILITIES}}},
    {"gpC_Zavren", 34, false, {{14, 1, SPELLS}, {21, 2, SPELLS}, {11, 1, SPELLS}}},
    {"gpC_Tervik", 24, false, {}},
    {"gpC_Cadrin", 31, false, {}},
    {"gpC_Fenwald", 25, false, {}},
    {"gpC_Seljuk_archers_hero", 40, true, {}},
    {"gpC_Light_infantry_captain", 32, false, {}},
    {"gpC_Hadrel", 26, false, {}},
    {"gpC_Orlec", 30, false, {}},
    {"gpC_Temrik", 33, false, {}},
    {"gpC_Light_infantry_captain2", 27, false, {}},
    {"gpC_Istmar", 44, false, {}},
    {"gpC_Archers_captain", 45, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Yazkhan", 46, false, {{5, 2, SPELLS}, {15, 1, SPELLS}, {20, 1, ABILITIES}}},
    {"gpC_Halvard", 47, false, {{8, 1, SPELLS}, {18, 2, SPELLS}, {12, 1, SPELLS}}},
    {"gpC_Corwyn", 51, false, {}},
    {"gpC_Gostav", 56, false, {}},
    {"gpC_Belmarch", 55, false, {}},
    {"gpC_Infantry_captain2", 3, false, {}},
    {"gpC_Light_infantry_captain3", 65, false, {}},
    {"gpC_Light_infantry_captain4", 66, false, {}},
    {"gpC_Light_infantry_captain5", 67, false, {}},
    {"gpC_Infantry_captain3", 62, false, {}},
    {"gpC_Infantry_captain4", 63, false, {}},
    {"gpC_Infantry_captain5", 64, false, {}},
    {"gpC_Sufaral", 28, false, {}},
    {"gpC_Archers_captain2", 68, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Archers_captain3", 69, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Archers_captain4", 70, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Archers_captain5", 71, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Osgard", 76, false, {}},
    {"gpC_Veskor_seik", 29, false, {}},
    {"gpC_Faction_hero_french", 35, false, {{6, 2, SPELLS}, {12, 1, SPELLS}, {17, 1, ABILITIES}}},
    {"gpC_Nadrim", 9, false, {}},
    {"gpC_Bakhtal", 5, false, {{7, 1, SPELLS}, {13, 1, SPELLS}, {17, 2, ABILITIES}}},
    {"gpC_Solvane", 18, false, {}},
    {"gpC_Archers_captain6", 79, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Archers_captain7", 80, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Archers_captain8", 81, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Archers_captain9", 82, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Archers_captain10", 83, true, {ARCHER_CAPTAIN[0]}},
    {"gpC_Infantry_captain6", 84, false, {}},
    {"gpC_Infantry_captain7", 85, false, {}},
    {"gpC_Infantry_captain8", 86, false, {}},
    {"gpC_Infantry_captain9", 87, false, {}},
    {"gpC_Infantry_captain10", 88, false, {}},
    {"gpC_Light_infantry_captain6", 89, false, {}},
    {"gpC_Light_infantry_captain7", 90, false, {}},
    {"gpC_Light_infantry_captain8", 91, false, {}},
    {"gpC_Light_infantry_captain9", 92, false, {}},
    {"gpC_Light_infantry_captain10", 93, false, {}},
    {"gpC_Faction_hero_normandy", 94, false, {{14, 2, SPELLS}, {9, 1, SPELLS}, {20, 1, ABILITIES}}},
    {"gpC_Faction_hero_provence", 95, false, {{18, 1, SPELLS}, {13, 2, SPELLS}, {16, 1, ABILITIES}}},
    {"gpC_Faction_hero_lotharingia", 96, false, {{5, 1, SPELLS}, {21, 1, SPELLS}, {11, 2, SPELLS}}},
    {"gpC_Light_cavarly_captain", 97, false, {}},
    {"gpC_Light_cavarly_captain2", 98, false, {}},
    {"gpC_Light_cavarly_captain3", 99, false, {}},
    {"gpC_Light_cavarly_captain4", 100, false, {}},
    {"gpC_Light_cavarly_captain5", 101, false, {}},
    {"gpC_Cavalry_captain", 102, false, {}},
    {"gpC_Cavalry_captain2", 103, false, {}},
    {"gpC_Cavalry_captain3", 104, false, {}},
    {"gpC_Cavalry_captain4", 105, false, {}},
    {"gpC_Cavalry_captain5", 106, false, {}},
    {"gpC_Hadrel_lovas", 112, false, {}},
    {"gpC_Tervik_lovas", 113, false, {}},
    {"gpC_Baskel_lovas", 114, false, {}},
    {"gpC_Fenwald_lovas", 115, false, {}},
    {"gpC_Istmar_lovas", 116, false, {}},
};

// The weapon template of a hero: "f_" and the hero's template key, with "_ij" (the bow) and
// "_tor" (the blade) for archers. The numbered captains and the mounted heroes that have no
// template of their own fight with that of their family: the key without its number or
// without "_lovas".
SWeaponDesc* FindHeroWeapon(int nType, const char* pszSuffix)
{
    // The first pass tries the hero's own key, the second the family's. A key "captain12" with the
    // suffix "_ij" is looked up as "f_captain12_ij", then as "f_captain_ij". A key with nothing to
    // strip is looked up twice with the same result, and null comes back when neither name exists.
    CString sKey = GetUnitTypeTemplateName(nType);
    for (int nTry = 0; nTry < 2; ++nTry)
    {
        if (SWeaponDesc* pWeapon = FindWeaponTemplateByName("f_" + sKey + pszSuffix))
            return pWeapon;
        // Either the mounted ending or the trailing digits are removed, not both. The length test
        // keeps a key that is nothing but "_lovas" from becoming empty.
        if (sKey.GetLength() > 6 && sKey.Right(6) == "_lovas")
            sKey = sKey.Left(sKey.GetLength() - 6);
        else
            while (!sKey.IsEmpty() && std::isdigit(static_cast<unsigned char>(sKey[sKey.GetLength() - 1])))
                sKey = sKey.Left(sKey.GetLength() - 1);
    }
    return nullptr;
}

// Each hero gets a weapon record of his own, because he frees it with himself; handing him the
// shared template would let him delete it. Without a template he gets a default record, so the
// slot is still filled.
SWeaponDesc* CopyOf(const SWeaponDesc* pTemplate)
{
    return pTemplate ? new SWeaponDesc(*pTemplate) : new SWeaponDesc();
}

CHero* CreateRosterHero(const SRosterHero& row)
{
    // A unit type without properties still yields a default hero, so no roster position stays
    // empty.
    const CEgysegtulajdonsag* pTemplate = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(row.nUnitType));
    CHero* pHero = pTemplate ? new CHero(*pTemplate) : new CHero();
    if (row.bSecondaryWeapon)
    {
        // For archers slot 0 holds the bow and slot 1 the blade.
        pHero->SetWeapon(0, CopyOf(FindHeroWeapon(row.nUnitType, "_ij")));
        pHero->SetWeapon(1, CopyOf(FindHeroWeapon(row.nUnitType, "_tor")));
    }
    else
    {
        pHero->SetWeapon(0, CopyOf(FindHeroWeapon(row.nUnitType, "")));
        // A null second slot marks a hero with one weapon.
        pHero->SetWeapon(1, nullptr);
    }
    pHero->SetCurrentWeapon(0);
    // Runs with the weapon slots set and slot 0 current, and before any starting ability is added,
    // so none of those abilities can enter the baselines.
    pHero->StoreStatBaselines();
    for (const SStartingAbility& grant : row.abilities)
    {
        // The level is set after CreateAbilityById has filled the object. gpC_Yazkhan, for
        // example, gets 5 at level 2 and 15 at level 1 as spells, then 20 at level 1 as an
        // ability.
        CAbility ability;
        CreateAbilityById(ability, grant.nType);
        ability.SetLevel(grant.nLevel);
        if (grant.eList == SPELLS)
            pHero->AddSpell(ability);
        else
            pHero->AddAbility(ability);
    }
    return pHero;
}
} // namespace

// Level list

void CGameShell::LoadLevelList(const char* pszPath)
{
    CKeyValues values;
    // The thrown value is a const char*, so a handler for CString does not catch it. Nothing in
    // the shell has changed by then. A "LevelCount" of 0 passes and simply gives no levels.
    if (!ReadKeyValueFile(pszPath, values) || !Find(values, "LevelCount"))
        throw "Corrupt mapdata file.";
    // A missing or refused path leaves the member as it was, and loading goes on.
    if (const CString* pOptions = Find(values, "OptionsFile"); pOptions && IsDataPath("OptionsFile", *pOptions))
        m_sOptionsFile = *pOptions;
    if (const CString* pConst = Find(values, "ConstFile"); pConst && IsDataPath("ConstFile", *pConst))
        m_sConstFile = *pConst;
    if (const CString* pMultiPlayer = Find(values, "MultiPlayerMapFile");
        pMultiPlayer && IsDataPath("MultiPlayerMapFile", *pMultiPlayer))
        m_sMultiPlayerMapFile = *pMultiPlayer;
    // The count needs no bound here, because the first missing record ends the loop: a count of
    // 1000000 with only Level0 and Level1 in the file stops at i = 2.
    const int nLevels = Number(values, "LevelCount");
    for (int i = 0; i < nLevels; ++i)
    {
        CString sPrefix;
        sPrefix.Format("Level%d", i);
        // A gap ends the list: with Level0 and Level2 present, only Level0 is read.
        if (!HasAll(values, sPrefix, {"Name", "HaloPath", "HaloFileName", "MapFile", "LevelType", "LoadingScreen", "ItemsToLoad"}))
            break;
        SLevelData level = ReadLevel(values, sPrefix);
        // A level with a refused path is left out but the loop continues, so list positions can
        // differ from the key numbers: if Level1 is refused, Level2 lands at index 1. Levels are
        // appended, so a second call adds to the list.
        if (HasDataPaths(level, sPrefix) && IsDataPath(sPrefix + "ReplayFile", level.ReplayFile))
            m_aLevels.Add(level);
    }
}

void CGameShell::LoadLightSets(const char* pszPath)
{
    CKeyValues values;
    if (!ReadKeyValueFile(pszPath, values) || !Find(values, "LightsNum"))
        return;
    // Incomplete lights are skipped rather than ending the loop, so the count itself has to be
    // bounded.
    const int nLights = BoundedCount(values, "LightsNum", "Light");
    for (int i = 0; i < nLights; ++i)
    {
        CString sPrefix;
        sPrefix.Format("Light%d", i);
        if (!HasAll(values, sPrefix, {"Name", "Type", "Diffuse", "Specular", "Ambient", "Position", "Direction", "Range",
                                      "Falloff", "Attenuation0", "Attenuation1", "Attenuation2", "Theta", "Phi"}))
            continue;
        D3DLIGHT9Ext light;
        const CString sType = Value(values, sPrefix + "Type");
        // Any other text leaves the type that a new D3DLIGHT9Ext starts with.
        if (sType == "D3DLIGHT_POINT")
            light.Type = D3DLIGHT_POINT;
        else if (sType == "D3DLIGHT_SPOT")
            light.Type = D3DLIGHT_SPOT;
        else if (sType == "D3DLIGHT_DIRECTIONAL")
            light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = ReadColour(Value(values, sPrefix + "Diffuse"));
        light.Specular = ReadColour(Value(values, sPrefix + "Specular"));
        light.Ambient = ReadColour(Value(values, sPrefix + "Ambient"));
        light.Position = ReadVector(Value(values, sPrefix + "Position"));
        light.Direction = ReadVector(Value(values, sPrefix + "Direction"));
        light.Range = static_cast<float>(std::atof(Value(values, sPrefix + "Range")));
        light.Falloff = static_cast<float>(std::atof(Value(values, sPrefix + "Falloff")));
        light.Attenuation0 = static_cast<float>(std::atof(Value(values, sPrefix + "Attenuation0")));
        light.Attenuation1 = static_cast<float>(std::atof(Value(values, sPrefix + "Attenuation1")));
        light.Attenuation2 = static_cast<float>(std::atof(Value(values, sPrefix + "Attenuation2")));
        // Both cone angles are stored as written, with no conversion; Direct3D 9 takes them in
        // radians.
        light.Theta = static_cast<float>(std::atof(Value(values, sPrefix + "Theta")));
        light.Phi = static_cast<float>(std::atof(Value(values, sPrefix + "Phi")));
        // Lights are keyed by name, not number. A repeated name overwrites the earlier light, so
        // the map can hold fewer lights than the file.
        m_mapLights[Value(values, sPrefix + "Name")] = light;
    }
}

const D3DLIGHT9Ext* CGameShell::FindLight(const CString& sName) const
{
    // The result points into the shell's map and must not be kept across a change to it.
    const auto it = m_mapLights.Find(sName);
    return it == m_mapLights.end() ? nullptr : &it->second;
}

// Hero roster

CHero* gapRosterHeroes[CGameShell::HERO_COUNT] = {};

namespace
{
// Each roster hero's record as the roster made him. Every level start gives it back, so that
// nothing of one battle (wounds, experience, a spent spell, where he stood) reaches the next,
// which then goes as it would in a fresh game.
std::vector<BYTE> gaRosterHeroRecords[CGameShell::HERO_COUNT];
// Each roster hero as the roster made him: a new campaign starts its heroes from these.
std::vector<BYTE> gaRosterHeroFirstRecords[CGameShell::HERO_COUNT];

// The hero's record is written and read in the newest layout, whatever save the core loaded.
class CNewestLayoutScope
{
public:
    // Remembers the core's save version and switches to the newest. Without a core there is
    // nothing to switch, and both ends of the scope do nothing.
    CNewestLayoutScope() : m_nVersion(gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION)
    {
        if (gpCore)
            gpCore->SetSaveVersion(CCore::SAVE_VERSION);
    }
    // Runs on an exception too, so a record that fails to read cannot leave the core on the wrong
    // version.
    ~CNewestLayoutScope()
    {
        if (gpCore)
            gpCore->SetSaveVersion(m_nVersion);
    }
    // A copy would put the old version back a second time, perhaps in the middle of another scope.
    CNewestLayoutScope(const CNewestLayoutScope&) = delete;
    CNewestLayoutScope& operator=(const CNewestLayoutScope&) = delete;

private:
    int m_nVersion;
};

std::vector<BYTE> StoreHeroRecord(CHero& hero)
{
    // Must live until the hero is written, hence a named object; an unnamed temporary would end on
    // this line.
    const CNewestLayoutScope layout;
    CSLMemBuffer buffer(true, false);
    hero.Serialize(buffer);
    buffer.Flush();
    // An empty vector stands for "no record", which RestoreHeroRecord takes as "leave the hero
    // alone".
    if (!buffer.Succeeded())
        return {};
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

void RestoreHeroRecord(CHero& hero, const std::vector<BYTE>& record)
{
    if (record.empty())
        return;
    // The record was written in the newest layout by StoreHeroRecord, so it has to be read back in
    // the same one.
    const CNewestLayoutScope layout;
    CSLMemBuffer buffer(false, false);
    buffer.SetData(record.data(), static_cast<ULONG>(record.size()));
    // Failures are logged and go no further, so the loops over the roster carry on with the
    // remaining heroes.
    try
    {
        hero.Serialize(buffer);
    }
    catch (const CString& sText)
    {
        CoreLog(LOG_KERNEL, 0, "The roster hero's record could not be restored: %s", sText.GetString());
    }
    catch (...)
    {
        CoreLog(LOG_KERNEL, 0, "The roster hero's record could not be restored");
    }
}
} // namespace

void DeleteRosterHeroes()
{
    // The hero frees its weapon records with itself.
    for (CHero*& pHero : gapRosterHeroes)
    {
        // The loop variable is a reference to the global's slot, so setting it to null clears the
        // global itself. Deleting a null entry does nothing.
        delete pHero;
        pHero = nullptr;
    }
    for (std::vector<BYTE>& record : gaRosterHeroRecords)
        record.clear();
    for (std::vector<BYTE>& record : gaRosterHeroFirstRecords)
        record.clear();
    // A shell that still exists lists the same pointers, which are now dead. Emptying its list
    // also lets BuildHeroRoster work again, as that returns at once while the list has entries.
    if (gpGameShell)
        gpGameShell->ForgetHeroes();
}

void CGameShell::BuildHeroRoster()
{
    if (m_aHeroes.GetCount() > 0)
        return;
    // Comes before the heroes, whose starting abilities are created by id in CreateRosterHero.
    SetUpAbilityPrototypes();
    for (int i = 0; i < HERO_COUNT; ++i)
    {
        // Heroes can already exist when a new shell builds its roster. They and their records are
        // then kept, and only the new shell's list is filled.
        if (!gapRosterHeroes[i])
        {
            gapRosterHeroes[i] = CreateRosterHero(kRoster[i]);
            // Taken straight after creation, before anything can alter the hero; the first record
            // starts as a copy of it.
            gaRosterHeroRecords[i] = StoreHeroRecord(*gapRosterHeroes[i]);
            gaRosterHeroFirstRecords[i] = gaRosterHeroRecords[i];
        }
        // The list follows the order of kRoster, so position 3 is gpC_Baskel both here and in
        // GetRosterHeroName.
        m_aHeroes.Add(gapRosterHeroes[i]);
    }
}

void CGameShell::RestoreHeroesForLevel()
{
    // Heroes are overwritten in place, so pointers to them stay valid.
    for (int i = 0; i < HERO_COUNT; ++i)
        if (gapRosterHeroes[i])
            RestoreHeroRecord(*gapRosterHeroes[i], gaRosterHeroRecords[i]);
}

void CGameShell::RestoreHeroesAsCreated()
{
    // Without a first record both the hero and his current record are left as they are.
    for (int i = 0; i < HERO_COUNT; ++i)
        if (gapRosterHeroes[i] && !gaRosterHeroFirstRecords[i].empty())
        {
            // The current record is replaced as well; otherwise the next RestoreHeroesForLevel
            // would bring the earlier campaign's hero back.
            gaRosterHeroRecords[i] = gaRosterHeroFirstRecords[i];
            RestoreHeroRecord(*gapRosterHeroes[i], gaRosterHeroRecords[i]);
        }
}

void CGameShell::KeepHeroRecords()
{
    // Replaces only the records used at level starts; the first records stay for
    // RestoreHeroesAsCreated. If storing fails the record becomes empty, and later level starts
    // leave that hero as he stands.
    for (int i = 0; i < HERO_COUNT; ++i)
        if (gapRosterHeroes[i])
            gaRosterHeroRecords[i] = StoreHeroRecord(*gapRosterHeroes[i]);
}

void CGameShell::PrepareHeroesForLevel()
{
    for (CHero* pHero : m_aHeroes)
        if (pHero)
            pHero->PrepareForLevel();
}

CHero* CGameShell::GetHeroByUnitType(int nType) const
{
    // Compares the type the hero holds now, not the one in kRoster, so reading a record into a
    // hero can change what this finds.
    for (CHero* pHero : m_aHeroes)
        if (pHero && static_cast<int>(pHero->m_Properties.m_eType) == nType)
            return pHero;
    return nullptr;
}

const char* CGameShell::GetRosterHeroName(int nIndex)
{
    // Reads the table rather than the heroes, so it also works before the roster is built.
    return (nIndex >= 0 && nIndex < HERO_COUNT) ? kRoster[nIndex].pszName : nullptr;
}

void CGameShell::SerializeHeroRoster(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutInt(m_aHeroes.GetCount());
        for (CHero* pHero : m_aHeroes)
        {
            // The type precedes the record because loading must know which hero to read into
            // before it reads him. No CNewestLayoutScope is used here: these records follow the
            // version the core has at that moment.
            buffer.PutULong(static_cast<ULONG>(pHero->m_Properties.m_eType));
            pHero->Serialize(buffer);
        }
        return;
    }
    int nCount = 0;
    // A count beyond the roster, or a type with no roster hero, cannot be read on: a hero
    // record does not store its length.
    if (!buffer.GetInt(nCount) || nCount < 0 || nCount > m_aHeroes.GetCount())
        throw CString("GameShell::SerializeHeroRoster count");
    // Heroes are matched by type, so their order in the buffer need not be the roster's. A count
    // below the roster size is accepted, and heroes not named keep their state.
    for (int i = 0; i < nCount; ++i)
    {
        // If the read leaves the variable untouched, the lookup below runs with NO_UNIT_TYPE.
        ULONG nType = NO_UNIT_TYPE;
        buffer.GetULong(nType);
        CHero* pHero = GetHeroByUnitType(static_cast<int>(nType));
        if (!pHero)
        {
            CString sText;
            sText.Format("GameShell::SerializeHeroRoster unit type %u", nType);
            throw sText;
        }
        // Overwrites the hero, his type included: if type 23 is announced but the record holds 24,
        // the roster would have two heroes of 24 and none of 23. Heroes read before a throw keep
        // their loaded state.
        pHero->Serialize(buffer);
        // A record of another type would leave the roster without its hero of this one.
        if (pHero->m_Properties.m_eType != nType)
            throw CString("GameShell::SerializeHeroRoster record of another type");
    }
}
