// The start of a battle: the switch from the deployment core to the battle core, the two
// handshake events of a network game, the switches deployment takes from the forms and gives
// back, the passive spells of forms and heroes, and the battle's sounds.

#include "system/core/Core.h"

#include "system/core/CoreFrameServices.h"
#include "system/core/CoreShared.h"
#include "system/core/GamePresentation.h"
#include "system/core/GameShell.h"
#include "system/core/network/NetBase.h"
#include "system/core/network/NetPackets.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/Logger.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/Ability.h"
#include "system/spells/Magic.h"
#include "system/spells/SpellRegistry.h"

#include <vector>

namespace
{
// The deployment core's window elements told that the battle is being built, and the battle
// core's told that it starts.
constexpr int DEPLOY_ELEMENTS[] = {131, 132};
// Only these two elements get the start message from OnStartBattle; they belong to the battle
// core, so it has to be the current screen by then.
constexpr int BATTLE_ELEMENTS[] = {135, 136};
constexpr int ELEMENT_MESSAGE = 1;
const char* const BATTLE_MUSIC = "sounds\\music\\Battle.ogg";

// The network test comes first, so the shell is asked only in a network game. A battle played
// alone gives false here, the same answer as for a host.
bool IsClient()
{
    return IsNetworkGame() && !gpGameShell->IsHost();
}

// The parameter is a reference to an array of exactly two, so a table of another length does not
// compile. A screen without a main window gets no message at all.
void MessageElements(ICoreFrameServices& screen, const int (&aElements)[2])
{
    if (!screen.HasMainWindow())
        return;
    for (int nElement : aElements)
        screen.SendWindowMessage(nElement, ELEMENT_MESSAGE);
}

// Looks at the registered prototype, so no spell has to be created just to learn its sort. An ID
// without a prototype gives false, as an active spell does, and the callers pass over both alike.
bool HasPassivePrototype(unsigned int nSpellId)
{
    const CMagic* pPrototype = FindSpellPrototype(nSpellId);
    return pPrototype && !pPrototype->IsActive();
}

// Starts the spell in the holder's store; a spell the store did not keep is freed here.
void CastInto(CMagicStoreHolder& holder, void* pCaster, unsigned int nSpellId, bool bCasterIsForm)
{
    // Each cast gets a new spell of its own. An ID for which none can be made ends the cast here,
    // before the holder is touched.
    CMagic* pSpell = CreateSpellById(nSpellId);
    if (!pSpell)
        return;
    holder.AddMagic(pCaster, pSpell, bCasterIsForm);
    // The last entry of the store decides who owns the spell: if it is this pointer the store has
    // it, otherwise it is deleted. AddMagic therefore has to append what it keeps; a spell held at
    // any other place would be deleted while the store still points to it.
    const CMagicStore* pStore = holder.GetMagicStore();
    if (pStore->GetCount() == 0 || pStore->GetAt(pStore->GetCount() - 1) != pSpell)
        delete pSpell;
}

// Where a hero's passive ability spell lives: a few lift the hero's form or the whole side.
enum class EPassiveHolder
{
    Form,
    Player,
    Hero
};

// Picks the store by ID alone; the hero stays the caster in each case. With both bounds included,
// 24 and 27 give the form, 28 the hero, 80 the player and 88 the hero again.
EPassiveHolder PassiveHolderOf(unsigned int nSpellId)
{
    const auto in = [nSpellId](unsigned int nFirst, unsigned int nLast) { return nSpellId >= nFirst && nSpellId <= nLast; };
    if (in(24, 27))
        return EPassiveHolder::Form;
    if (in(32, 35) || in(76, 87) || in(263, 266) || in(275, 278))
        return EPassiveHolder::Player;
    // Every ID outside the ranges above lands here, so a new spell for a whole form or side needs
    // its range added, or it goes into the hero's store only.
    return EPassiveHolder::Hero;
}

// One row for PreloadSound, its fields handed over in this order. Whether the path is complete
// depends on the table: BATTLE_SOUNDS gives whole paths, INTERFACE_SOUNDS bare file names.
struct SNumberedSound
{
    const char* pszPath;
    LONG nId;
    bool bSeveral;
};

// The numbers share one range with INTERFACE_SOUNDS, since both tables go to the same
// PreloadSound. This one takes 2, 5 to 14 and 43 to 58, the other 59 to 84; a new row needs a
// number free in both. The order of the rows does not matter, the number in the row does.
const SNumberedSound BATTLE_SOUNDS[] = {
    {"./sounds/termeszet/Creek.wav", 5, true},
    {"./sounds/termeszet/Field.wav", 6, true},
    {"./sounds/termeszet/Forest.wav", 7, true},
    {"./sounds/termeszet/Lake.wav", 8, true},
    {"./sounds/termeszet/River.wav", 9, true},
    {"./sounds/termeszet/Sea.wav", 10, true},
    {"./sounds/termeszet/Sea2.wav", 11, true},
    {"./sounds/termeszet/Swamp.wav", 12, true},
    {"./sounds/termeszet/Wind.wav", 13, true},
    {"./sounds/termeszet/Wind_Haunted.wav", 14, true},
    {"./sounds/csapatok/egyedi/Koeses.wav", 2, true},
    {"./sounds/general/ESCMenu.wav", 44, false},
    {"./sounds/general/Pause.wav", 45, false},
    {"./sounds/general/FormWalk.wav", 46, true},
    {"./sounds/general/FormRun.wav", 48, true},
    {"./sounds/general/FormAttackWalk.wav", 47, true},
    {"./sounds/general/FormAttackRun.wav", 49, true},
    {"./sounds/general/VLGain.wav", 50, true},
    {"./sounds/general/VLLose.wav", 51, true},
    {"./sounds/general/FormSelect.wav", 52, true},
    {"./sounds/general/CommonInfo.wav", 53, false},
    {"./sounds/general/KatapultLoves.wav", 54, true},
    {"./sounds/general/KatapultBecsapodas.wav", 55, true},
    {"./sounds/general/KatapultHalal.wav", 56, true},
    {"./sounds/general/Varfalleomlas.wav", 57, true},
    {"./sounds/general/TerephangSekelyviz.wav", 58, true},
    {"./sounds/csapatok/altalanos/Tamad.wav", 43, true},
};

// These are file names only; LoadInterfaceSounds puts INTERFACE_SOUND_FOLDER in front of each one.
const SNumberedSound INTERFACE_SOUNDS[] = {
    {"click.wav", 59, true},
    {"click_forbidden.wav", 60, false},
    {"StartMission.wav", 61, false},
    {"Hire.wav", 62, true},
    {"Dismiss.wav", 63, false},
    {"AbilityMaxed.wav", 64, false},
    {"Hammering.wav", 65, true},
    {"Bless.wav", 66, false},
    {"Drop.wav", 67, false},
    {"SetFightInTheServiceOf.wav", 68, false},
    {"Event.wav", 69, true},
    {"Victory.wav", 70, true},
    {"Defeat.wav", 71, true},
    {"Alarm.wav", 72, false},
    {"Flaming.wav", 73, false},
    {"Rocksliding.wav", 74, false},
    {"Miss04CavalryArrives.wav", 75, false},
    {"Miss04SecondArmyArrives.wav", 76, false},
    {"Miss04ThirdArmyArrives.wav", 77, false},
    {"Miss05GuardTowerOccupied.wav", 78, false},
    {"Miss05FirstAttack.wav", 79, false},
    {"Miss05SecondAttack.wav", 80, false},
    {"Miss06AttackOnCamp.wav", 81, false},
    {"Miss06MainArmyArrives.wav", 82, false},
    {"Miss07FirstArmyArrives.wav", 83, false},
    {"Miss07SecondArmyArrives.wav", 84, false},
};
// The closing slash is needed, because the file name is appended directly: "./sounds/varandels/"
// and "click.wav" make "./sounds/varandels/click.wav".
const char* const INTERFACE_SOUND_FOLDER = "./sounds/varandels/";

// Troop sounds by troop kind (0 horsemen, 1 leather, 2 light, 3 heavy), action (1 standing,
// 2 walking, 3 running, 5 battle cry), size (1 to 3) and variant.
struct STroopSound
{
    int nKind;
    int nAction;
    int nSize;
    // Counted from 0, while the file names count from 1: variant 0 of a battle cry is the file
    // ending in _1. Only the battle cries have more than one variant, 0 to 2; the other rows use
    // 0.
    int nVariant;
    const char* pszPath;
};

// Not every combination has a row: standing sounds exist for horsemen and light troops only, while
// walking, running and battle cries cover all four kinds. As an example, 3, 5, 2, 1 is the second
// battle cry of a middle-sized heavy troop.
const STroopSound TROOP_SOUNDS[] = {
    {2, 1, 1, 0, "./sounds/csapatok/csapathelybenkicsi.wav"},
    {2, 1, 2, 0, "./sounds/csapatok/csapathelybenkozepes.wav"},
    {2, 1, 3, 0, "./sounds/csapatok/csapathelybennagy.wav"},
    {0, 1, 1, 0, "./sounds/csapatok/lovascsapathelybenkicsi.wav"},
    {0, 1, 2, 0, "./sounds/csapatok/lovascsapathelybenkozepes.wav"},
    {0, 1, 3, 0, "./sounds/csapatok/lovascsapathelybennagy.wav"},
    {0, 2, 1, 0, "./sounds/csapatok/lovakugetkicsi.wav"},
    {0, 2, 2, 0, "./sounds/csapatok/lovakugetkozepes.wav"},
    {0, 2, 3, 0, "./sounds/csapatok/lovakugetnagy.wav"},
    {1, 2, 1, 0, "./sounds/csapatok/walk_bor_kicsi.wav"},
    {1, 2, 2, 0, "./sounds/csapatok/walk_bor_kozepes.wav"},
    {1, 2, 3, 0, "./sounds/csapatok/walk_bor_nagy.wav"},
    {2, 2, 1, 0, "./sounds/csapatok/walk_konnyu_kicsi.wav"},
    {2, 2, 2, 0, "./sounds/csapatok/walk_konnyu_kozepes.wav"},
    {2, 2, 3, 0, "./sounds/csapatok/walk_konnyu_nagy.wav"},
    {3, 2, 1, 0, "./sounds/csapatok/walk_nehez_kicsi.wav"},
    {3, 2, 2, 0, "./sounds/csapatok/walk_nehez_kozepes.wav"},
    {3, 2, 3, 0, "./sounds/csapatok/walk_nehez_nagy.wav"},
    {0, 5, 1, 0, "./sounds/csapatok/csata/lovak_harcikialtas_kicsi_1.wav"},
    {0, 5, 1, 1, "./sounds/csapatok/csata/lovak_harcikialtas_kicsi_2.wav"},
    {0, 5, 1, 2, "./sounds/csapatok/csata/lovak_harcikialtas_kicsi_3.wav"},
    {0, 5, 2, 0, "./sounds/csapatok/csata/lovak_harcikialtas_kozepes_1.wav"},
    {0, 5, 2, 1, "./sounds/csapatok/csata/lovak_harcikialtas_kozepes_2.wav"},
    {0, 5, 2, 2, "./sounds/csapatok/csata/lovak_harcikialtas_kozepes_3.wav"},
    {0, 5, 3, 0, "./sounds/csapatok/csata/lovak_harcikialtas_nagy_1.wav"},
    {0, 5, 3, 1, "./sounds/csapatok/csata/lovak_harcikialtas_nagy_2.wav"},
    {0, 5, 3, 2, "./sounds/csapatok/csata/lovak_harcikialtas_nagy_3.wav"},
    {1, 5, 1, 0, "./sounds/csapatok/csata/bor_harcikialtas_kicsi_1.wav"},
    {1, 5, 1, 1, "./sounds/csapatok/csata/bor_harcikialtas_kicsi_2.wav"},
    {1, 5, 1, 2, "./sounds/csapatok/csata/bor_harcikialtas_kicsi_3.wav"},
    {1, 5, 2, 0, "./sounds/csapatok/csata/bor_harcikialtas_kozepes_1.wav"},
    {1, 5, 2, 1, "./sounds/csapatok/csata/bor_harcikialtas_kozepes_2.wav"},
    {1, 5, 2, 2, "./sounds/csapatok/csata/bor_harcikialtas_kozepes_3.wav"},
    {1, 5, 3, 0, "./sounds/csapatok/csata/bor_harcikialtas_nagy_1.wav"},
    {1, 5, 3, 1, "./sounds/csapatok/csata/bor_harcikialtas_nagy_2.wav"},
    {1, 5, 3, 2, "./sounds/csapatok/csata/bor_harcikialtas_nagy_3.wav"},
    {2, 5, 1, 0, "./sounds/csapatok/csata/konnyu_harcikialtas_kicsi_1.wav"},
    {2, 5, 1, 1, "./sounds/csapatok/csata/konnyu_harcikialtas_kicsi_2.wav"},
    {2, 5, 1, 2, "./sounds/csapatok/csata/konnyu_harcikialtas_kicsi_3.wav"},
    {2, 5, 2, 0, "./sounds/csapatok/csata/konnyu_harcikialtas_kozepes_1.wav"},
    {2, 5, 2, 1, "./sounds/csapatok/csata/konnyu_harcikialtas_kozepes_2.wav"},
    {2, 5, 2, 2, "./sounds/csapatok/csata/konnyu_harcikialtas_kozepes_3.wav"},
    {2, 5, 3, 0, "./sounds/csapatok/csata/konnyu_harcikialtas_nagy_1.wav"},
    {2, 5, 3, 1, "./sounds/csapatok/csata/konnyu_harcikialtas_nagy_2.wav"},
    {2, 5, 3, 2, "./sounds/csapatok/csata/konnyu_harcikialtas_nagy_3.wav"},
    {3, 5, 1, 0, "./sounds/csapatok/csata/nehez_harcikialtas_kicsi_1.wav"},
    {3, 5, 1, 1, "./sounds/csapatok/csata/nehez_harcikialtas_kicsi_2.wav"},
    {3, 5, 1, 2, "./sounds/csapatok/csata/nehez_harcikialtas_kicsi_3.wav"},
    {3, 5, 2, 0, "./sounds/csapatok/csata/nehez_harcikialtas_kozepes_1.wav"},
    {3, 5, 2, 1, "./sounds/csapatok/csata/nehez_harcikialtas_kozepes_2.wav"},
    {3, 5, 2, 2, "./sounds/csapatok/csata/nehez_harcikialtas_kozepes_3.wav"},
    {3, 5, 3, 0, "./sounds/csapatok/csata/nehez_harcikialtas_nagy_1.wav"},
    {3, 5, 3, 1, "./sounds/csapatok/csata/nehez_harcikialtas_nagy_2.wav"},
    {3, 5, 3, 2, "./sounds/csapatok/csata/nehez_harcikialtas_nagy_3.wav"},
    {0, 3, 1, 0, "./sounds/csapatok/lovasvagtakicsi.wav"},
    {0, 3, 2, 0, "./sounds/csapatok/lovasvagtakozepes.wav"},
    {0, 3, 3, 0, "./sounds/csapatok/lovasvagtanagy.wav"},
    {1, 3, 1, 0, "./sounds/csapatok/Run_bor_kicsi.wav"},
    {1, 3, 2, 0, "./sounds/csapatok/Run_bor_kozepes.wav"},
    {1, 3, 3, 0, "./sounds/csapatok/Run_bor_nagy.wav"},
    {2, 3, 1, 0, "./sounds/csapatok/Run_konnyu_kicsi.wav"},
    {2, 3, 2, 0, "./sounds/csapatok/Run_konnyu_kozepes.wav"},
    {2, 3, 3, 0, "./sounds/csapatok/Run_konnyu_nagy.wav"},
    {3, 3, 1, 0, "./sounds/csapatok/Run_nehez_kicsi.wav"},
    {3, 3, 2, 0, "./sounds/csapatok/Run_nehez_kozepes.wav"},
    {3, 3, 3, 0, "./sounds/csapatok/Run_nehez_nagy.wav"},
};

// Volley sounds by kind (0 cheering, 1 arrows loosed, 2 arrows arriving) and size.
struct SVolleySound
{
    int nKind;
    int nSize;
    const char* pszPath;
};

// Complete for three kinds in three sizes, nine rows in all. There is no variant column;
// LoadBattleSounds passes a fixed 0 after the size.
const SVolleySound VOLLEY_SOUNDS[] = {
    {0, 1, "./sounds/csapatok/altalanos/ujjongas_kicsi.wav"},
    {0, 2, "./sounds/csapatok/altalanos/ujjongas_kozepes.wav"},
    {0, 3, "./sounds/csapatok/altalanos/ujjongas_nagy.wav"},
    {1, 1, "./sounds/csapatok/arrow/kiloveskiscsapat.wav"},
    {1, 2, "./sounds/csapatok/arrow/kiloveskozepescsapat.wav"},
    {1, 3, "./sounds/csapatok/arrow/kilovesnagycsapat.wav"},
    {2, 1, "./sounds/csapatok/arrow/erkezeskiscsapattol.wav"},
    {2, 2, "./sounds/csapatok/arrow/erkezeskozepescsapattol.wav"},
    {2, 3, "./sounds/csapatok/arrow/erkezesnagycsapattol.wav"},
};

// One recording serves every kind, noise and size of battle noise, so replacing this file changes
// all of them.
const char* const BATTLE_NOISE = "./sounds/csapatok/csata/csata_alapzaj.wav";
} // namespace

