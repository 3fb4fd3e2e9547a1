/*
 * Compares the victory locations' owners with those noted before and answers each capture by
 * remaking lost forms. Two kinds of map carry the state: location to owner index and, for each
 * player, slot to the form's current index in that player's list, or LOST. Run marks the dead
 * before it walks the locations, so a form that has just died can come back in the same run. Both
 * are saved, and a load replaces what the constructor filled in.
 */
#include "system/scripting/scripts/multiplayer/MultiPlayerTacticMode.h"

#include "system/core/Core.h"
#include "system/core/ScriptPresentation.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MapData.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/spells/victory/VictoryLocationBase.h"

namespace
{
constexpr EGYSEGTIPUS VASSAL_UNIT_TYPE = 10;
constexpr UINT FIELD_BYTES = 4;
} // namespace

CScriptMultiPlayerTacticMode::CScriptMultiPlayerTacticMode()
{
    if (!gpCore)
        return;
    for (int i = 0; i < gpCore->GetVictoryLocations().GetCount(); ++i)
        m_mapLocationOwners[i] = GetOwnerIndex(i);
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        IntMap slots;
        // Slot and form index start out equal and part when a form is remade. If form 3 dies and
        // its successor gets index 12, slot 3 goes from 3 to LOST to 12, and can be lost again.
        for (int j = 0; j < gpCore->GetPlayer(p)->GetFormCount(); ++j)
            slots[j] = j;
        m_aSlotMaps.Add(slots);
    }
}

int CScriptMultiPlayerTacticMode::GetOwnerIndex(int nLocation)
{
    const CVictoryLocationBase* pLocation = gpCore->GetVictoryLocations().GetAtOrNull(nLocation);
    const CPlayer* pOwner = pLocation ? pLocation->GetOwner() : nullptr;
    return pOwner ? pOwner->GetIndex() : NOBODY;
}

bool CScriptMultiPlayerTacticMode::Run()
{
    int nWinner = -1;
    if (!gpCore || gpCore->GetWinner(nWinner))
        return false;
    ReleaseDeadSlots();
    for (int i = 0; i < gpCore->GetVictoryLocations().GetCount(); ++i)
    {
        const int nOwner = GetOwnerIndex(i);
        const auto it = m_mapLocationOwners.Find(i);
        if (it == m_mapLocationOwners.end())
        {
            // A location not noted before is recorded without giving any form back.
            m_mapLocationOwners[i] = nOwner;
            continue;
        }
        if (it->second == nOwner)
            continue;
        // A location that falls to nobody gives nothing back but is still noted below, so the same
        // side retaking it counts as a new capture.
        if (nOwner != NOBODY)
        {
            GiveBackLostForms(gpCore->GetPlayer(nOwner));
            if (gpScriptPresentation)
                gpScriptPresentation->RebuildFormFlags();
        }
        m_mapLocationOwners[i] = nOwner;
    }
    return true;
}

void CScriptMultiPlayerTacticMode::ReleaseDeadSlots()
{
    for (int p = 0; p < m_aSlotMaps.GetCount(); ++p)
    {
        const CPlayer* pPlayer = gpCore->GetPlayer(p);
        if (!pPlayer)
            continue;
        for (int j = 0; j < pPlayer->GetFormCount(); ++j)
        {
            const CForm* pForm = pPlayer->GetForm(j);
            int nSlot = 0;
            // Once the slot is LOST it no longer holds j, so a dead form is handled once; a form
            // without a slot is not found and is passed over.
            if (pForm && pForm->IsDead() && m_aSlotMaps[p].FindKeyByValue(j, nSlot))
                m_aSlotMaps[p][nSlot] = LOST;
        }
    }
}

void CScriptMultiPlayerTacticMode::GiveBackLostForms(const CPlayer* pHolder)
{
    if (!pHolder)
        return;
    for (int e = 0; e < pHolder->GetEnemyCount(); ++e)
        if (CPlayer* pEnemy = pHolder->GetEnemy(e))
            GiveBackLostForm(pEnemy);
}

