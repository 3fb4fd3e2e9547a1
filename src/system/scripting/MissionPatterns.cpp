/*
 * Gives mission scripts one set of free functions over the game's global objects: the core, the
 * mission manager, the game shell and the script presentation. Nothing is remembered here between
 * calls; results live in those objects or in the variables the caller passes in, such as counter
 * numbers and army pointers. Lookups answer null when their global is absent, and the actions
 * built on them then do nothing, so scripts can chain them without testing first. The saving
 * helpers work in both directions, chosen by the buffer, and report failure by throwing.
 */
#include "system/scripting/MissionPatterns.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/campaign/MissionManager.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/ScriptDifficultyLevel.h"
#include "system/scripting/ScriptFactory.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstdarg>
#include <cstdio>

namespace MissionScript
{
namespace
{
constexpr UINT ARCHER_UNIT_CLASS = 2;
constexpr float MARKER_OFFSET_X = 100.0f;
constexpr float MARKER_OFFSET_Y = 500.0f;

void CloseMainObjective(int nState)
{
    if (CMissionObjective* pObjective = GetMainObjective())
        pObjective->SetState(nState);
}

// The intro's format has a single conversion, so its extra cut-scene argument is simply ignored by
// snprintf. Mission 3 with cut scene 2 gives "CameraScripts//m03_k_2.KSCF", 27 characters; a name
// beyond 63 would be cut off.
SCameraScriptRequest MakeRequest(const char* pszFormat, int nMission, int nCutScene)
{
    char szName[64];
    std::snprintf(szName, sizeof(szName), pszFormat, nMission, nCutScene);
    SCameraScriptRequest request;
    request.sFileName = szName;
    return request;
}
} // namespace

CPlayer* GetPlayer(int nIndex)
{
    return gpCore ? gpCore->GetPlayer(nIndex) : nullptr;
}

CForm* FindForm(int nPlayer, const char* pszName)
{
    CPlayer* pPlayer = GetPlayer(nPlayer);
    return pPlayer ? pPlayer->FindFormByName(pszName) : nullptr;
}

CVictoryLocationBase* GetVictoryLocation(int nIndex)
{
    return gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nIndex) : nullptr;
}

void SetWinner(int nPlayer)
{
    if (CPlayer* pPlayer = GetPlayer(nPlayer))
        pPlayer->SetWon(true);
}

// A player that does not exist counts as not having won, so the answer is false before the players
// are set up.
bool IsVerdictGiven()
{
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    return (pHuman && pHuman->HasWon()) || (pComputer && pComputer->HasWon());
}

CLevel0AI* GetLevel0AI(int nPlayer)
{
    CPlayer* pPlayer = GetPlayer(nPlayer);
    // Casting a null pointer gives null again, so a player without an AI gets the same answer as
    // one with another kind of AI.
    return pPlayer ? dynamic_cast<CLevel0AI*>(pPlayer->GetAI()) : nullptr;
}

DWORD GetGameTime()
{
    const CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    return pClock ? pClock->GetGameTime() : 0;
}

// Also proves that gpScriptPresentation is set, which is why the two battle countdown functions
// use that pointer with no test of their own once this is true.
bool IsBattleCoreCurrent()
{
    return gpScriptPresentation && gpCoreFrameServices &&
           gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE;
}

// The form must not be null. The morale is added, so a loss has to be passed as a negative number,
// like the default of -5000.
void MakeFormEscape(CForm* pForm, int nMorale)
{
    pForm->AddMorale(nMorale, true);
    pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
}

VECTOR FindEscapePoint(const VECTOR& vFrom, int nAwayFromPlayer)
{
    AArray<CPlayer*> aPlayers;
    // When the player is missing the list stays empty and the search still runs, with no forms to
    // flee from.
    if (CPlayer* pPlayer = GetPlayer(nAwayFromPlayer))
        aPlayers.Add(pPlayer);
    return FindFleePoint(vFrom, aPlayers, -1);
}