// Only notes that the battle is to be built. The work is done by the next
// StartBattleFromDeployment, so several calls before it still lead to a single switch.
void CCore::OnStartLoad()
{
    CoreLog(LOG_NET, 1, "OnStartLoad");
    m_bStartBattlePending = true;
}

// Carries the player's groups and selection from one screen core to the next, then gives the forms
// their switches back and opens the network handshake. It can be called at any time: without a
// pending start it returns at once.
void CCore::StartBattleFromDeployment()
{
    if (!m_bStartBattlePending)
        return;
    // Cleared before the work begins, so a further call does nothing until OnStartLoad asks for a
    // battle again.
    m_bStartBattlePending = false;
    // Kept in a local because the global changes hands when the battle core is created. From that
    // point on this pointer must not be used.
    ICoreFrameServices* pDeploy = gpCoreFrameServices;
    if (pDeploy)
        pDeploy->SetBattleCoreLoading(true);

    // The groups and the selection belong to the screen core that is about to go.
    AArray<CForm*> aGroupForms[ICoreFrameServices::CONTROL_GROUP_COUNT];
    AArray<CArmy*> aGroupArmies[ICoreFrameServices::CONTROL_GROUP_COUNT];
    AArray<CForm*> aSelected;
    if (pDeploy)
    {
        // The lists are copied out now, as the old core cannot be asked later. They hold pointers
        // to forms and armies, which this switch leaves in place, so the new core can take them as
        // they are.
        for (int i = 0; i < ICoreFrameServices::CONTROL_GROUP_COUNT; ++i)
            pDeploy->GetControlGroup(i, aGroupForms[i], aGroupArmies[i]);
        for (int i = 0; i < pDeploy->GetSelectedFormCount(); ++i)
            aSelected.Add(pDeploy->GetSelectedForm(i));
        if (pDeploy->HasMainWindow())
        {
            // The messages go out before the frame is drawn, so whatever the elements change on
            // receiving them is in the last picture of the deployment core.
            MessageElements(*pDeploy, DEPLOY_ELEMENTS);
            pDeploy->RenderFrame(false, -1);
        }
    }

    if (gpGamePresentation)
        gpGamePresentation->CreateRenderCore(RCK_BATTLE);
    // The new core registers itself as the screen.
    if (ICoreFrameServices* pBattle = gpCoreFrameServices)
    {
        // The level is loaded before the groups and the selection are set, so nothing the loading
        // sets up can overwrite them.
        pBattle->LoadLevel(m_LevelData, m_pMapData);
        for (int i = 0; i < ICoreFrameServices::CONTROL_GROUP_COUNT; ++i)
            pBattle->SetControlGroup(i, aGroupForms[i], aGroupArmies[i]);
        for (CForm* pForm : aSelected)
            pBattle->SelectForm(pForm);
        pBattle->SetBattleCoreLoading(false);
    }
    if (gpGamePresentation)
        gpGamePresentation->FinishLevelLoad();

    // Has to run after the battle core has become the screen. The give-back restarts a form's
    // enemy check only when the current core is not the deployment one; called earlier, the forms
    // would keep their old timers.
    DeployDisableFormAARs(false);
    if (CQBSoundManager* pSound = SoundManager())
        pSound->LoadAndPlayMusic(BATTLE_MUSIC);
    if (m_pTimeLog)
        m_pTimeLog->ResetClock(IsClient());

    // A battle played alone needs no handshake: its set-up ends here and the game state is left as
    // it was.
    if (!IsNetworkGame())
        return;
    // Without its peer the battle stays in its state; the lost connection ends it.
    if (!gpGameShell->GetNetPeer())
        return;
    // The two sides take opposite halves: the client reports that it is ready and waits for the
    // start, the host waits for that report. OnStartBattle ends the waiting by setting GS_RUNNING.
    if (IsClient())
    {
        CNPReadyToBattle().Send();
        m_nGameState = GS_CLIENT_WAITS_STARTBATTLE;
    }
    else
        m_nGameState = GS_HOST_WAITS_READYTOBATTLE;
}

