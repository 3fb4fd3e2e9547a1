// CMissionManager: the battle starts. The campaign's forms go into the prepared slots of the
// mission's set-up, the mission's loader script and the set-up texts of the missions taken on
// are added, the battle-crossing save and the autosave are written, and the game shell is
// switched to the battle.
#include "system/campaign/MissionManager.h"

#include "system/campaign/CampaignPresentation.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/SharedHelpers.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/scripting/ScriptFactory.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace
{
// The number of entries at the end of the human player's form list that FillPreparedSlots may
// overwrite.
constexpr int PREPARED_SLOT_COUNT = 14;
constexpr int MAX_BATTLE_FORM_KEY = 2047;
constexpr int BATTLE_LOADING_STEPS = 1000;
// The level is added to the base to get the spell number: weaponry level 1 gives 295, armour level
// 1 gives 290.
constexpr UINT WEAPONRY_SPELL_BASE = 294;
constexpr UINT ARMOUR_SPELL_BASE = 289;
constexpr int MAX_UNIT_TYPE = 120;

struct SLoaderRow
{
    int nMission;
    int nScriptId;
};
// Rows 0 to 14 are campaign missions, and rows from 100 follow the 100 + nScenario numbering that
// EnterScenario sets.
constexpr SLoaderRow LOADER_SCRIPTS[] = {
    {0, 8},     {1, 110},   {2, 13},    {3, 21},    {4, 34},    {5, 43},    {6, 53},
    {7, 67},    {8, 76},    {9, 0},     {10, 88},   {11, 99},   {12, 119},  {13, 127},
    {14, 149},  {100, 144}, {101, 136}, {102, 159}, {103, 163}, {104, 167}, {200, 156}};

// Every form of the player scaled by the machine level: truncated, at least 1, at most as many
// as before.
void ScaleForms(SPlayerMapData& player, float fScale)
{
    for (SFormMapData& form : player.m_aForms)
    {
        const int nBefore = form.m_nUnitNumber;
        const int nScaled = static_cast<int>(std::trunc(static_cast<float>(nBefore) * fScale));
        // 10 soldiers at 0.75 become 7, and 1 soldier at 0.5 truncates to 0 and is raised to 1.
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow; an entry with 0 soldiers therefore comes out with 1.
        form.m_nUnitNumber = std::clamp(nScaled, 1, std::max(1, nBefore));
    }
}

// Without a game shell the battle counts as single player.
bool IsSinglePlayer()
{
    return !gpGameShell || gpGameShell->GetNetworkRole() == NR_NONE;
}
} // namespace

// Adds at most one script name; a mission without a row in the table leaves the set-up unchanged.
void CMissionManager::AppendLoaderScript(CMapData& setup, int nMission)
{
    for (const SLoaderRow& row : LOADER_SCRIPTS)
        if (row.nMission == nMission)
        {
            RegisterScriptNames();
            setup.m_aScriptNames.Add(GetScriptName(row.nScriptId));
            return;
        }
}