void ApplyToLevel0AIs(void (*pApply)(CLevel0AI& ai))
{
    // The core is tested in the loop condition, so without one the loop ends before its first
    // step. Players whose AI is of another kind, or who have none, are passed over.
    for (int i = 0; gpCore && i < gpCore->GetPlayerCount(); ++i)
        if (CLevel0AI* pAI = GetLevel0AI(i))
            pApply(*pAI);
}

bool IsArcherForm(const CForm* pForm)
{
    // One representative unit decides for the whole form; a form that has none does not count as
    // archers.
    const CUnit* pRepresentative = pForm ? pForm->GetRepresentativeUnit() : nullptr;
    return pRepresentative && pRepresentative->m_Properties.m_nFightKind == ARCHER_UNIT_CLASS;
}

// The location must not be null here, unlike in GetLocationPosition. A location at (1000, 2000)
// gets its marker at (1100, 2500).
D3DXVECTOR2 MarkerAt(const CVictoryLocationBase* pLocation)
{
    VECTOR vPosition;
    pLocation->GetPosition(vPosition);
    return D3DXVECTOR2(vPosition.x + MARKER_OFFSET_X, vPosition.y + MARKER_OFFSET_Y);
}

bool OwnsAllVictoryLocations(int nPlayer)
{
    const CPlayer* pPlayer = GetPlayer(nPlayer);
    if (!gpCore)
        return false;
    // A gap in the list or a missing player fails the test at once, since neither can show
    // ownership. Without locations the loop has nothing to refute and the answer is true.
    for (const CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
        if (!pLocation || !pPlayer || pLocation->GetOwner() != pPlayer)
            return false;
    return true;
}

void ShowMessage(int nText)
{
    ShowMessage(nText, MESSAGE_SOUND);
}

// The show time is read from the constants only once the core is known to exist.
void ShowMessage(int nText, int nSound)
{
    if (gpCore)
        gpCore->ShowMessage(nText, gpConstArray->GetInt(BATTLE_COMMON_MESSAGE_SHOW_TIME_IN_MILLISEC), nSound);
}

void QueueNotice(int nTitleText, int nBodyText, int nPicture)
{
    if (gpCore)
        gpCore->QueueNotice(nTitleText, nBodyText, nPicture);
}

void PlaySound(int nSound)
{
    if (CQBSoundManager* pSounds = gpGameShell ? gpGameShell->GetSoundManager() : nullptr)
        pSounds->PlaySound(nSound);
}

void PlaySoundAtGround(int nSound, float x, float y, bool bOnce, bool bPausable)
{
    CQBSoundManager* pSounds = gpGameShell ? gpGameShell->GetSoundManager() : nullptr;
    const C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pSounds)
        return;
    // Without a battle net there is no ground height to ask for, so the sound is placed at height
    // 0.
    const float z = pNet ? pNet->GetCellHeight(x, y) : 0.0f;
    const int nMin = gpConstArray->GetInt(SOUND_TEREPTARGY_CSILLAPODAS_MINIMALIS_TAVOLSAG);
    const int nMax = gpConstArray->GetInt(SOUND_TEREPTARGY_CSILLAPODAS_MAXIMALIS_TAVOLSAG);
    if (bOnce)
        pSounds->PlaySoundAtOnce(nSound, x, y, z, nMin, nMax, bPausable);
    else
        pSounds->PlaySoundAt(nSound, x, y, z, nMin, nMax, bPausable);
}

void AddScripts(std::initializer_list<int> aIds)
{
    if (!gpCore)
        return;
    for (int nId : aIds)
        gpCore->GetScriptingModule().AddScript(CreateScript(nId));
}

void AddDifficultyScript(std::initializer_list<int> aPlayers)
{
    if (!gpCore)
        return;
    // The players are entered before the script goes to the module, and no pointer to the script
    // is kept here afterwards. A player number without a player is passed on as null.
    auto* pScript = new CScriptDifficultyLevel();
    for (int nPlayer : aPlayers)
        pScript->AddPlayer(GetPlayer(nPlayer));
    gpCore->GetScriptingModule().AddScript(pScript);
}