// Begins the running battle from a clean count. Counters and clocks are reset first, then the
// host's data is applied, and only then are the units, the placement grid and the screen brought
// up to date.
void CCore::OnStartBattle(CNPStartBattle& packet)
{
    CoreLog(LOG_NET, 1, "OnStartBattle");
    m_nGameState = GS_RUNNING;
    // Orders travel between the peers with the number of the frame in which they run, so the count
    // has to start from the same value on both sides.
    m_nFrame = 0;
    m_nAllowedFrame = 0;
    ULONG nDiscarded = 0;
    // Pop gives false once the queue is empty, which ends the loop. The times taken out belong to
    // the count before the battle and are thrown away.
    while (m_qFrameTimes.Pop(nDiscarded))
    {
    }
    m_nMoraleTurn = 0;
    if (m_pTimeLog)
        m_pTimeLog->ResetAll(IsClient());
    try
    {
        // Applied before the unit states are reset and the grid is built, so that anything those
        // steps draw at random already comes from the host's state.
        packet.Apply();
    }
    catch (...)
    {
        // Without the host's random state the two battles would part at once.
        CoreLog(LOG_NET, 0, "Battle-start packet cannot be read; the connection is closed");
        if (CNetBase* pPeer = gpGameShell ? gpGameShell->GetNetPeer() : nullptr)
            pPeer->DropConnection();
    }
    // Goes over the forms of all players, not just the local one, so both peers start from the
    // same unit states.
    for (CPlayer* pPlayer : m_aPlayers)
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
            if (CForm* pForm = pPlayer->GetForm(f))
                pForm->ResetUnitStates();
    m_PlacementChecker.Build();
    UpdatePlacementGrid();
    if (gpCoreFrameServices)
    {
        MessageElements(*gpCoreFrameServices, BATTLE_ELEMENTS);
        gpCoreFrameServices->StartOfBattle();
    }
}

