#pragma once
// What the spell-effect tests stand on: a flat battle net 5000 by 1000, two sides; side 0 has a
// hero form (the hero and two soldiers) and two more forms, side 1 one form. Spells are started
// the way the game starts them, through a store, and events travel the chains of the forms and
// units.

#include "SpellTestWorld.h"
#include "tests/support/NetFixtures.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"

class SpellWorld : public SpellTestWorld
{
protected:
    void SetUp() override
    {
        SpellTestWorld::SetUp();
        // Forms only take a position on a net.
        MakeRegularNet(m_net, 51, 11, 100.0f);
        m_core.SetBattleNet(&m_net);
        for (int p = 0; p < 2; ++p)
            m_core.AddPlayer(new CPlayer());
        Player(0)->AddEnemy(Player(1));
        Player(1)->AddEnemy(Player(0));
        m_core.SetLocalPlayerIndex(0);
        m_pHeroForm = NewForm(0, VECTOR(0.0f, 0.0f, 0.0f), false);
        m_pHero = new CHero();
        m_pHeroForm->SetHasHero(true);
        // No roster here: the form deletes the hero with its soldiers.
        m_pHeroForm->m_bOwnsHero = true;
        m_pHeroForm->AddUnit(m_pHero);
        m_pHero->m_Properties.m_nMana = 100;
        m_pSoldier = NewUnit(m_pHeroForm);
        NewUnit(m_pHeroForm);
        m_pNear = NewForm(0, VECTOR(1000.0f, 0.0f, 0.0f));
        m_pFar = NewForm(0, VECTOR(1200.0f, 0.0f, 0.0f));
        m_pEnemy = NewForm(1, VECTOR(500.0f, 0.0f, 0.0f));
    }

    // The players, their forms and the spells in every store go with the core, as after a
    // battle.
    void TearDown() override
    {
        m_core.SetBattleNet(nullptr);
        SpellTestWorld::TearDown();
    }

    CPlayer* Player(int p) { return m_core.GetPlayer(p); }

    // With one soldier, unless the form is to be led by a hero from unit 0.
    CForm* NewForm(int p, const VECTOR& vPosition, bool bSoldier = true)
    {
        CForm* pForm = Player(p)->CreateForm();
        pForm->SetPosition(vPosition);
        pForm->m_nMaxVigour = 200;
        pForm->m_fVigourPercentUnit = 2.0f;
        pForm->m_nVigour = 100;
        if (bSoldier)
            NewUnit(pForm);
        return pForm;
    }

    // A soldier on foot with a melee weapon of defence 30 and a bow.
    static CUnit* NewUnit(CForm* pForm)
    {
        auto* pUnit = new CUnit();
        pUnit->m_Properties.m_nFightKind = 1;
        pUnit->m_Properties.m_nHitPoints = 200;
        pUnit->m_BaseProperties = pUnit->m_Properties;
        for (int i = 0; i < CUnit::WEAPON_COUNT; ++i)
        {
            auto* pWeapon = new SWeaponDesc();
            WeaponDefence(*pWeapon) = 30;
            WeaponResistance(*pWeapon) = 20;
            pWeapon->m_fValue5 = 2.0f;
            pWeapon->m_nValue9 = i == 0 ? WEAPON_KIND_MELEE : WEAPON_KIND_BOW;
            pUnit->SetWeapon(i, pWeapon);
        }
        pForm->AddUnit(pUnit);
        pUnit->SetPosition(pForm->GetPosition());
        return pUnit;
    }

    // Starts a spell of that ID in the holder's store for the object; true when the store keeps
    // it (an instant spell is deleted here once it has acted).
    static bool Cast(CMagicStoreHolder& holder, void* pObject, unsigned int nId, bool bObjectIsForm)
    {
        CMagic* pSpell = CreateSpellById(nId);
        EXPECT_NE(pSpell, nullptr) << nId;
        if (bObjectIsForm)
            static_cast<CForm*>(pObject)->m_Abilities[static_cast<int>(nId)] = -1;
        const int nBefore = holder.GetMagicStore()->GetCount();
        holder.AddMagic(pObject, pSpell, bObjectIsForm);
        if (holder.GetMagicStore()->GetCount() > nBefore)
            return true;
        delete pSpell;
        return false;
    }
    // A form ability started for the form in its own store.
    static void CastOnForm(CForm* pForm, unsigned int nId) { EXPECT_TRUE(Cast(*pForm, pForm, nId, true)) << nId; }
    // The form's store holds this spell alone, so one case's effect never adds to another's.
    static void CastAlone(CForm* pForm, unsigned int nId)
    {
        pForm->ClearMagic();
        CastOnForm(pForm, nId);
    }

    // An int or float value after an event of a form or of a unit.
    static int FormInt(CForm* pForm, int nCode, int nValue, void* pValue1 = nullptr)
    {
        pForm->RaiseMagicEvent(pForm, pValue1, nCode, 0, 0, &nValue, nullptr);
        return nValue;
    }
    static float FormFloat(CForm* pForm, int nCode, float flValue, int* pOut2 = nullptr)
    {
        pForm->RaiseMagicEvent(pForm, nullptr, nCode, 0, 0, &flValue, pOut2);
        return flValue;
    }
    static int UnitInt(CUnit* pUnit, int nCode, int nValue, void* pValue1 = nullptr)
    {
        pUnit->RaiseMagicEvent(pUnit, pValue1, nCode, 0, 0, &nValue, nullptr);
        return nValue;
    }
    static float UnitFloat(CUnit* pUnit, int nCode, float flValue, void* pValue1 = nullptr, int* pOut2 = nullptr)
    {
        pUnit->RaiseMagicEvent(pUnit, pValue1, nCode, 0, 0, &flValue, pOut2);
        return flValue;
    }

    CForm* m_pHeroForm = nullptr;
    CHero* m_pHero = nullptr;
    CUnit* m_pSoldier = nullptr;
    CForm* m_pNear = nullptr;  // 1000 from the hero's form
    CForm* m_pFar = nullptr;   // 1200 from it
    CForm* m_pEnemy = nullptr; // side 1, 500 from it
    C_Halo m_net;
};