void ReleaseCameraLeash()
{
    if (gpScriptPresentation)
        gpScriptPresentation->SetFormLeashDistance(-1.0f);
}

void SetWeather(unsigned int nPrecipitation, unsigned int nWind, unsigned int nTimeOfDay)
{
    if (!gpCore)
        return;
    gpCore->SetPrecipitation(nPrecipitation);
    gpCore->SetWind(nWind);
    gpCore->SetTimeOfDay(nTimeOfDay);
}

CMissionObjective* GetMainObjective()
{
    CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
    return pDesc && pDesc->GetObjectiveCount() > 0 ? pDesc->GetObjective(0) : nullptr;
}

// Both ends of the range are tested before the fetch: with 3 entries, 0 to 2 give an objective,
// while -1 and 3 give null.
CMissionObjective* GetMissionEntry(int nIndex)
{
    CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
    return pDesc && nIndex >= 0 && pDesc->GetObjectiveCount() > nIndex ? pDesc->GetObjective(nIndex) : nullptr;
}

void OpenMainObjective()
{
    if (CMissionObjective* pObjective = GetMainObjective())
        pObjective->SetState(CMissionObjective::STATE_OPEN);
}

CObjective* GetObjective(int nKind)
{
    return gpMissionManager ? gpMissionManager->FindOfferedMission(nKind) : nullptr;
}

void OpenObjective(int nKind)
{
    if (CObjective* pObjective = GetObjective(nKind))
        pObjective->SetState(CObjective::STATE_OPEN);
}

// No earlier verdict is looked for, so a second call shows the message and logs again; a script
// that runs on after its verdict can ask IsVerdictGiven first. Without a main objective the
// winner's flag is still set.
void DeclareVictory(const char* pszReason)
{
    if (gpCore)
        gpCore->ShowMessage(TEXT_TASK_ACCOMPLISHED, gpConstArray->GetInt(BATTLE_COMMON_MESSAGE_SHOW_TIME_IN_MILLISEC),
                            MESSAGE_SOUND);
    // The reason is passed as an argument and not as the format, so a percent sign in it is
    // printed as it stands.
    ScriptLog("%s", pszReason);
    CloseMainObjective(CMissionObjective::STATE_ACCOMPLISHED);
    SetWinner(HUMAN_PLAYER);
}

void DeclareDefeat(const char* pszReason)
{
    if (gpCore)
        gpCore->ShowMessage(TEXT_TASK_FAILED, gpConstArray->GetInt(BATTLE_COMMON_MESSAGE_SHOW_TIME_IN_MILLISEC),
                            MESSAGE_SOUND);
    ScriptLog("%s", pszReason);
    CloseMainObjective(CMissionObjective::STATE_FAILED);
    SetWinner(COMPUTER_PLAYER);
}

// The line is logged again on every call that finds no hero, so a script asking in each update
// repeats it.
bool HasMainHero()
{
    if (gpMissionManager && gpMissionManager->GetMainHero())
        return true;
    ScriptLog("Main hero not found, how is this possible?");
    return false;
}

bool CheckMainHeroDeath()
{
    const CHero* pHero = gpMissionManager ? gpMissionManager->GetMainHero() : nullptr;
    // A missing hero gives the same false as a living one; HasMainHero is the call that tells the
    // two apart.
    if (!pHero || pHero->IsAlive())
        return false;
    // The duration is -1 in place of the common show time. Unlike DeclareDefeat, this path leaves
    // the main objective's state as it was.
    if (gpCore)
        gpCore->ShowMessage(TEXT_MAIN_HERO_DEAD, -1, MESSAGE_SOUND);
    ScriptLog("Main hero is dead, AI has won");
    SetWinner(COMPUTER_PLAYER);
    return true;
}

