#pragma once
// The shapes every mission's scripts share: the loader's set-up steps, the win script's verdicts,
// the objectives, groups of forms placed by a script, the hand-over of an army to the computer
// player, cut scenes and notices, game-clock counters, and the saving of a script's links and of
// fields added in later save versions. Mission scripts call these rather than repeat them.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"
#include "system/core/ScriptPresentation.h"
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

// Messages and notices
// A string-table text as the battle screen's message for the common show time.
void ShowMessage(int nText);
void QueueNotice(int nTitleText, int nBodyText, int nPicture);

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
// Entry 0 becomes open; nothing without one.
void OpenMainObjective();
CObjective* GetObjective(int nKind);
// The objective of the kind becomes open; nothing without one.
void OpenObjective(int nKind);

// The win script's verdicts. Each shows its text, logs the reason, closes the main objective
// (accomplished or failed) and sets the winner's flag: player 0 for a victory, 1 for a defeat.
void DeclareVictory(const char* pszReason);
void DeclareDefeat(const char* pszReason);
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
    VECTOR vStart;                                  // where the form stands, facing (0, 1)
    int nEngageRadius = -1;                         // -1 keeps the form's own
    int nSoldiers = 48;                             // before the machine level's factor
};
// A new form of the player as scripts place them: shown, not the player's to command, its
// soldiers (48 unless given) times the machine level's factor, formed up and holding at the
// start, facing (0, 1), under the name (none for an empty one), with the engage radius unless
// it is -1.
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
void SerializeForm(CSLBuffer& buffer, CForm*& pForm);
void SerializeArmy(CSLBuffer& buffer, CArmy*& pArmy);
void SerializeArmies(CSLBuffer& buffer, AArray<CArmy*>& aArmies);
void SerializePoints(CSLBuffer& buffer, AArray<D3DXVECTOR2>& aPoints);
void SerializeVectors(CSLBuffer& buffer, AArray<VECTOR>& aPoints);
// True when the stream carries a field introduced in the version: always when storing, else
// when the save being read is at least that version. A field read from no older save keeps
// its constructor's value.
bool HasField(const CSLBuffer& buffer, int nVersion);
} // namespace MissionScript
