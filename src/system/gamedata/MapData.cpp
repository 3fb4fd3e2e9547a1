/*
 * Turns the text records of a set-up file into a usable battle: the reader supplies names and
 * numbers, each form resolves its names, and the soldiers are then counted by type. That order
 * matters, because the count reads the records that resolving fills in. Loading and moving share
 * one member-by-member swap that leaves out the script objects; the moves swap those separately,
 * while a load leaves them in place.
 */
#include "system/gamedata/MapData.h"

#include "system/foundation/Logger.h"

#include "system/gamedata/MapSetupReader.h"
#include "system/gamedata/SetupNames.h"

#include <utility>

CMapData::CMapData() = default;

CMapData::~CMapData()
{
    Clear();
}

CMapData::CMapData(CMapData&& other)
{
    // This holder starts empty, so after the swaps the source is empty and each script object
    // still has one owner.
    SwapContent(other);
    std::swap(m_aScripts, other.m_aScripts);
}

CMapData& CMapData::operator=(CMapData&& other)
{
    if (this != &other)
    {
        // Clearing first frees the old content now; otherwise the swap would hand it to the
        // source, which would keep it alive.
        Clear();
        SwapContent(other);
        std::swap(m_aScripts, other.m_aScripts);
    }
    return *this;
}

bool CMapData::LoadBattleMapSetup(const char* pszPath)
{
    CMapSetupReader reader;
    if (!reader.Read(pszPath))
        return false;

    CMapData fresh;
    fresh.m_sMapName = reader.m_sMapName;
    fresh.m_aScriptNames = reader.m_aScriptNames;
    fresh.m_aPlayers = reader.m_aPlayers;
    fresh.m_mapBonusParams = reader.m_mapBonusParams;
    if (!fresh.ResolvePlayers())
        return false;
    for (const CString& sName : reader.m_aPreloadNames)
    {
        const int nType = FindUnitTypeByName(sName);
        // A name that matches no unit type is dropped and the load goes on, whereas an unresolved
        // form fails it.
        if (nType != NO_UNIT_TYPE)
            fresh.m_aUnitsToPreload.Add(nType);
    }
    fresh.RecountUnitTypes();
    // The previous content goes to the fresh holder, which frees it.
    SwapContent(fresh);
    return true;
}

bool CMapData::ResolvePlayers()
{
    for (int p = 0; p < m_aPlayers.GetCount(); ++p)
    {
        SPlayerMapData& player = m_aPlayers[p];
        for (int f = 0; f < player.m_aForms.GetCount(); ++f)
        {
            SFormMapData& form = player.m_aForms[f];
            if (!form.ResolveTemplates())
            {
                CoreLog(
                    LOG_KERNEL, 0,
                    "Battle set-up: form %d of player %d does not resolve (unit \"%s\", formation \"%s\", "
                    "%d soldiers)",
                    f, p, form.m_sUnitTemplateName.GetString(), form.m_sFormationName.GetString(),
                    form.m_nUnitNumber);
                return false;
            }
        }
        for (SSeregMapData& army : player.m_aArmies)
            army.m_nLineType = ParseLineType(army.m_sLineTypeName);
    }
    return true;
}

void CMapData::SwapContent(CMapData& other)
{
    std::swap(m_sMapName, other.m_sMapName);
    std::swap(m_aScriptNames, other.m_aScriptNames);
    std::swap(m_aPlayers, other.m_aPlayers);
    std::swap(m_mapBonusParams, other.m_mapBonusParams);
    std::swap(m_aUnitsToPreload, other.m_aUnitsToPreload);
    std::swap(m_mapUnitCounts, other.m_mapUnitCounts);
}

void CMapData::Clear()
{
    m_sMapName.Empty();
    m_aScriptNames.RemoveAll();
    m_mapBonusParams.RemoveAll();
    m_mapUnitCounts.RemoveAll();
    for (IScriptBase* pScript : m_aScripts)
        delete pScript;
    m_aScripts.RemoveAll();
    m_aUnitsToPreload.RemoveAll();
    m_aPlayers.RemoveAll();
}

void CMapData::RecountUnitTypes()
{
    int anCounts[UNIT_TYPES] = {};
    // The unsigned parameter turns a negative type into a huge value, so one comparison guards
    // both ends of the array.
    auto Add = [&](UINT nType, int nSoldiers)
    {
        if (nType < UNIT_TYPE_COUNT)
            anCounts[nType] += nSoldiers;
    };
    for (const SPlayerMapData& player : m_aPlayers)
    {
        for (const SFormMapData& form : player.m_aForms)
        {
            const bool bHero = form.m_pHeroTemplate != nullptr;
            // The soldier number includes the hero: 40 soldiers with a hero count as 39 of the
            // unit's type and 1 of the hero's.
            if (form.m_pUnitProperties)
                Add(form.m_pUnitProperties->m_eType, form.m_nUnitNumber - (bHero ? 1 : 0));
            if (bHero)
                Add(form.m_pHeroTemplate->m_eType, 1);
        }
    }
    m_mapUnitCounts.RemoveAll();
    // Types without soldiers get an entry of 0 too, so the map covers the whole range after a
    // recount.
    for (int t = 0; t < UNIT_TYPES; ++t)
        m_mapUnitCounts[t] = anCounts[t];
}

int CMapData::GetUnitCountOfType(int nType) const
{
    const auto it = m_mapUnitCounts.Find(nType);
    return it == m_mapUnitCounts.end() ? 0 : it->second;
}