// Carries one form into one entry of the set-up. bCampaignBattle decides two things: whether an
// entry keeps its own captain when the form has none, and whether the form's experience is written
// into the entry.
void CMissionManager::CopyFormToSlot(const CFormData& form, SFormMapData& slot, bool bCampaignBattle)
{
    const SFormMapData& data = form.GetFormMapData();
    slot.m_sName = data.m_sName;
    slot.m_sUnitTemplateName = data.m_sUnitTemplateName;
    slot.m_nUnitNumber = data.m_nUnitNumber;
    slot.m_sRankName = data.m_sRankName;
    slot.m_sFormationName = data.m_sFormationName;
    slot.m_eFormationType = data.m_eFormationType;
    slot.m_pUnitProperties = data.m_pUnitProperties;
    slot.m_sWeapon1Name = data.m_sWeapon1Name;
    slot.m_pWeapon1 = data.m_pWeapon1;
    slot.m_sWeapon2Name = data.m_sWeapon2Name;
    slot.m_pWeapon2 = data.m_pWeapon2;
    if (data.m_pHeroTemplate)
    {
        slot.m_pHeroTemplate.SetOwnCopy(data.m_pHeroTemplate);
        slot.m_sHeroName = data.m_sHeroName;
        slot.m_pHeroWeapon = data.m_pHeroWeapon;
        slot.m_sHeroWeaponName = data.m_sHeroWeaponName;
    }
    else if (!bCampaignBattle)
    {
        // A network entry must not keep a captain from the map when the player's form has none. In
        // a campaign battle this branch is skipped and the entry's captain stays.
        slot.m_pHeroTemplate = nullptr;
        slot.m_sHeroName.Empty();
    }
    // Runs after the unit properties were assigned above; done earlier, the value would land in
    // the properties that are being replaced.
    if (bCampaignBattle && slot.m_pUnitProperties)
        slot.m_pUnitProperties->m_nExperience = form.GetExperience();
    // The entry's own spells go first, so that it ends with exactly the form's spells plus those
    // for its weaponry and armour levels.
    slot.m_aSpells.RemoveAll();
    for (UINT nSpell : form.GetSpellList())
        slot.m_aSpells.Add(nSpell);
    // Level 0 means no improvement and adds no spell.
    if (form.GetWeaponryLevel() >= 1 && form.GetWeaponryLevel() <= CFormData::MAX_LEVEL)
        slot.m_aSpells.Add(WEAPONRY_SPELL_BASE + form.GetWeaponryLevel());
    if (form.GetArmourLevel() >= 1 && form.GetArmourLevel() <= CFormData::MAX_LEVEL)
        slot.m_aSpells.Add(ARMOUR_SPELL_BASE + form.GetArmourLevel());
}

bool CMissionManager::StartCampaignBattle(bool bResume)
{
    // A set-up that does not load starts nothing and leaves management as it was.
    if (!LoadMissionMapData())
    {
        CoreLog(LOG_KERNEL, 0, "StartCampaignBattle: the set-up of mission %d could not be loaded", m_nMissionIndex);
        return false;
    }
    if (!bResume)
    {
        // Written before the turn records, the selection and the fortification forms are touched
        // below, so RestartBattle gets back the state from before the start. A resumed battle
        // comes from this very save and does not write it again.
        SaveManagement(BATTLE_CROSSING_SAVE);
        if (m_bAutoSave)
            Autosave();
    }
    ClearTurnRecords();
    // An empty selection means that the whole army goes to battle, so every index is filled in.
    if (m_aSelectedForms.GetCount() == 0)
        for (int i = 0; i < m_aForms.GetCount(); ++i)
            m_aSelectedForms.Add(i);
    m_mapBattleForms.clear();
    // Fortification forms that were not bought have to go before PrepareCampaignSetup, because
    // FillPreparedSlots places whatever is left in this list.
    if (!m_bFortificationBought && m_nMissionIndex <= LAST_CAMPAIGN_MISSION)
        DeleteForms(m_aFortificationForms);
    HandBattleParameters();
    PrepareCampaignSetup(m_MapData);
    SwitchToBattle(bResume);
    return true;
}

// Turns the loaded set-up into the battle's own: scale the map's forms, put in the campaign's
// forms, recount, then add scripts and mission texts. The scaling has to come before
// FillPreparedSlots, otherwise the campaign's own forms would be reduced as well.
void CMissionManager::PrepareCampaignSetup(CMapData& setup)
{
    SPlayerMapData* pHuman = nullptr;
    const bool bSinglePlayer = IsSinglePlayer();
    for (SPlayerMapData& player : setup.m_aPlayers)
    {
        // The first player not run by the computer counts as the human; later ones are scaled but
        // get no campaign forms.
        if (!pHuman && !player.m_bComputer)
            pHuman = &player;
        if (bSinglePlayer)
            ScaleForms(player, GetMachineLevelScale());
    }
    if (pHuman)
        FillPreparedSlots(*pHuman);
    // Counted only after the slots are filled and the spare ones removed, so that the counts match
    // the forms that really take part.
    setup.RecountUnitTypes();
    if (m_nMissionIndex >= 0 && m_nMissionIndex <= LAST_CAMPAIGN_MISSION)
        AppendLoaderScript(setup, m_nMissionIndex);
    // Entries are stored by key, so when two missions use the same key the text of the later one
    // stays.
    for (CObjective* pObjective : m_aOfferedMissions)
        if (pObjective)
            for (const auto& [sKey, sText] : pObjective->GetSetupEntries())
                setup.m_mapBonusParams[sKey] = sText;
}