// With true it records the switches of every form and army and turns them off; with false it puts
// the recorded values back. Recording twice before a give-back would add records of switches
// already off, and as the records are replayed in order, the later ones would win and leave
// everything off.
void CCore::DeployDisableFormAARs(bool bDisable)
{
    if (bDisable)
    {
        for (CPlayer* pPlayer : m_aPlayers)
            for (int f = 0; f < pPlayer->GetFormCount(); ++f)
            {
                CForm* pForm = pPlayer->GetForm(f);
                if (!pForm)
                    continue;
                SFormAARSetting setting;
                setting.pForm = pForm;
                setting.bIsForm = true;
                // The same field holds a form's auto-engage here and an army's auto-attack further
                // down; bIsForm tells them apart when they are given back. bSecond is filled for
                // forms only.
                setting.bAAR = pForm->m_bAutoEngage;
                setting.bSecond = pForm->m_bAutoTarget;
                // A form without a base radius has nothing to scale back.
                setting.fEngageFactor = pForm->m_nBaseEngageRadius != 0
                                            ? static_cast<float>(pForm->m_nEngageRadius) /
                                                  static_cast<float>(pForm->m_nBaseEngageRadius)
                                            : 0.0f;
                m_aFormAARSettings.Add(setting);
                pForm->m_bAutoEngage = false;
                pForm->m_bAutoTarget = false;
            }
        for (CPlayer* pPlayer : m_aPlayers)
            for (int a = 0; a < pPlayer->GetArmyCount(); ++a)
            {
                CArmy* pArmy = pPlayer->GetArmy(a);
                if (!pArmy)
                    continue;
                // An army has a single switch to remember. Nothing sets bIsForm here, and the
                // give-back takes a record without it for an army's.
                SFormAARSetting setting;
                setting.pArmy = pArmy;
                setting.bAAR = pArmy->m_bAutoAttack;
                m_aFormAARSettings.Add(setting);
                pArmy->m_bAutoAttack = false;
            }
        return;
    }
    // The records stay: the next level set-up empties them.
    for (const SFormAARSetting& setting : m_aFormAARSettings)
    {
        if (!setting.bIsForm)
        {
            if (setting.pArmy)
                setting.pArmy->m_bAutoAttack = setting.bAAR;
            continue;
        }
        CForm* pForm = setting.pForm;
        if (!pForm)
            continue;
        // Compared before the next line overwrites the old value. A form whose switch was on
        // already keeps its timer; only a change from off to on restarts it.
        const bool bTurnedOn = setting.bAAR && !pForm->m_bAutoEngage;
        pForm->m_bAutoEngage = setting.bAAR;
        // Switched on again, the form looks for enemies from now on, not from its last check.
        if (bTurnedOn && m_pTimeLog && gpCoreFrameServices &&
            gpCoreFrameServices->GetCoreType() != ICoreFrameServices::CORE_TYPE_DEPLOY)
            m_pTimeLog->Reset(pForm->m_tAAR, 0);
        // Rebuilt from the base radius as it is now, so a base that changed during deployment is
        // followed. A radius of 150 on a base of 100 was recorded as 1.5; if the base is 120 by
        // now, the form gets 180. The cast drops any fraction, and a recorded factor of 0 gives a
        // radius of 0.
        pForm->m_nEngageRadius =
            static_cast<int>(static_cast<float>(pForm->m_nBaseEngageRadius) * setting.fEngageFactor);
        pForm->m_bAutoTarget = setting.bSecond;
    }
}

