// The commander's spell use: the spells each hero may cast now, the filters by category and
// target, the target ratings and the cast itself, queued as a player's cast command so that it
// runs through the same rules as any other.

#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/battleai/AIShuffle.h"
#include "system/ai/battleai/AISpellCategory.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/gamedata/UnitTexts.h"
#include "system/spells/Ability.h"
#include "system/spells/Magic.h"
#include "system/spells/SpellRegistry.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "system/spells/victory/VictoryLocationEvents.h"

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/BattleAIFightCommander";
// Every category; the filter then only tests the target.
constexpr int ANY_CATEGORY = 8;
// IsSelfSpell counts these two target types as castable on the hero's own form alone;
// FilterSpellsForTarget drops such spells for every other target.
constexpr int SELF_TARGET_A = 3;
constexpr int SELF_TARGET_B = 4;
// Target types run from 0 to this value inclusive; IsSelfSpell throws on anything outside.
constexpr int LAST_TARGET_TYPE = 9;

// The registered prototype of the ID; one the registry lacks throws.
CMagic* PrototypeOrThrow(unsigned int nSpellId, int nLine)
{
    // The line number comes from the caller, so the exception points at the lookup that failed and
    // not at this helper.
    const auto it = gMagicPrototypes.find(nSpellId);
    if (it == gMagicPrototypes.end() || !it->second)
        throw SQBException(SOURCE, nLine);
    return it->second.get();
}

// Squared so that it compares directly with DistanceSq2D without a root: a range of 20 gives 400.
float RangeSq(const CMagic& spell)
{
    const auto fRange = static_cast<float>(spell.GetRange());
    return fRange * fRange;
}

// Asks every victory location whose circle holds the form, edge included, whether a spell may be
// used there. Without a core, or outside all circles, the answer stays true.
bool IsSpellAllowedAt(CForm& form)
{
    if (!gpCore)
        return true;
    // All the locations asked get a pointer to this one flag, so where circles overlap a later
    // handler sees and can overwrite what an earlier one wrote.
    bool bAllowed = true;
    for (CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
    {
        if (!pLocation)
            continue;
        VECTOR vCentre;
        pLocation->GetPosition(vCentre);
        if (DistanceSq2D(form.GetPosition(), vCentre) <= pLocation->GetRadiusSquared())
            pLocation->OnLocationEvent(form.GetPlayer(), form.GetPosition(), LOCATION_EVENT_SPELL_ALLOWED, 0, 0,
                                       &bAllowed, nullptr);
    }
    return bAllowed;
}
} // namespace

// Returns spell IDs, not prototypes; GetSpellCastingData looks each one up again. A null hero
// throws, while a dead hero, a missing player or a running global cooldown gives an empty list.
AArray<UINT> CBattleAIFightCommander::GetCastableSpells(CHero* pHero) const
{
    if (!pHero)
        throw SQBException(SOURCE, __LINE__);
    AArray<UINT> aSpells;
    const DWORD dwNow = ai_save::CurrentGameTime();
    const CPlayer* pPlayer = m_pAI->GetPlayer();
    // The last cast is kept per player, so one hero's cast holds back all the heroes of that
    // player until the global cooldown has passed.
    if (!pHero->IsAlive() || !pPlayer ||
        dwNow - pPlayer->GetTimeOfLastSpellCast() < gpConstArray->GetUInt(SYSTEM_ACTIVE_SPELL_GLOBAL_COOLDOWN_TIME_MSEC))
        return aSpells;
    CForm* pForm = pHero->GetForm();
    for (int i = 0; i < pHero->GetSpellCount(); ++i)
    {
        const unsigned int nId = pHero->GetSpell(i).GetCurrentSpellId();
        CMagic* pSpell = PrototypeOrThrow(nId, __LINE__);
        if (!IsSpellForAI(pSpell))
            continue;
        // The spell's own cooldown counts only if the form has a recorded use. With a use at 5000
        // and a cooldown of 3000, the spell is passed over at 7999 and allowed again at 8000.
        int nLastUse = 0;
        if (pForm && pForm->GetLastSpellUse(static_cast<int>(nId), nLastUse) &&
            dwNow - static_cast<DWORD>(nLastUse) < pSpell->GetCooldown())
            continue;
        if (pHero->HasAbility(nId))
            continue;
        // Mana equal to the cost is enough.
        if (pSpell->CanActivateOn(pForm) && pHero->m_Properties.m_nMana >= pSpell->GetManaCost())
            aSpells.Add(pSpell->GetId());
    }
    return aSpells;
}

