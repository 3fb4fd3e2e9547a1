// The spell step that ends every fight update: the fight's heroes cast at most one spell, the
// first that one of the steps below finds worth it, from the most urgent (an enemy on the
// shooters) to the least (support for heroes in melee).

#include "system/ai/battleai/BattleAIFight.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/spells/Magic.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// The numbers are passed as plain integers to FilterSpellsForTarget, so changing one changes which
// spells a step gets back.
enum ESpellCategory
{
    SPELL_HEAL = 0,
    SPELL_PROTECT = 1,
    SPELL_STRENGTHEN = 2,
    SPELL_HARM_FORM = 3,
    SPELL_HARM_AREA = 4,
    SPELL_SELF = 5,
    SPELL_SHOOTER = 6,
};
// Limits that a spell's effectiveness must exceed; a value equal to the limit is not cast. An
// enemy on the shooters needs 5000, half of what the same kind of spell needs against other enemy
// forms.
constexpr float SHOOTER_THREAT_LIMIT = 5000.0f;
constexpr float AREA_LIMIT = 30000.0f;
constexpr float FORM_LIMIT = 10000.0f;
constexpr float SELF_LIMIT = 15000.0f;
constexpr int FORM_STATE_FIGHTING = CForm::STATE_FIGHTING;

using SpellList = AArray<SSpellCastingData>;

// Relies on the order of SSpellCastingData to bring the best spell to the front, and looks at that
// entry alone. True means that a spell was cast and the update's spell is used up.
bool CastBest(CBattleAIFightCommander& commander, SpellList& aKept, float fLimit)
{
    std::stable_sort(aKept.begin(), aKept.end());
    if (aKept.GetCount() == 0 || !aKept[0].pTarget || aKept[0].fEffectiveness <= fLimit)
        return false;
    commander.CastSpell(aKept[0].pSpell, aKept[0].pHero, aKept[0].pTarget, aKept[0].fEffectiveness);
    return true;
}

// The first kept spell of the categories, in order, cast on the form unless it is already
// active there.
bool CastFirstOnForm(CBattleAIFightCommander& commander, const SpellList& aData, bool bFlag, CForm* pForm,
                     std::initializer_list<int> categories)
{
    for (int nCategory : categories)
    {
        const SpellList aKept = commander.FilterSpellsForTarget(aData, nCategory, bFlag, pForm);
        // If the first spell kept is already active on the form, the next category is tried, not
        // the next spell of the same one.
        if (aKept.GetCount() == 0 || commander.IsSpellActiveOn(aKept[0].pSpell->GetId(), pForm))
            continue;
        commander.CastSpell(aKept[0].pSpell, aKept[0].pHero, pForm, aKept[0].fEffectiveness);
        return true;
    }
    return false;
}

// Goes through the enemies in their list order and casts on the first one worth it, which need not
// be the one with the highest value of all.
bool CastOnShooterThreats(CBattleAIFight& fight, CBattleAIFightCommander& commander, const SpellList& aData,
                          bool bFlag)
{
    for (CForm* pEnemy : fight.GetEnemyForms())
    {
        if (!fight.IsThreateningShooters(pEnemy))
            continue;
        SpellList aKept = commander.FilterSpellsForTarget(aData, SPELL_HARM_FORM, bFlag, pEnemy);
        AArray<CForm*> aTarget;
        // A list with this single enemy makes the rating hold for it alone, so the spell cannot be
        // drawn to a better target elsewhere.
        aTarget.Add(pEnemy);
        for (SSpellCastingData& data : aKept)
            commander.PickBestSpellTarget(data, aTarget);
        if (CastBest(commander, aKept, SHOOTER_THREAT_LIMIT))
            return true;
    }
    return false;
}

bool CastOnForms(CBattleAIFightCommander& commander, const SpellList& aData, bool bFlag,
                 const AArray<CForm*>& aForms, std::initializer_list<int> categories)
{
    // The form comes before the category: the first form has all its categories tried before the
    // second form is looked at.
    for (CForm* pForm : aForms)
        if (CastFirstOnForm(commander, aData, bFlag, pForm, categories))
            return true;
    return false;
}

