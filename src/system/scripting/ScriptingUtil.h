#pragma once
// The scripts' library of questions about the battle and of orders. Questions read the forces
// and answer false, 0 or the zero vector for what is missing; orders build ordinary command
// items and queue them with the core, so that the owning player carries them out in the next
// frame, except CreateArmy, which executes its army's creation at once.
//
// Distances are measured on the ground: a form is within r of a point when its squared ground
// distance is below r x r. A form is active while it is neither dead nor routed; with
// controllableOnly only forms its owner may command count.

#include "platform/d3d9/Math.h"
#include "system/ai/battleai/SeregTest.h" // DistanceSq2D, the ground distance squared
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

class CArmy;
class CEnemyObject;
class CForm;
class CPlayer;
class CSLBuffer;

// Questions
bool IsFormActive(const CForm* pForm);
bool IsFormNearPoint(const CForm* pForm, const VECTOR& vPoint, float fRadius);
bool IsArmyNearPoint(const CArmy* pArmy, const VECTOR& vPoint, float fRadius);
bool IsArmyIdle(const CArmy* pArmy);
// The army's identifier with the player's level-0 AI; -1 without player, army or such an AI.
int GiveArmyToAI(CPlayer* pPlayer, CArmy* pArmy);
int CountDeadForms(const CPlayer* pPlayer);
// Living units over all units of forms first .. first + count - 1; 0 for a range the player
// does not have or forms without units.
float GetFormsLivingRatio(const CPlayer* pPlayer, int nFirst, int nCount);
VECTOR GetFormsCentre(const CPlayer* pPlayer, int nFirst, int nCount);
bool IsEnemyNearForm(const CPlayer* pOther, const CForm* pForm, float fRange, bool bControllableOnly,
                     bool bFightingOnly);
bool IsEnemyNearArmy(const CPlayer* pOther, const CArmy* pArmy, float fRange, bool bControllableOnly,
                     bool bFightingOnly);
bool IsPlayerNearPoint(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, bool bControllableOnly);
bool IsPlayerNearAnyPoint(const CPlayer* pPlayer, AArray<VECTOR> aPoints, float fRadius, bool bControllableOnly);
int CountUnitsNearPoint(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, bool bControllableOnly);
bool IsArmyFlag10Set(const CArmy* pArmy);
bool IsFormRangeFlag0Set(const CPlayer* pPlayer, int nFirst, int nCount);
bool AreAllFormsDead(const CPlayer* pPlayer, bool bControllableOnly);
int SumLivingUnits(AArray<CForm*> aForms);
bool IsFleeDirectionClear(const VECTOR& vCandidate, const VECTOR& vOrigin, AArray<VECTOR> aDirections);
// The net's map point the preferred one or else the nearest whose direction from the origin
// leads towards none of the players' forms; the zero vector when none does.
VECTOR FindFleePoint(const VECTOR& vOrigin, AArray<CPlayer*> aPlayers, int nPreferred);
// The other player's forms within the form's missile range, nearest first, without the
// campaign's main hero's form.
void CollectEnemiesInRange(CForm* pForm, CPlayer* pOther, AArray<CForm*>& aOut);

// Orders through the command queue
void FormMoveTo(CForm* pForm, const VECTOR& vPoint, bool bImmediate, bool bAttack);
void ArmyMoveTo(CArmy* pArmy, const VECTOR& vPoint, bool bImmediate, bool bAttack);
// The same as walking or running orders: the form or army goes there on its feet.
void OrderFormToPoint(CForm* pForm, const VECTOR& vPoint, bool bRunning, bool bAttack);
void OrderArmyToPoint(CArmy* pArmy, const VECTOR& vPoint, bool bRunning, bool bAttack);
void ArmyRearrange(CArmy* pArmy, const VECTOR& vPoint);
void FormHold(CForm* pForm);
void ArmyAttackArmy(CArmy* pArmy, CArmy* pTarget);
void FormAttackForm(CForm* pForm, CForm* pTarget);
void FormAttackObject(CForm* pForm, CEnemyObject* pObject);
void ArmyAttackForm(CArmy* pArmy, CForm* pTarget);

// A new army of the forms' player, made of the forms at once; null for no forms.
CArmy* CreateArmy(AArray<CForm*> aForms);
CArmy* CreateArmyFromForms(CPlayer* pPlayer, int nFirst, int nCount);

// The 2-D point lists of the scripts' saves: the count, then one block per point (8 bytes for
// x, y; 12 for x, y, z). A block of another size fails the load.
bool SerializePointArray(CSLBuffer& buffer, AArray<D3DXVECTOR2>& aPoints);
bool SerializeVectorArray(CSLBuffer& buffer, AArray<VECTOR>& aPoints);