// For each form, first its own passive abilities are cast and then those of its hero, if it has
// one. Active spells are left out in both cases.
void CCore::CastPassiveSpells()
{
    for (CPlayer* pPlayer : m_aPlayers)
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            if (!pForm)
                continue;
            // A form pays a cast with a charge of the ability, and its last charge takes the
            // ability out of the map: the IDs are read before any is cast.
            std::vector<unsigned int> aSpellIds;
            for (const auto& entry : pForm->m_Abilities)
                aSpellIds.push_back(static_cast<unsigned int>(entry.first));
            // The caster is passed as a bare pointer, so the last argument has to tell what it
            // points to: true here for a form, false below for a hero.
            for (const unsigned int nSpellId : aSpellIds)
                if (HasPassivePrototype(nSpellId))
                    CastInto(*pForm, pForm, nSpellId, true);
            CHero* pHero = pForm->GetHero();
            if (!pHero)
                continue;
            for (int i = 0; i < pHero->GetAbilityCount(); ++i)
            {
                const CAbility& ability = pHero->GetAbility(i);
                const unsigned int nSpellId = ability.GetCurrentSpellId();
                // A switched-off ability is skipped, and so is one whose current spell is active
                // or has no prototype.
                if (!ability.IsEnabled() || !HasPassivePrototype(nSpellId))
                    continue;
                // Only the receiving store differs. Spell 33 goes into the player's store with the
                // hero as its caster, so several heroes of one side may each add a spell there.
                switch (PassiveHolderOf(nSpellId))
                {
                case EPassiveHolder::Form:
                    CastInto(*pForm, pHero, nSpellId, false);
                    break;
                case EPassiveHolder::Player:
                    CastInto(*pPlayer, pHero, nSpellId, false);
                    break;
                case EPassiveHolder::Hero:
                    CastInto(*pHero, pHero, nSpellId, false);
                    break;
                }
            }
        }
}

