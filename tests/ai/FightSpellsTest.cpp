// The AI's spell use on a test battle: the spells a hero may cast now (mana, abilities held,
// life, whether the AI may use the spell), the casting list of a fight's forms, the filters by
// category and target, the first candidate taken on equal ratings, and, with the category
// function replaced, a fight's spell step that casts through a cast command.

#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/ai/battleai/AISpellCategory.h"
#include "system/ai/battleai/BattleAIFight.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/QBException.h"
#include "system/spells/Ability.h"
#include "system/spells/Magic.h"
#include "system/spells/SpellRegistry.h"
#include "tests/support/AIBattle.h"
#include "tests/support/ArmyStepAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int HERO_MANA = 1000;

// A spell aimed at others that the hero can pay for.
bool IsPlainSpell(const CMagic& spell)
{
    return spell.GetTargetType() != 3 && spell.GetTargetType() != 4 && spell.GetManaCost() > 0 &&
           spell.GetManaCost() <= HERO_MANA;
}

int Category(CLevel0AI*, int, bool)
{
    return 0;
}

class FightSpellsTest : public ::testing::Test
{
protected:
    FightSpellsTest()
    {
        if (gMagicPrototypes.empty())
            RegisterSpellPrototypes();
        SetUpAbilityPrototypes();
        for (const auto& [nId, pSpell] : gMagicPrototypes)
            if (pSpell && IsPlainSpell(*pSpell) && Commander().IsSpellForAI(pSpell.get()) && m_aSpells.size() < 2)
                m_aSpells.push_back(nId);
        m_pHeroForm = HeroForm(1000.0f, 1000.0f);
        m_pHero = m_pHeroForm->GetHero();
    }
    // A hero leading three soldiers, with the spells in its list.
    CForm* HeroForm(float x, float y)
    {
        CForm* pForm = m_pComputer->CreateForm();
        auto* pHero = new CHero();
        pForm->SetHasHero(true);
        pForm->m_bOwnsHero = true;
        pForm->AddUnit(pHero);
        pHero->m_Properties.m_nMana = HERO_MANA;
        pHero->m_Properties.m_nHitPoints = pHero->m_BaseProperties.m_nHitPoints = 100;
        for (int i = 0; i < 3; ++i)
        {
            auto* pSoldier = new CUnit();
            pSoldier->m_Properties.m_nFightKind = 1;
            pSoldier->m_Properties.m_nHitPoints = 100;
            pSoldier->m_BaseProperties = pSoldier->m_Properties;
            pForm->AddUnit(pSoldier);
        }
        pForm->SetInitialPosition(SPositionDir(x, y, 0.0f, 0.0f, 1.0f, 0.0f));
        pForm->m_nMorale = pForm->m_nMaxMorale = 1000;
        pForm->m_nVigour = pForm->m_nMaxVigour = 100;
        for (UINT nId : m_aSpells)
        {
            CAbility ability;
            ability.m_LevelSpells[1] = nId;
            pHero->AddSpell(ability);
        }
        return pForm;
    }
    CBattleAIFightCommander& Commander() { return *m_pAI->GetFightCommander(); }
    std::vector<CCommandItem> TakeQueued() { return m_battle.TakeQueued(); }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CArmyStepAI* m_pAI = [this] {
        auto* pAI = new CArmyStepAI(m_pComputer);
        m_pComputer->SetAI(pAI);
        return pAI;
    }();
    std::vector<UINT> m_aSpells;
    CForm* m_pHeroForm = nullptr;
    CHero* m_pHero = nullptr;
};