bool CheckObjectiveCount()
{
    if (GetMainObjective())
        return true;
    ScriptLog("Objective count is less then 1");
    return false;
}

SCameraScriptRequest MakeIntroRequest(int nMission)
{
    return MakeRequest("CameraScripts//m%02d_1.KSCF", nMission, 0);
}

SCameraScriptRequest MakeCutSceneRequest(int nMission, int nCutScene)
{
    return MakeRequest("CameraScripts//m%02d_k_%d.KSCF", nMission, nCutScene);
}

void AddSubtitle(SCameraScriptRequest& request, DWORD nKey, int nText)
{
    request.mapSubtitles[nKey] = nText;
}

void PlayCameraScript(const SCameraScriptRequest& request)
{
    if (gpScriptPresentation)
        gpScriptPresentation->PlayCameraScript(request);
}

// The soldiers are added before the form is arranged, so that the formation has units to order.
// Hold, name and start position follow on the finished form. Null comes back, with no form
// created, when the player or the template is missing.
CForm* PlaceForm(CPlayer* pPlayer, const SPlacedForm& form, const char* pszName)
{
    if (!pPlayer || !form.pTemplate)
        return nullptr;
    // The cast drops the fraction: 48 soldiers at a factor of 1.3 make 62.4 and so 62. Without a
    // mission manager the factor is 1 and the count stays.
    const int nSoldiers = form.bScaled ? static_cast<int>(static_cast<float>(form.nSoldiers) *
                                                          (gpMissionManager ? gpMissionManager->GetMachineLevelScale() : 1.0f))
                                       : form.nSoldiers;
    CForm* pForm = pPlayer->CreateForm();
    pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
    pForm->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);
    pForm->AddUnits(nSoldiers, *form.pTemplate, nullptr, nullptr, form.pLeader);
    // Any negative radius, not just -1, leaves the form with the radius it was created with.
    if (form.nEngageRadius >= 0)
        pForm->SetEngageRadius(form.nEngageRadius);
    pForm->Rearrange(form.nFormation, true);
    if (form.bHold)
        pForm->SetHold(true);
    if (pszName && *pszName)
        pForm->SetScriptName(pszName);
    pForm->SetInitialPosition(SPositionDir(form.vStart.x, form.vStart.y, form.vStart.z, form.vFacing.x,
                                           form.vFacing.y, form.vFacing.z));
    if (form.pszBanner)
        pForm->SetName(form.pszBanner);
    return pForm;
}

void RebuildFormFlags()
{
    if (gpScriptPresentation)
        gpScriptPresentation->RebuildFormFlags();
}

// Soldier count, facing, formation and hold are taken from each entry, so the defaults of
// SPlacedForm apply only where the caller left them alone.
CArmy* PlaceFormGroup(CPlayer* pPlayer, const AArray<SPlacedForm>& aForms, const char* pszNameFormat)
{
    if (!pPlayer)
        return nullptr;
    AArray<CForm*> aPlaced;
    for (int i = 0; i < aForms.GetCount(); ++i)
    {
        char szName[128];
        // The format must take exactly one int. "Patrol_%d" names the forms Patrol_0, Patrol_1 and
        // so on. The number is the entry's index, so an entry without a template leaves a gap in
        // the names and the later ones keep theirs.
        std::snprintf(szName, sizeof(szName), pszNameFormat, i);
        if (CForm* pForm = PlaceForm(pPlayer, aForms[i], szName))
            aPlaced.Add(pForm);
    }
    // Done once after the loop, when all the forms exist, and not for each form.
    RebuildFormFlags();
    return CreateArmy(aPlaced);
}

// The pointer is cleared whatever the outcome, so the returned identifier is the caller's only
// sign of whether the AI took the army. From then on the script must not count on reaching the
// army through this variable.
int HandArmyToAI(CArmy*& pArmy)
{
    const int nId = GiveArmyToAI(GetPlayer(COMPUTER_PLAYER), pArmy);
    pArmy = nullptr;
    return nId;
}