// Fills the slots in order, first with the selected forms and then with the fortification forms,
// and removes the slots left over. Entries in front of the prepared slots belong to the map and
// are not touched.
void CMissionManager::FillPreparedSlots(SPlayerMapData& human)
{
    const int nSlots = human.m_aForms.GetCount();
    // With 20 entries the prepared slots start at 6; with 14 or fewer every entry is a slot and
    // filling starts at 0.
    const int nFirst = nSlots > PREPARED_SLOT_COUNT ? nSlots - PREPARED_SLOT_COUNT : 0;
    int nNext = nFirst;
    for (int i = 0; i < m_aSelectedForms.GetCount(); ++i)
    {
        // An index without a form uses up no slot.
        const CFormData* pForm = GetForm(m_aSelectedForms[i]);
        if (!pForm)
            continue;
        // Goes on instead of stopping, so that each form left at home gets its own line in the
        // log.
        if (nNext >= nSlots)
        {
            CoreLog(LOG_KERNEL, 0, "StartCampaignBattle: no slot for form %d, it stays home", m_aSelectedForms[i]);
            continue;
        }
        CopyFormToSlot(*pForm, human.m_aForms[nNext], true);
        // Records which slot the campaign form went into. Fortification forms get no entry here.
        m_mapBattleForms[m_aSelectedForms[i]] = nNext;
        ++nNext;
    }
    for (const CFormData* pForm : m_aFortificationForms)
    {
        if (nNext >= nSlots)
        {
            CoreLog(LOG_KERNEL, 0, "StartCampaignBattle: no slot for a fortification form, it stays home");
            continue;
        }
        CopyFormToSlot(*pForm, human.m_aForms[nNext], true);
        ++nNext;
    }
    // Removes from the end, so the slot numbers stored in m_mapBattleForms stay valid.
    while (human.m_aForms.GetCount() > nNext)
        human.m_aForms.RemoveAt(human.m_aForms.GetCount() - 1);
}

void CMissionManager::HandBattleParameters()
{
    if (!gpGameShell)
        return;
    CString sFolder;
    CString sFile;
    SplitPath(m_MapData.m_sMapName, sFolder, sFile);
    gpGameShell->SetBattleParameters(sFolder, sFile, BATTLE_LOADING_STEPS);
}

void CMissionManager::SwitchToBattle(bool bResume)
{
    // The shell receives the address of the member, not a local copy, so m_MapData has to stay in
    // place for whatever reads the set-up through it.
    if (gpGameShell)
        gpGameShell->SetMode(GSM_BATTLE, 0, &m_MapData, 0, bResume);
    if (gpCore)
        gpCore->SetGameState(CCore::GS_QUIT);
}

// Unlike the campaign start it places no forms from m_aForms and writes no autosave. It scales the
// entries of all players without asking for the network role.
bool CMissionManager::StartScenarioBattle(bool bResume)
{
    if (!LoadMissionMapData())
    {
        CoreLog(LOG_KERNEL, 0, "StartScenarioBattle: the set-up of mission %d could not be loaded", m_nMissionIndex);
        return false;
    }
    if (!bResume)
        SaveManagement(BATTLE_CROSSING_SAVE);
    HandBattleParameters();
    for (SPlayerMapData& player : m_MapData.m_aPlayers)
        ScaleForms(player, GetMachineLevelScale());
    if (m_nMissionIndex >= 100 && m_nMissionIndex < 100 + SCENARIO_COUNT)
        AppendLoaderScript(m_MapData, m_nMissionIndex);
    SwitchToBattle(bResume);
    return true;
}

void CMissionManager::EnterScenario(int nScenario)
{
    if (nScenario < 0 || nScenario >= SCENARIO_COUNT)
        return;
    // Remembered only when coming from the campaign. From mission 5 into scenario 2 the index
    // becomes 102 and 5 is kept; going on to scenario 3 gives 103 and must not replace the 5 with
    // 102.
    if (m_eBattleKind == 0)
        m_nCampaignMissionIndex = m_nMissionIndex;
    m_nMissionIndex = 100 + nScenario;
    m_eBattleKind = 1;
    InitializeCaptains();
    GetMissionDescription();
}