// Each early return leaves the slot maps as they are, so a lost slot stays LOST and a later
// capture can try it again.
void CScriptMultiPlayerTacticMode::GiveBackLostForm(CPlayer* pEnemy)
{
    const int nPlayer = pEnemy->GetIndex();
    int nSlot = 0;
    if (nPlayer < 0 || nPlayer >= m_aSlotMaps.GetCount() || !m_aSlotMaps[nPlayer].FindKeyByValue(LOST, nSlot))
        return;
    const CMapData* pSetup = gpCore->GetMapData();
    if (!pSetup || nPlayer >= pSetup->m_aPlayers.GetCount())
        return;
    const auto& aEntries = pSetup->m_aPlayers[nPlayer].m_aForms;
    if (nSlot < 0 || nSlot >= aEntries.GetCount())
        return;
    m_aSlotMaps[nPlayer][nSlot] = RemakeForm(pEnemy, aEntries[nSlot]);
}

int CScriptMultiPlayerTacticMode::RemakeForm(CPlayer* pPlayer, const SFormMapData& entry)
{
    CForm* pForm = pPlayer->CreateForm();
    pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
    pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
    pForm->AddUnits(VASSAL_SOLDIERS, *GetUnitTypeProperties(VASSAL_UNIT_TYPE), nullptr, nullptr);
    // An entry without unit properties leaves the form with its 12 vassals.
    if (entry.m_pUnitProperties)
        pForm->AddUnits(entry.m_nUnitNumber, *entry.m_pUnitProperties, entry.m_pWeapon1, entry.m_pWeapon2);
    pForm->Rearrange(static_cast<int>(entry.m_eFormationType), true);
    pForm->SetHold(true);
    pForm->SetInitialPosition(SPositionDir(static_cast<float>(entry.m_nPositionX), static_cast<float>(entry.m_nPositionY),
                                           0.0f, 0.0f, 1.0f, 0.0f));
    pForm->SetScriptName(REMADE_FORM_NAME);
    pForm->SetName(REMADE_FORM_NAME);
    // The caller puts this index into the slot, which ends its LOST state and lets
    // ReleaseDeadSlots watch the new form.
    return pPlayer->GetFormIndex(pForm);
}

void CScriptMultiPlayerTacticMode::SerializeMap(CSLBuffer& buffer, IntMap& map)
{
    if (buffer.IsStoring())
    {
        if (!buffer.PutUInt(static_cast<UINT>(map.GetCount())))
            throw __LINE__;
        for (auto& [nKey, nValue] : map)
            if (!buffer.PutBlock(&nKey, FIELD_BYTES) || !buffer.PutBlock(&nValue, FIELD_BYTES))
                throw __LINE__;
        return;
    }
    map.RemoveAll();
    UINT nCount = 0;
    // An entry takes 64 bits, so a count above the remaining bits cannot be right. This loose cap
    // stops a wild count early; a smaller wrong one fails in the loop when the buffer runs out.
    if (!buffer.GetUInt(nCount) || nCount > buffer.GetRemainingBits())
        throw __LINE__;
    for (UINT i = 0; i < nCount; ++i)
    {
        int nKey = 0;
        int nValue = 0;
        if (!buffer.GetBlock(&nKey, FIELD_BYTES) || !buffer.GetBlock(&nValue, FIELD_BYTES))
            throw __LINE__;
        map[nKey] = nValue;
    }
}

void CScriptMultiPlayerTacticMode::Serialize(CSLBuffer& buffer)
{
    if (!buffer.IsStoring())
    {
        // The constructor has already filled both. Loaded slot maps are appended, so without this
        // two players would end up with four maps, and the stale ones would sit at indexes 0 and
        // 1.
        m_mapLocationOwners.RemoveAll();
        m_aSlotMaps.RemoveAll();
    }
    SerializeMap(buffer, m_mapLocationOwners);
    int nMaps = m_aSlotMaps.GetCount();
    if (!(buffer.IsStoring() ? buffer.PutInt(nMaps) : buffer.GetInt(nMaps)))
        throw __LINE__;
    if (buffer.IsStoring())
    {
        for (IntMap& slots : m_aSlotMaps)
            SerializeMap(buffer, slots);
        return;
    }
    if (nMaps < 0 || static_cast<std::uint64_t>(nMaps) > buffer.GetRemainingBits())
        throw __LINE__;
    for (int p = 0; p < nMaps; ++p)
    {
        IntMap slots;
        SerializeMap(buffer, slots);
        m_aSlotMaps.Add(slots);
    }
}