int HandArmyToAI(CArmyLink& army)
{
    // The link is copied to a plain pointer, which the other overload sets to null; writing it
    // back afterwards is what clears the link.
    CArmy* pArmy = army;
    const int nId = HandArmyToAI(pArmy);
    army = pArmy;
    return nId;
}

DWORD StartCounter()
{
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    if (!pClock)
        return NO_COUNTER;
    const DWORD nCounter = pClock->GetNewID();
    // The number is handed out only when the clock accepted the counter, so any value other than
    // NO_COUNTER was registered when it was returned.
    return pClock->Add(nCounter) ? nCounter : NO_COUNTER;
}

// For a counter made by StartCountdownCounter the value filled in is the time left, not the time
// passed; IsCountdownExpired relies on that.
bool QueryCounter(DWORD nCounter, DWORD& nElapsed)
{
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    return nCounter != NO_COUNTER && pClock && pClock->QueryRunTime(nCounter, nElapsed);
}

// The variable is reset even when there is no clock, so a second call finds NO_COUNTER and leaves
// the clock alone.
void RemoveCounter(DWORD& nCounter)
{
    if (nCounter != NO_COUNTER && gpCore && gpCore->GetTimeLog())
        gpCore->GetTimeLog()->Remove(nCounter);
    nCounter = NO_COUNTER;
}

// The buffer's mode picks the direction, so a script's one Serialize serves saving and loading,
// and its fields must keep the same order in both. A failure throws the source line as an int, so
// a handler has to catch an int.
void SerializeBool(CSLBuffer& buffer, bool& bValue)
{
    if (!(buffer.IsStoring() ? buffer.PutBool(bValue) : buffer.GetBool(bValue)))
        throw __LINE__;
}

void SerializeInt(CSLBuffer& buffer, int& nValue)
{
    if (!(buffer.IsStoring() ? buffer.PutInt(nValue) : buffer.GetInt(nValue)))
        throw __LINE__;
}

void SerializeULong(CSLBuffer& buffer, DWORD& nValue)
{
    // The buffer works on a ULONG, so the value goes through a local of that type. When storing,
    // the write-back at the end puts the same value in place again.
    ULONG nStored = nValue;
    if (!(buffer.IsStoring() ? buffer.PutULong(nStored) : buffer.GetULong(nStored)))
        throw __LINE__;
    nValue = static_cast<DWORD>(nStored);
}

void SerializeFloat(CSLBuffer& buffer, float& fValue)
{
    if (!(buffer.IsStoring() ? buffer.PutFloat(fValue) : buffer.GetFloat(fValue)))
        throw __LINE__;
}

void SerializeVector(CSLBuffer& buffer, VECTOR& vPoint)
{
    // The point is written as raw memory, so a change in the size of VECTOR would shift every
    // field behind it in a save; this stops the build instead.
    static_assert(sizeof(VECTOR) == 12, "a point is stored as three floats");
    if (!(buffer.IsStoring() ? buffer.PutBlock(&vPoint, sizeof(VECTOR)) : buffer.GetBlock(&vPoint, sizeof(VECTOR))))
        throw __LINE__;
}

namespace
{
// A record that names a form or an army this battle does not have is a forged or foreign save:
// the script would go on with a null where it had one.
bool NamesSomething(const SFormPlayerIndex& index)
{
    // A negative index is how a null form is recorded.
    return index.m_nForm >= 0;
}

bool NamesSomething(const SArmyPlayerIndex& index)
{
    return index.m_nArmy >= 0;
}

// Null is a valid answer for a record that names nothing. Only an index of 0 or more that leads to
// no form throws. The core must exist when such a record is resolved.
CForm* FormOrThrow(const SFormPlayerIndex& index)
{
    CForm* pForm = NamesSomething(index) ? gpCore->FindFormByIndex(index) : nullptr;
    if (NamesSomething(index) && !pForm)
        throw __LINE__;
    return pForm;
}

CArmy* ArmyOrThrow(const SArmyPlayerIndex& index)
{
    // The player number is held against the player count before the lookup; one past the end skips
    // the lookup, yields null and then throws below.
    CArmy* pArmy = NamesSomething(index) && index.m_nPlayer < gpCore->GetPlayerCount()
                       ? gpCore->GetArmyByIndex(index)
                       : nullptr;
    if (NamesSomething(index) && !pArmy)
        throw __LINE__;
    return pArmy;
}
} // namespace