// An ability that carries the spell decides through its AI flag alone. Only a spell that no
// ability carries falls through to the registry and active test.
bool CBattleAIFightCommander::IsSpellForAI(CMagic* pSpell) const
{
    if (!pSpell)
        throw SQBException(SOURCE, __LINE__);
    // The first ability with this spell ID settles the answer, even when its flag is false; later
    // matches are not read.
    for (const CAbility* pAbility : gAbilityPrototypeList)
        if (pAbility && pAbility->GetCurrentSpellId() == pSpell->GetId())
            return pAbility->GetAIFlag();
    return FindSpellPrototype(pSpell->GetId()) && pSpell->IsActive();
}

// Flattens the forms into hero and spell pairs: a hero with three castable spells adds three
// entries. Null forms and forms without a hero are skipped. Target and rating are left for the
// Pick methods to fill.
AArray<SSpellCastingData> CBattleAIFightCommander::GetSpellCastingData(const AArray<CForm*>& aForms) const
{
    AArray<SSpellCastingData> aData;
    for (CForm* pForm : aForms)
    {
        CHero* pHero = pForm ? pForm->GetHero() : nullptr;
        if (!pHero)
            continue;
        for (UINT nId : GetCastableSpells(pHero))
        {
            SSpellCastingData data;
            data.pSpell = PrototypeOrThrow(nId, __LINE__);
            data.pHero = pHero;
            aData.Add(data);
        }
    }
    return aData;
}

// Keeps the entries of the wanted category that can be cast on the target. A null target skips the
// activity and range tests, leaving the category alone to decide.
AArray<SSpellCastingData> CBattleAIFightCommander::FilterSpellsForTarget(const AArray<SSpellCastingData>& aData,
                                                                         int nCategory, bool bFlag,
                                                                         CForm* pTarget) const
{
    AArray<SSpellCastingData> aKept;
    for (const SSpellCastingData& data : aData)
    {
        if (!data.pSpell || !data.pHero)
            throw SQBException(SOURCE, __LINE__);
        const auto nId = static_cast<int>(data.pSpell->GetId());
        if (nCategory != ANY_CATEGORY && GetSpellCategoryForAI(m_pAI, nId, bFlag) != nCategory)
            continue;
        if (pTarget)
        {
            // CastSpell would refuse a spell already active on the target, so it is dropped before
            // it can be chosen.
            if (IsSpellActiveOn(data.pSpell->GetId(), pTarget))
                continue;
            const CForm* pOwn = data.pHero->GetForm();
            const bool bOwnForm = pTarget == pOwn;
            // The caster's own form passes without a range test. Any other target needs a spell
            // that is not self-only and a distance strictly below the range: with range 20, a form
            // exactly 20 away is dropped. The null test of pOwn must stay ahead of the distance.
            if (!bOwnForm && (IsSelfSpell(data.pSpell) || !pOwn ||
                              DistanceSq2D(pTarget->GetPosition(), pOwn->GetPosition()) >= RangeSq(*data.pSpell)))
                continue;
        }
        aKept.Add(data);
    }
    // The result no longer follows the input order, so callers must not read a ranking into it.
    ShuffleOnSimulationChannel(aKept, SOURCE, __LINE__);
    return aKept;
}

// The spell counts as active when either the form or its hero carries it.
bool CBattleAIFightCommander::IsSpellActiveOn(UINT nSpellId, CForm* pForm) const
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    const CHero* pHero = pForm->GetHero();
    return pForm->HasMagic(nSpellId) || (pHero && pHero->HasMagic(nSpellId));
}

bool CBattleAIFightCommander::IsSelfSpell(CMagic* pSpell) const
{
    if (!pSpell || pSpell->GetTargetType() < 0 || pSpell->GetTargetType() > LAST_TARGET_TYPE)
        throw SQBException(SOURCE, __LINE__);
    return pSpell->GetTargetType() == SELF_TARGET_A || pSpell->GetTargetType() == SELF_TARGET_B;
}