TEST_F(FightSpellsTest, AHeroListsTheSpellsItMayCastNow)
{
    ASSERT_EQ(m_aSpells.size(), 2u);
    // The global cooldown has passed once the game has run that long.
    m_battle.RunFrames(110);
    AArray<UINT> aCastable = Commander().GetCastableSpells(m_pHero);
    ASSERT_EQ(aCastable.GetCount(), 2);
    EXPECT_EQ(aCastable[0], m_aSpells[0]);
    EXPECT_EQ(aCastable[1], m_aSpells[1]);

    // A spell the hero holds as an ability is not cast.
    m_pHero->GetAbilityIds().Add(m_aSpells[0]);
    aCastable = Commander().GetCastableSpells(m_pHero);
    ASSERT_EQ(aCastable.GetCount(), 1);
    EXPECT_EQ(aCastable[0], m_aSpells[1]);
    m_pHero->ClearAbilityIds();

    // Without mana nothing is castable (every spell here costs some, or none at all).
    m_pHero->m_Properties.m_nMana = -1;
    EXPECT_EQ(Commander().GetCastableSpells(m_pHero).GetCount(), 0);
    m_pHero->m_Properties.m_nMana = HERO_MANA;

    // The casting list of the forms: one entry per spell of each hero, in order, unrated.
    AArray<CForm*> aForms;
    aForms.Add(m_battle.AddForm(m_pComputer, VECTOR(3000.0f, 3000.0f, 0.0f)));
    aForms.Add(m_pHeroForm);
    const AArray<SSpellCastingData> aData = Commander().GetSpellCastingData(aForms);
    ASSERT_EQ(aData.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(aData[i].pSpell->GetId(), m_aSpells[static_cast<size_t>(i)]);
        EXPECT_EQ(aData[i].pHero, m_pHero);
        EXPECT_EQ(aData[i].pTarget, nullptr);
        EXPECT_FLOAT_EQ(aData[i].fEffectiveness, -1.0f);
    }
    EXPECT_THROW(Commander().GetCastableSpells(nullptr), SQBException);
}

TEST_F(FightSpellsTest, AnAbilityWithoutTheAIFlagKeepsItsSpellFromTheAI)
{
    ASSERT_GT(gAbilityPrototypeList.GetCount(), 0);
    CAbility* pAbility = nullptr;
    CMagic* pSpell = nullptr;
    for (CAbility* pCandidate : gAbilityPrototypeList)
        if (const auto it = gMagicPrototypes.find(pCandidate->GetCurrentSpellId()); !pSpell && it != gMagicPrototypes.end())
        {
            pAbility = pCandidate;
            pSpell = it->second.get();
        }
    ASSERT_NE(pSpell, nullptr);
    const bool bFlag = pAbility->m_bAIFlag;
    pAbility->m_bAIFlag = false;
    EXPECT_FALSE(Commander().IsSpellForAI(pSpell));
    pAbility->m_bAIFlag = true;
    EXPECT_TRUE(Commander().IsSpellForAI(pSpell));
    pAbility->m_bAIFlag = bFlag;
    EXPECT_THROW(Commander().IsSpellForAI(nullptr), SQBException);
}