void SerializeForms(CSLBuffer& buffer, AArray<CForm*>& aForms)
{
    AArray<SFormPlayerIndex> aIndexes = MakeFormPlayerIndexArray(aForms);
    if (buffer.IsStoring())
    {
        aIndexes.Serialize(buffer);
        return;
    }
    if (!aIndexes.Load(buffer))
        throw __LINE__;
    aForms.RemoveAll();
    // A record that names no form is added as null, so the entries keep their number and order
    // across a save.
    for (const SFormPlayerIndex& index : aIndexes)
        aForms.Add(FormOrThrow(index));
}

void SerializeForm(CSLBuffer& buffer, CForm*& pForm)
{
    // When loading, the record built from the current pointer is merely overwritten by the one
    // read.
    SFormPlayerIndex index = MakeFormPlayerIndex(pForm);
    index.Serialize(buffer);
    if (!buffer.IsStoring())
        pForm = FormOrThrow(index);
}

void SerializeForm(CSLBuffer& buffer, CFormLink& form)
{
    CForm* pForm = form;
    SerializeForm(buffer, pForm);
    form = pForm;
}

void SerializeArmy(CSLBuffer& buffer, CArmy*& pArmy)
{
    SArmyPlayerIndex index = MakeArmyPlayerIndex(pArmy);
    index.Serialize(buffer);
    if (!buffer.IsStoring())
        pArmy = ArmyOrThrow(index);
}

void SerializeArmy(CSLBuffer& buffer, CArmyLink& army)
{
    CArmy* pArmy = army;
    SerializeArmy(buffer, pArmy);
    army = pArmy;
}

void SerializeArmies(CSLBuffer& buffer, AArray<CArmy*>& aArmies)
{
    AArray<SArmyPlayerIndex> aIndexes = MakeArmyPlayerIndexArray(aArmies);
    aIndexes.Serialize(buffer);
    if (buffer.IsStoring())
        return;
    aArmies.RemoveAll();
    for (const SArmyPlayerIndex& index : aIndexes)
        aArmies.Add(ArmyOrThrow(index));
}

void SerializeArmies(CSLBuffer& buffer, AArray<CArmyLink>& aArmies)
{
    AArray<CArmy*> aPointers;
    // The links go through plain pointers so that the other overload does the work. The list is
    // then rebuilt in both directions; after storing it holds links to the same armies as before.
    for (const CArmyLink& army : aArmies)
        aPointers.Add(army);
    SerializeArmies(buffer, aPointers);
    aArmies.RemoveAll();
    for (CArmy* pArmy : aPointers)
        aArmies.Add(CArmyLink(pArmy));
}

void SerializePoints(CSLBuffer& buffer, AArray<D3DXVECTOR2>& aPoints)
{
    if (!SerializePointArray(buffer, aPoints))
        throw __LINE__;
}

void SerializeVectors(CSLBuffer& buffer, AArray<VECTOR>& aPoints)
{
    if (!SerializeVectorArray(buffer, aPoints))
        throw __LINE__;
}

// A caller reads the field only when this is true; reading one that the save lacks would take the
// bytes of the next field. With a field of version 5, a save of version 4 gives false and one of
// version 5 or 6 gives true. Loading without a core gives false.
bool HasField(const CSLBuffer& buffer, int nVersion)
{
    return buffer.IsStoring() || (gpCore && gpCore->GetSaveVersion() >= nVersion);
}

