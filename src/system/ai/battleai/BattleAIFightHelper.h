#pragma once
// The stateless evaluations the whole battle AI shares: how strong a set of forms is against a
// kind of enemy, what kind of troops a set mostly is, which role one form plays in a fight, a
// form's fighting value, the narrow passages on a route, the text of a tactic mode, and the
// spell ratings of the AI's spell use. None of them keeps state or changes a form; a broken
// precondition throws SQBException.

#include "platform/mfc/String.h"
#include "system/battlenet/MovementVertex.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/gamedata/UnitTypes.h"

class C_Halo;
class CForm;
class CLevel0AI;
class CMagic;
class CVictoryLocationBase;

// The battle's net; null without a core.
C_Halo* BattleNet();
// The point of a victory location.
VECTOR PositionOf(const CVictoryLocationBase& location);

// The composition class of a set of forms, by the category of each form's representative unit.
enum EFormsComposition
{
    FORMS_COMPOSITION_CAVALRY = 0,
    FORMS_COMPOSITION_SPEARMEN = 1,
    FORMS_COMPOSITION_SHOOTERS = 2,
    FORMS_COMPOSITION_MIXED = 3,
};

// The part one form plays in a fight.
enum EFormFightRole
{
    FIGHT_ROLE_LIGHT_CAVALRY = 0,
    FIGHT_ROLE_HEAVY_CAVALRY = 1,
    FIGHT_ROLE_LIGHT_INFANTRY = 2,
    FIGHT_ROLE_HEAVY_INFANTRY = 3,
    FIGHT_ROLE_SPEARMEN = 4,
    FIGHT_ROLE_OTHER = 5,
    FIGHT_ROLE_COVERED_SHOOTERS = 6,
    FIGHT_ROLE_LONE_SHOOTERS = 7,
};

// 0 for a null, dead or routed form; otherwise the parts asked for: melee is the strength plus
// the kind-3 ranged strength, ranged the kind-1 ranged strength.
float GetFormFightValue(const CForm* pForm, bool bMelee, bool bRanged);
// True when the first form's full value (both parts) is the greater.
bool CompareFormFightValue(const CForm* pFirst, const CForm* pSecond);

// While one is open, each living form's two fight-value parts are worked out at its first
// reading and read back after: one AI step reads the same forms' values many times over, and
// within the step nothing changes a form's soldiers, hero, ranks or weapons, since the AI's
// orders wait in the core's queue. What the AI carries out at once calls Forget. A scope
// opened in the same stretch of the core's pass as the last one (the next computer player's
// step) goes on with its values. Else a first reading takes the parts kept from an earlier
// scope while every field the sums read is as it was then.
class CFightValueScope
{
public:
    CFightValueScope();
    ~CFightValueScope();
    CFightValueScope(const CFightValueScope&) = delete;
    CFightValueScope& operator=(const CFightValueScope&) = delete;
    // Drops the parts kept so far, if a scope is open.
    static void Forget();
};

float GetFormsStrength(const AArray<CForm*>& aForms, bool bMelee, bool bRanged, int nEnemyComposition);
float GetFormStrength(CForm* pForm, bool bMelee, bool bRanged, int nEnemyComposition);
int GetFormsComposition(const AArray<CForm*>& aForms);
int GetFormFightRole(CLevel0AI* pAI, CForm* pForm, CForm* pOpponent);

// The narrow-passage cells of the form route between the two points, in route order; the two
// widths go to the route search unchanged.
AArray<MovementVertex*> GetRouteBottlenecks(const VECTOR& vStart, const VECTOR& vEnd, float fWidth,
                                            float fNarrowWidth);

CString GetTacticModeName(int nMode);

// True when the form's formation record is of the type, or a re-form of the form to that type
// already waits in the core's queue: one step of the AI may choose a form's formation twice
// before its first order is carried out, and a second re-form would start the form's
// re-forming over again.
bool HasFormationOrIsOrdered(const CForm* pForm, FORMTYPE nFormation);

// The spell use's category and target ratings: every spell is category 7 and every candidate
// rates 0, so that the AI's filters keep no spell and its target choices take the first one.
int GetSpellAICategory(CLevel0AI* pAI, int nSpellId, bool bOutsideRangePhase);
float RateTargetCandidate(CLevel0AI* pAI, CMagic* pSpell, CForm* pCandidate);
float RateFormTargetCandidate(CLevel0AI* pAI, CMagic* pSpell, CForm* pCandidate, int nValue);