TEST_F(FightSpellsTest, TheFiltersKeepOnlyTheAnyCategoryAndTheOneEverySpellHasAndTestTheTarget)
{
    m_battle.RunFrames(110);
    AArray<CForm*> aForms;
    aForms.Add(m_pHeroForm);
    const AArray<SSpellCastingData> aData = Commander().GetSpellCastingData(aForms);
    ASSERT_EQ(aData.GetCount(), 2);
    for (int nCategory = 0; nCategory <= 6; ++nCategory)
        EXPECT_EQ(Commander().FilterSpellsForTarget(aData, nCategory, true, nullptr).GetCount(), 0) << nCategory;
    EXPECT_EQ(Commander().FilterSpellsForTarget(aData, 7, true, nullptr).GetCount(), 2);
    EXPECT_EQ(Commander().FilterSpellsForTarget(aData, 8, false, nullptr).GetCount(), 2);

    // The own form is always in reach; beside it, a form is out of reach of spells of range 0.
    ASSERT_EQ(aData[0].pSpell->GetRange(), 0);
    ASSERT_EQ(aData[1].pSpell->GetRange(), 0);
    EXPECT_EQ(Commander().FilterSpellsForTarget(aData, 8, true, m_pHeroForm).GetCount(), 2);
    CForm* pNear = m_battle.AddForm(m_pHuman, VECTOR(1000.0f, 1050.0f, 0.0f));
    EXPECT_EQ(Commander().FilterSpellsForTarget(aData, 8, true, pNear).GetCount(), 0);

    // Equal ratings: the first candidate is taken.
    SSpellCastingData entry = aData[0];
    AArray<CForm*> aCandidates;
    for (float x : {2000.0f, 2500.0f, 3000.0f})
        aCandidates.Add(m_battle.AddForm(m_pHuman, VECTOR(x, 1000.0f, 0.0f)));
    Commander().PickBestCandidate(entry, aCandidates);
    EXPECT_EQ(entry.pTarget, aCandidates[0]);
    EXPECT_FLOAT_EQ(entry.fEffectiveness, 0.0f);
    SSpellCastingData other = aData[1];
    Commander().PickBestSpellTarget(other, aCandidates);
    EXPECT_EQ(other.pTarget, aCandidates[0]);
}

TEST_F(FightSpellsTest, WithRealCategoriesAWoundedHerosFightCastsThroughACastCommand)
{
    CForm* pEnemy = m_battle.AddForm(m_pHuman, VECTOR(1000.0f, 1600.0f, 0.0f));
    m_battle.RunFrames(110);
    m_pHero->m_Properties.m_nHitPoints = 40; // below half of 100
    AArray<CForm*> aOwn;
    aOwn.Add(m_pHeroForm);
    AArray<CForm*> aEnemies;
    aEnemies.Add(pEnemy);
    TakeQueued();
    {
        // As things stand no spell has a category the steps ask for, and none is cast.
        CBattleAIFight fight(m_pAI, 600, aOwn, aEnemies);
        for (const CCommandItem& item : TakeQueued())
            EXPECT_NE(item.cmdType, static_cast<ULONG>(CT_ACTIVATEMAGIC));
    }
    const CSpellCategoryScope healing(&Category);
    CBattleAIFight fight(m_pAI, 601, aOwn, aEnemies);
    std::vector<CCommandItem> aCasts;
    for (const CCommandItem& item : TakeQueued())
        if (item.cmdType == CT_ACTIVATEMAGIC)
            aCasts.push_back(item);
    ASSERT_EQ(aCasts.size(), 1u);
    const CCommandItem& cast = aCasts[0];
    EXPECT_EQ(cast.pPlayer, m_pComputer);
    EXPECT_EQ(cast.pSourceForm, m_pHeroForm);
    ASSERT_EQ(cast.aTargetForms.GetCount(), 1);
    EXPECT_EQ(cast.aTargetForms[0], m_pHeroForm);
    ASSERT_EQ(cast.aTargetPlaces.GetCount(), 1);
    EXPECT_EQ(cast.aTargetPlaces[0], m_battle.Net().GetCell(m_pHeroForm->GetPosition()));
    ASSERT_NE(cast.pMagic, nullptr);
    EXPECT_TRUE(cast.pMagic->GetId() == m_aSpells[0] || cast.pMagic->GetId() == m_aSpells[1]);
    EXPECT_EQ(cast.nMagicID, cast.pMagic->GetId());
    EXPECT_NE(m_battle.Log().find("uses " + std::string(cast.pMagic->GetName().GetString()) + " on form " +
                                  std::to_string(m_pHeroForm->GetIndex()) + "( eff: -1.00 )"),
              std::string::npos);
    delete cast.pMagic;

    // Spells switched off, nothing is cast.
    m_pAI->SetSpellsEnabled(false);
    fight.UseSpells();
    EXPECT_TRUE(TakeQueued().empty());
}
} // namespace