// The text is shown as it stands; only ConsolePrintf treats percent signs as conversions.
void AddConsoleMessage(const char* pszText)
{
    if (gpScriptPresentation)
        gpScriptPresentation->AddConsoleMessage(CString(pszText));
}

void ConsolePrintf(const char* pszFormat, ...)
{
    CString sLine;
    va_list args;
    va_start(args, pszFormat);
    sLine.FormatV(pszFormat, args);
    va_end(args);
    if (gpScriptPresentation)
        gpScriptPresentation->AddConsoleMessage(sLine);
}

void StartBattleCountdown(DWORD nDurationMs, int nLabelText, bool bRestart)
{
    if (IsBattleCoreCurrent())
        gpScriptPresentation->StartCountdown(nDurationMs, nLabelText, bRestart);
}

void StopBattleCountdown()
{
    if (IsBattleCoreCurrent())
        gpScriptPresentation->StopCountdown();
}

// The clock numbers these from the same source as count-up counters, so QueryCounter and
// RemoveCounter take either kind.
DWORD StartCountdownCounter(DWORD nStartMs)
{
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    if (!pClock)
        return NO_COUNTER;
    const DWORD nCounter = pClock->GetNewID();
    return pClock->AddCountdown(nCounter, nStartMs) ? nCounter : NO_COUNTER;
}

bool IsCountdownExpired(DWORD nCounter)
{
    // A counter that is not held or that the clock does not know makes the query fail, so it
    // counts as not expired even though the time left starts at 0 here.
    DWORD nLeft = 0;
    return QueryCounter(nCounter, nLeft) && nLeft == 0;
}

// The counter keeps its number, so copies of it held elsewhere stay valid; with NO_COUNTER nothing
// happens.
void RestartCountdown(DWORD nCounter, DWORD nStartMs)
{
    if (nCounter != NO_COUNTER && gpCore && gpCore->GetTimeLog())
        gpCore->GetTimeLog()->Reset(nCounter, nStartMs);
}

CForm* GetFormAt(int nPlayer, int nIndex)
{
    CPlayer* pPlayer = GetPlayer(nPlayer);
    return pPlayer ? pPlayer->GetForm(nIndex) : nullptr;
}

// Not the opposite of IsFormDeadOrMissing: for a routed form that still has soldiers both answer
// false.
bool IsFormAlive(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

bool IsFormDeadOrMissing(const CForm* pForm)
{
    return !pForm || pForm->IsDead();
}

void SetMainObjectivePoints(const AArray<D3DXVECTOR2>& aPoints)
{
    if (CMissionObjective* pObjective = GetMainObjective())
        pObjective->SetWorldPoints(aPoints);
}

// Markers lie in the plane, so the point's height is dropped.
void SetObjectivePoint(CObjective* pObjective, const VECTOR& vPoint)
{
    if (!pObjective)
        return;
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(vPoint.x, vPoint.y));
    pObjective->SetMarkers(aPoints);
}

void ClearObjectivePoints(CObjective* pObjective)
{
    if (pObjective)
        pObjective->SetMarkers(AArray<D3DXVECTOR2>());
}

AArray<D3DXVECTOR2> GetVictoryLocationPoints(float fOffsetX, float fOffsetY)
{
    AArray<D3DXVECTOR2> aPoints;
    // The end of the list is found by the first index that gives null, so no count is needed;
    // without a core that is index 0 and the result is empty.
    for (int i = 0; GetVictoryLocation(i); ++i)
    {
        const VECTOR vPosition = GetLocationPosition(GetVictoryLocation(i));
        aPoints.Add(D3DXVECTOR2(vPosition.x + fOffsetX, vPosition.y + fOffsetY));
    }
    return aPoints;
}

VECTOR GetLocationPosition(const CVictoryLocationBase* pLocation)
{
    // For a null location the caller gets the vector just as its default constructor leaves it.
    VECTOR vPosition;
    if (pLocation)
        pLocation->GetPosition(vPosition);
    return vPosition;
}
} // namespace MissionScript
