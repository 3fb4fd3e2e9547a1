#pragma once
// The shapes every mission's scripts share: the loader's set-up steps, the win script's verdicts,
// the objectives, groups of forms placed by a script, the hand-over of an army to the computer
// player, cut scenes and notices, game-clock counters, and the saving of a script's links and of
// fields added in later save versions. Mission scripts call these rather than repeat them.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"
#include "system/core/ScriptPresentation.h"
#include "system/forces/players/ArmyLink.h"
#include "system/forces/players/FormLink.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

#include <initializer_list>
#include <utility>

class CArmy;
class CEgysegtulajdonsag;
class CForm;
class CLevel0AI;
class CMissionObjective;
class CObjective;
class CPlayer;
class CSLBuffer;
class CVictoryLocationBase;

namespace MissionScript
{
// Players by their place in the core's list: 0 the human, 1 the computer, then scripted sides.
constexpr int HUMAN_PLAYER = 0;
constexpr int COMPUTER_PLAYER = 1;
// The sound of every mission message.
constexpr int MESSAGE_SOUND = 53;
// The win script's texts: a main task accomplished, not accomplished, the main hero fallen.
constexpr int TEXT_TASK_ACCOMPLISHED = 2544;
constexpr int TEXT_TASK_FAILED = 2545;
constexpr int TEXT_MAIN_HERO_DEAD = 2546;
// The picture of a notice that new allies have joined.
constexpr int NOTICE_ALLY_JOINED = 16;
// A counter identifier while no counter is held.
constexpr DWORD NO_COUNTER = static_cast<DWORD>(-1);

CPlayer* GetPlayer(int nIndex);
// The player's form of that name; null when either is missing.
CForm* FindForm(int nPlayer, const char* pszName);
// The core's victory location of that index; null outside its list.
CVictoryLocationBase* GetVictoryLocation(int nIndex);
// The player's winner flag, which the core's victory check acts on.
void SetWinner(int nPlayer);
// True once the human or the computer has its winner flag: a win script that runs on after its
// verdict gives no other.
bool IsVerdictGiven();
// The player's AI when it is a level-0 AI; null otherwise.
CLevel0AI* GetLevel0AI(int nPlayer);
// The settings for every player whose AI is a level-0 AI.
void ApplyToLevel0AIs(void (*pApply)(CLevel0AI& ai));
// A form of shooters: its units' class is 2.
bool IsArcherForm(const CForm* pForm);
// The victory location's position plus (100, 500), where the objective markers stand.
D3DXVECTOR2 MarkerAt(const CVictoryLocationBase* pLocation);
// True when the player owns every victory location of the core's list (also for none).
bool OwnsAllVictoryLocations(int nPlayer);

// The game clock's milliseconds; 0 without a clock.
DWORD GetGameTime();
// The render core of the battle is the current one.
bool IsBattleCoreCurrent();
// The form breaks under the morale loss and is no longer shown: it has left the field.
void MakeFormEscape(CForm* pForm, int nMorale = -5000);
// Away from the player's forms, from the point; the zero vector when no place is found.
VECTOR FindEscapePoint(const VECTOR& vFrom, int nAwayFromPlayer);

// Messages and notices
// A string-table text as the battle screen's message for the common show time, with the
// message sound or another.
void ShowMessage(int nText);
void ShowMessage(int nText, int nSound);
void QueueNotice(int nTitleText, int nBodyText, int nPicture);
// Sounds: a fixed sound, and one at a ground point (at the net's height there) heard within the
// distances of ground sounds; once plays it through without keeping it, the flag lets a pause
// stop it.
void PlaySound(int nSound);
void PlaySoundAtGround(int nSound, float x, float y, bool bOnce, bool bPausable);

// The loader's steps
// Each script by its number, made and added to the core's module in the order given.
void AddScripts(std::initializer_list<int> aIds);
// The difficulty script for the players, added to the module.
void AddDifficultyScript(std::initializer_list<int> aPlayers);
// The camera is let go of the player's forms.
void ReleaseCameraLeash();
void SetWeather(unsigned int nPrecipitation, unsigned int nWind, unsigned int nTimeOfDay);

// The main objective and the side objectives
// Entry 0 of the current mission's description; null when there is none.
CMissionObjective* GetMainObjective();
// Entry n of the current mission's description; null when there is none.
CMissionObjective* GetMissionEntry(int nIndex);
// Entry 0 becomes open; nothing without one.
void OpenMainObjective();
CObjective* GetObjective(int nKind);
// The objective of the kind becomes open; nothing without one.
void OpenObjective(int nKind);

// The win script's verdicts. Each shows its text, logs the reason, closes the main objective
// (accomplished or failed) and sets the winner's flag: player 0 for a victory, 1 for a defeat.
void DeclareVictory(const char* pszReason);
void DeclareDefeat(const char* pszReason);
// "Main hero not found, how is this possible?" is logged and false answered when the campaign
// has no main hero: a win script stops its update there.
bool HasMainHero();
// With the campaign's main hero dead: the message until replaced, its log line and player 1's
// flag; true then. False while the hero lives or when there is none.
bool CheckMainHeroDeath();
// "Objective count is less then 1" is logged and false answered when the mission has no
// description or it has no objective.
bool CheckObjectiveCount();

// Cut scenes: the intro is "CameraScripts//m<mission>_1.KSCF", the cut scenes
// "CameraScripts//m<mission>_k_<n>.KSCF", counted from 1.
SCameraScriptRequest MakeIntroRequest(int nMission);
SCameraScriptRequest MakeCutSceneRequest(int nMission, int nCutScene);
void AddSubtitle(SCameraScriptRequest& request, DWORD nKey, int nText);
void PlayCameraScript(const SCameraScriptRequest& request);

// A group of forms placed by a script
struct SPlacedForm
{
    const CEgysegtulajdonsag* pTemplate = nullptr; // the soldiers' unit template
    VECTOR vStart;                                  // where the form stands
    int nEngageRadius = -1;                         // -1 keeps the form's own
    int nSoldiers = 48;                             // before the machine level's factor
    int nFormation = 0;                             // the formation type, a block by default
    bool bHold = true;
    VECTOR vFacing{0.0f, 1.0f, 0.0f};
    const CEgysegtulajdonsag* pLeader = nullptr; // the template of its hero unit, if any
    const char* pszBanner = nullptr;              // the banner name, if any
    bool bScaled = true;                          // false keeps the count as it is
};
// A new form of the player as scripts place them: shown, not the player's to command, its
// soldiers (unless unscaled) times the machine level's factor (one of them the leader when it
// has one), formed up and, unless told otherwise, holding at the start, under the name (none
// for an empty one), with the engage radius unless it is -1.
CForm* PlaceForm(CPlayer* pPlayer, const SPlacedForm& form, const char* pszName);
// The battle core rebuilds its banners, after scripts have made forms.
void RebuildFormFlags();
// For each entry a new form of the player: shown, not the player's to command, 48 soldiers
// times the machine level's factor, formed up and holding, named by the format text and the
// entry's index; then the banners are rebuilt and one army is made of the forms. Null when no
// form could be made.
CArmy* PlaceFormGroup(CPlayer* pPlayer, const AArray<SPlacedForm>& aForms, const char* pszNameFormat);
// The army goes to the computer player's AI; the pointer is forgotten. The AI's identifier of
// the army, or -1.
int HandArmyToAI(CArmy*& pArmy);
int HandArmyToAI(CArmyLink& army);

// Game-clock counters
// A fresh count-up counter; NO_COUNTER without a clock.
DWORD StartCounter();
// The counter's elapsed game ms; false while it is not held or the clock lacks it.
bool QueryCounter(DWORD nCounter, DWORD& nElapsed);
// Removes the counter from the clock and forgets it.
void RemoveCounter(DWORD& nCounter);

// Saving a script's fields; each throws on a stream failure.
void SerializeBool(CSLBuffer& buffer, bool& bValue);
void SerializeInt(CSLBuffer& buffer, int& nValue);
void SerializeULong(CSLBuffer& buffer, DWORD& nValue);
void SerializeFloat(CSLBuffer& buffer, float& fValue);
// A point as a 12-byte block.
void SerializeVector(CSLBuffer& buffer, VECTOR& vPoint);
// A record naming a form or an army the battle does not have fails the load.
void SerializeForm(CSLBuffer& buffer, CForm*& pForm);
void SerializeForm(CSLBuffer& buffer, CFormLink& form);
// A count as a signed 32-bit value, then each form's index record.
void SerializeForms(CSLBuffer& buffer, AArray<CForm*>& aForms);
void SerializeArmy(CSLBuffer& buffer, CArmy*& pArmy);
void SerializeArmy(CSLBuffer& buffer, CArmyLink& army);
void SerializeArmies(CSLBuffer& buffer, AArray<CArmy*>& aArmies);
void SerializeArmies(CSLBuffer& buffer, AArray<CArmyLink>& aArmies);
void SerializePoints(CSLBuffer& buffer, AArray<D3DXVECTOR2>& aPoints);
void SerializeVectors(CSLBuffer& buffer, AArray<VECTOR>& aPoints);
// True when the stream carries a field introduced in the version: always when storing, else
// when the save being read is at least that version. A field read from no older save keeps
// its constructor's value.
bool HasField(const CSLBuffer& buffer, int nVersion);

// The message list, the battle core's countdown window and the game clock
void AddConsoleMessage(const char* pszText);
void ConsolePrintf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void StartBattleCountdown(DWORD nDurationMs, int nLabelText, bool bRestart);
void StopBattleCountdown();
// A fresh counter counting the time down from the start; NO_COUNTER without a clock.
DWORD StartCountdownCounter(DWORD nStartMs);
// True when the countdown is held and has reached 0.
bool IsCountdownExpired(DWORD nCounter);
void RestartCountdown(DWORD nCounter, DWORD nStartMs);

// Forms by index
// The player's form of that index; null when either is missing.
CForm* GetFormAt(int nPlayer, int nIndex);
// Living soldiers and not routed.
bool IsFormAlive(const CForm* pForm);
// A form beyond its player's list counts as dead.
bool IsFormDeadOrMissing(const CForm* pForm);
// Markers
void SetMainObjectivePoints(const AArray<D3DXVECTOR2>& aPoints);
// The objective's one point at the place; nothing without an objective.
void SetObjectivePoint(CObjective* pObjective, const VECTOR& vPoint);
void ClearObjectivePoints(CObjective* pObjective);
// Every victory location's position plus the offset, in list order.
AArray<D3DXVECTOR2> GetVictoryLocationPoints(float fOffsetX, float fOffsetY);
VECTOR GetLocationPosition(const CVictoryLocationBase* pLocation);
} // namespace MissionScript