// The spells are filtered without a target, then each is given its own best target among the
// enemies in range of its hero, and the best of these pairs is cast if it exceeds the limit.
bool CastOnEnemiesInRange(CBattleAIFightCommander& commander, const SpellList& aData, bool bFlag, int nCategory,
                          bool bFormTarget, float fLimit)
{
    SpellList aKept = commander.FilterSpellsForTarget(aData, nCategory, bFlag, nullptr);
    for (SSpellCastingData& data : aKept)
    {
        // The range is measured from the hero's form, or from the hero itself when it belongs to
        // no form.
        const CForm* pOwn = data.pHero->GetForm();
        AArray<CForm*> aCandidates;
        commander.GetEnemyFormsInSpellRange(pOwn ? pOwn->GetPosition() : data.pHero->GetPosition(), data.pSpell,
                                            aCandidates);
        if (bFormTarget)
            commander.PickBestSpellTarget(data, aCandidates);
        else
            commander.PickBestCandidate(data, aCandidates);
    }
    return CastBest(commander, aKept, fLimit);
}

// Spells a hero casts on its own form, when the rating of that form says so.
bool CastOnOwnForms(CLevel0AI* pAI, CBattleAIFightCommander& commander, const SpellList& aData, bool bFlag)
{
    for (const SSpellCastingData& data : commander.FilterSpellsForTarget(aData, SPELL_SELF, bFlag, nullptr))
    {
        CForm* pOwn = data.pHero->GetForm();
        const float fRating = RateTargetCandidate(pAI, data.pSpell, pOwn);
        // Takes the first spell above the limit, not the highest rated one.
        if (pOwn && fRating > SELF_LIMIT)
        {
            commander.CastSpell(data.pSpell, data.pHero, pOwn, fRating);
            return true;
        }
    }
    return false;
}
} // namespace

// The steps are joined by ||, so the first that casts keeps the later ones from running. Their
// order is therefore the order of urgency, and moving one changes what the heroes spend their
// spell on.
void CBattleAIFight::UseSpells()
{
    if (!m_pAI->AreSpellsEnabled())
        return;
    CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
    const SpellList aData = commander.GetSpellCastingData(m_aAIForms);
    // Without a castable spell the target lists below would be collected for nothing.
    if (aData.GetCount() == 0)
        return;
    // True once the range phase is over; it goes unchanged into every filter call of this update.
    const bool bFlag = !m_bRangePhase;
    AArray<CForm*> aWounded;
    CollectWoundedHeroes(aWounded);
    AArray<CForm*> aShooters;
    CollectShootersWithGoodTargets(aShooters);
    AArray<CForm*> aInMelee;
    CollectHeroesInMelee(aInMelee);
    (void)(CastOnShooterThreats(*this, commander, aData, bFlag) ||
           CastOnForms(commander, aData, bFlag, aWounded, {SPELL_HEAL, SPELL_PROTECT, SPELL_STRENGTHEN}) ||
           CastOnEnemiesInRange(commander, aData, bFlag, SPELL_HARM_AREA, false, AREA_LIMIT) ||
           CastOnEnemiesInRange(commander, aData, bFlag, SPELL_HARM_FORM, true, FORM_LIMIT) ||
           CastOnOwnForms(m_pAI, commander, aData, bFlag) ||
           CastOnForms(commander, aData, bFlag, aShooters, {SPELL_SHOOTER}) ||
           CastOnForms(commander, aData, bFlag, aInMelee, {SPELL_STRENGTHEN, SPELL_PROTECT}));
}

void CBattleAIFight::CollectWoundedHeroes(AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
    for (CForm* pForm : m_aAIForms)
    {
        const CHero* pHero = pForm ? pForm->GetHero() : nullptr;
        // Wounded means below half of the base hit points. Doubling the current value avoids
        // rounding: with a base of 101, a hero at 50 counts (100 < 101), while 101 / 2 would round
        // to 50 and miss him.
        if (pHero && 2 * pHero->m_Properties.m_nHitPoints < pHero->m_BaseProperties.m_nHitPoints)
            aForms.Add(pForm);
    }
}

// The fighting state decides, so a hero who is still on the way to his enemy gets no melee support
// yet.
void CBattleAIFight::CollectHeroesInMelee(AArray<CForm*>& aForms) const
{
    aForms.RemoveAll();
    for (CForm* pForm : m_aAIForms)
        if (pForm && pForm->GetHero() && pForm->GetState() == FORM_STATE_FIGHTING)
            aForms.Add(pForm);
}