// The list is emptied first, so earlier contents are lost. As in FilterSpellsForTarget, a form
// exactly at the range is left out.
void CBattleAIFightCommander::GetEnemyFormsInSpellRange(const VECTOR& vPoint, CMagic* pSpell,
                                                        AArray<CForm*>& aForms) const
{
    if (!pSpell)
        throw SQBException(SOURCE, __LINE__);
    aForms.RemoveAll();
    for (int i = 0; i < m_pAI->GetEnemyFormCount(); ++i)
        if (CForm* pForm = m_pAI->GetEnemyForm(i); pForm && DistanceSq2D(pForm->GetPosition(), vPoint) < RangeSq(*pSpell))
            aForms.Add(pForm);
}

// The first candidate is taken whatever its rating, so an old value in fEffectiveness cannot block
// it. After that only a strictly higher rating wins: 2, 5, 5 picks the second. An empty list
// leaves the data untouched.
void CBattleAIFightCommander::PickBestCandidate(SSpellCastingData& data, const AArray<CForm*>& aCandidates) const
{
    bool bFirst = true;
    for (CForm* pCandidate : aCandidates)
    {
        const float fRating = RateTargetCandidate(m_pAI, data.pSpell, pCandidate);
        if (bFirst || fRating > data.fEffectiveness)
        {
            data.pTarget = pCandidate;
            data.fEffectiveness = fRating;
        }
        bFirst = false;
    }
}

// Picks like PickBestCandidate, but only among forms standing where spells are allowed, and a null
// candidate throws. If no candidate is allowed, the data keeps its former target and rating.
void CBattleAIFightCommander::PickBestSpellTarget(SSpellCastingData& data, const AArray<CForm*>& aCandidates) const
{
    bool bFirst = true;
    for (CForm* pCandidate : aCandidates)
    {
        if (!pCandidate)
            throw SQBException(SOURCE, __LINE__);
        // Skipping before bFirst is cleared lets the first allowed form be taken unconditionally,
        // even after forbidden ones.
        if (!IsSpellAllowedAt(*pCandidate))
            continue;
        const float fRating = RateFormTargetCandidate(m_pAI, data.pSpell, pCandidate, 0);
        if (bFirst || fRating > data.fEffectiveness)
        {
            data.pTarget = pCandidate;
            data.fEffectiveness = fRating;
        }
        bFirst = false;
    }
}

// Checks the cast and queues it; mana and cooldowns are not tested again here. The effectiveness
// only goes into the log line.
void CBattleAIFightCommander::CastSpell(CMagic* pSpell, CHero* pHero, CForm* pTarget, float fEffectiveness)
{
    if (!pSpell || !pHero || !pHero->GetForm() || !pTarget)
        throw SQBException(SOURCE, __LINE__);
    // A repeat is no error: it is logged and dropped without a command.
    if (IsSpellActiveOn(pSpell->GetId(), pTarget))
    {
        m_pAI->Log("tried to use a spell again!");
        return;
    }
    // A missing core or net ends in a null cell and throws, which is why gpCore can be used
    // unchecked at the end.
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    MovementVertex* pCell = pNet ? pNet->GetCell(pTarget->GetPosition()) : nullptr;
    if (!pCell)
        throw SQBException(SOURCE, __LINE__);
    CCommandItem item = CCommandItem::Make(CT_ACTIVATEMAGIC, m_pAI->GetPlayer(), pHero->GetForm());
    item.aTargetForms.Add(pTarget);
    item.aTargetPlaces.Add(pCell);
    item.CreateMagic(pSpell->GetId());
    item.nMagicID = pSpell->GetId();
    CString sLine;
    sLine.Format("%s uses %s on form %d( eff: %4.2f )",
                 GetHeroName(static_cast<int>(pHero->m_Properties.m_eType)).GetString(), pSpell->GetName().GetString(),
                 pTarget->GetIndex(), static_cast<double>(fEffectiveness));
    m_pAI->Log(sLine);
    gpCore->AddCommand(item, SOURCE, __LINE__);
}