// Goes back to the remembered campaign mission. It tests only for kind 0, so it also ends a custom
// battle. Calling it during the campaign does nothing, which protects the index from a stale
// remembered value.
void CMissionManager::LeaveScenario()
{
    if (m_eBattleKind == 0)
        return;
    m_nMissionIndex = m_nCampaignMissionIndex;
    m_eBattleKind = 0;
    m_bBattleWon = false;
}

void CMissionManager::StartCustomBattle()
{
    InitializeCaptains();
    // Same rule as in EnterScenario: only a campaign index is worth remembering.
    if (m_eBattleKind == 0)
        m_nCampaignMissionIndex = m_nMissionIndex;
    m_nMissionIndex = CUSTOM_BATTLE_MISSION;
    m_eBattleKind = 2;
    GetMissionDescription();
    m_aCustomBattleForms.RemoveAll();
    // From the back, so that a deletion does not shift the indices still to come. The campaign's
    // forms are really gone after this.
    for (int i = m_aForms.GetCount() - 1; i >= 0; --i)
        DeleteFormAt(i);
}

// Checks a form that came from the other player: it needs unit properties, a unit type no higher
// than MAX_UNIT_TYPE and template names that can be resolved.
bool CMissionManager::IsAcceptablePeerForm(const CFormData& form)
{
    const SFormMapData& data = form.GetFormMapData();
    const CEgysegtulajdonsag* pUnit = data.m_pUnitProperties.Get();
    if (!pUnit || static_cast<int>(pUnit->m_eType) > MAX_UNIT_TYPE)
        return false;
    // Resolving may write into the data, so it runs on a copy and the form under test stays as it
    // arrived.
    SFormMapData resolved = data;
    return resolved.ResolveTemplates();
}

// Replaces the whole peer list. One refused form is logged and left out; the others are still
// taken.
void CMissionManager::SetCustomBattleForms(const AArray<CFormData>& aForms)
{
    m_aCustomBattleForms.RemoveAll();
    for (const CFormData& form : aForms)
    {
        if (!IsAcceptablePeerForm(form))
        {
            CoreLog(LOG_KERNEL, 0, "SetCustomBattleForms: the peer's form \"%s\" is refused",
                    form.GetFormMapData().m_sName.GetString());
            continue;
        }
        m_aCustomBattleForms.Add(form);
    }
}

// Rebuilds both players' forms from a set-up. Entry 0 belongs to the host and entry 1 to the
// client, the same division that BuildNetworkBattleSetup uses when it fills the entries.
void CMissionManager::TakeNetworkFormsFromSetup(const CMapData& setup)
{
    const bool bHost = !gpGameShell || gpGameShell->GetNetworkRole() != NR_CLIENT;
    for (int i = m_aForms.GetCount() - 1; i >= 0; --i)
        DeleteFormAt(i);
    AArray<CFormData> aPeer;
    for (int nEntry = 0; nEntry < 2 && nEntry < setup.m_aPlayers.GetCount(); ++nEntry)
        for (const SFormMapData& entry : setup.m_aPlayers[nEntry].m_aForms)
        {
            // In the set-up's order and with its spells, so that the slots get back what they held.
            auto pForm = std::make_unique<CFormData>();
            pForm->GetFormMapData() = entry;
            pForm->GetFormMapData().m_pHeroTemplate.MakeOwn();
            for (unsigned long nSpell : entry.m_aSpells)
                pForm->AddSpell(static_cast<UINT>(nSpell), false);
            // True for this machine's own entry: the host takes entry 0, and on the client entry 1
            // gives false == false, so it takes entry 1. Own forms pass into m_aForms as owned
            // pointers; the peer's are stored by value.
            if ((nEntry == 0) == bHost)
                m_aForms.Add(pForm.release());
            else
                aPeer.Add(*pForm);
        }
    // Only the peer's forms go through the acceptance check.
    SetCustomBattleForms(aPeer);
}