// Hands the tables to the sound manager one after the other. Without a manager nothing is loaded
// and m_bSoundsLoaded stays as it was.
void CCore::LoadBattleSounds()
{
    CQBSoundManager* pSound = SoundManager();
    if (!pSound)
        return;
    // A sound that fails to load is the manager's to report; the next one is loaded all the same.
    for (const SNumberedSound& sound : BATTLE_SOUNDS)
        pSound->PreloadSound(sound.pszPath, sound.nId, sound.bSeveral);
    for (const STroopSound& sound : TROOP_SOUNDS)
        pSound->LoadFormSound(false, sound.nKind, sound.nAction, sound.nSize, sound.nVariant, sound.pszPath);
    for (const SVolleySound& sound : VOLLEY_SOUNDS)
        pSound->LoadEffectSound(false, sound.nKind, sound.nSize, 0, sound.pszPath);
    // Four kinds, two noises and three sizes make 24 calls, all with the same file.
    for (int nKind : {3, 2, 1, 0})
        for (int nNoise : {0, 1})
            for (int nSize = 1; nSize <= 3; ++nSize)
                pSound->LoadBattleNoise(false, nKind, nNoise, nSize, 0, BATTLE_NOISE);
    LoadInterfaceSounds();
    // Says that the loading has been gone through, not that each file was found: no result of a
    // single sound is looked at.
    m_bSoundsLoaded = true;
}

// Fetches the manager itself, so it does not depend on LoadBattleSounds having run before it.
void CCore::LoadInterfaceSounds()
{
    CQBSoundManager* pSound = SoundManager();
    if (!pSound)
        return;
    for (const SNumberedSound& sound : INTERFACE_SOUNDS)
    {
        // Built anew for each row, so the names do not pile up behind one another. The pointer
        // handed to PreloadSound is good only until the end of this pass, unlike the literals in
        // the other tables, which last as long as the program.
        CString sPath(INTERFACE_SOUND_FOLDER);
        sPath += sound.pszPath;
        pSound->PreloadSound(sPath.GetString(), sound.nId, sound.bSeveral);
    }
}