void CMissionManager::BuildNetworkBattleSetup(CMapData* pSetup, const CString& sTitle)
{
    // The title is kept even when there is no set-up to fill.
    m_sCustomBattleTitle = sTitle;
    if (!pSetup)
        return;
    for (int i = 0; i < 2 && i < pSetup->m_aPlayers.GetCount(); ++i)
    {
        // Both entries become human players without computer deployment, and their deploy modes
        // are 0 and 1.
        SPlayerMapData& player = pSetup->m_aPlayers[i];
        player.m_bComputer = false;
        player.m_bAIDeploy = false;
        player.m_nAIID = -1;
        player.m_nDeployMode = i;
    }
    const bool bHost = !gpGameShell || gpGameShell->GetNetworkRole() != NR_CLIENT;
    AArray<const CFormData*> aLocal;
    for (const CFormData* pForm : m_aForms)
        aLocal.Add(pForm);
    // Holds addresses inside m_aCustomBattleForms, valid only while that array is unchanged; they
    // are used up within this call.
    AArray<const CFormData*> aPeer;
    for (const CFormData& form : m_aCustomBattleForms)
        aPeer.Add(&form);
    FillEntry(*pSetup, bHost ? 0 : 1, aLocal);
    FillEntry(*pSetup, bHost ? 1 : 0, aPeer);
    pSetup->RecountUnitTypes();
    if (m_nMissionIndex == CUSTOM_BATTLE_MISSION)
        AppendLoaderScript(*pSetup, CUSTOM_BATTLE_MISSION);
}

// Places the forms from slot 0 on. With 3 forms and 8 slots, 3 entries remain; with more forms
// than slots, the surplus is left out and every slot stays.
void CMissionManager::FillEntry(CMapData& setup, int nEntry, const AArray<const CFormData*>& aForms)
{
    if (nEntry >= setup.m_aPlayers.GetCount())
        return;
    SPlayerMapData& player = setup.m_aPlayers[nEntry];
    const int nSlots = player.m_aForms.GetCount();
    for (int j = 0; j < aForms.GetCount(); ++j)
    {
        if (j >= nSlots)
        {
            CoreLog(LOG_KERNEL, 0, "BuildNetworkBattleSetup: entry %d has no slot for form %d", nEntry, j);
            break;
        }
        CopyFormToSlot(*aForms[j], player.m_aForms[j], false);
    }
    while (player.m_aForms.GetCount() > aForms.GetCount())
        player.m_aForms.RemoveAt(player.m_aForms.GetCount() - 1);
}

void CMissionManager::RegisterBattleForm(const CForm* pForm)
{
    CPlayer* pLocal = gpCore ? gpCore->GetLocalPlayer() : nullptr;
    // Only forms of the local human player are registered; those of the computer or of other
    // players are ignored.
    if (!pForm || !pLocal || pForm->GetPlayer() != pLocal || pLocal->IsComputer())
        return;
    const int nIndex = pLocal->GetFormIndex(pForm);
    if (nIndex < 0 || m_mapBattleForms.count(nIndex) > 0)
        return;
    // Takes the lowest free key: with 0, 1 and 2 in use, a form at player index 5 is stored as key
    // 3 with value 5.
    for (int nKey = 0; nKey <= MAX_BATTLE_FORM_KEY; ++nKey)
        if (m_mapBattleForms.count(nKey) == 0)
        {
            m_mapBattleForms[nKey] = nIndex;
            return;
        }
    CoreLog(LOG_KERNEL, 0, "RegisterBattleForm: every key from 0 to %d is taken", MAX_BATTLE_FORM_KEY);
}

bool CMissionManager::RestartCampaignBattle()
{
    return RestartBattle(false);
}

bool CMissionManager::RestartScenarioBattle()
{
    return RestartBattle(true);
}

// Goes back to the save written by the battle start and starts the battle from it. A failed load
// shows a message, returns false and starts nothing.
bool CMissionManager::RestartBattle(bool bScenario)
{
    if (CQBSoundManager* pSound = gpGameShell ? gpGameShell->GetSoundManager() : nullptr)
        pSound->ReleaseDescriptors();
    ICampaignPresentation* pPresentation = GetCampaignPresentation();
    if (pPresentation)
        pPresentation->SetLoadingGaugeActive(true);
    if (!LoadManagement(BATTLE_CROSSING_SAVE))
    {
        if (pPresentation)
            pPresentation->ShowMessageBox(RESTART_FAILED_TEXT);
        return false;
    }
    // The battle being left is not the loaded campaign's: a win of it must not settle the restart.
    if (gpCore)
        gpCore->AbandonBattleForRestart();
    // Passing true marks the battle as resumed, so the start does not write the crossing save over
    // the one just loaded.
    return bScenario ? gpMissionManager->StartScenarioBattle(true) : gpMissionManager->StartCampaignBattle(true);
}
