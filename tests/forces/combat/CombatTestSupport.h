#pragma once
// What the combat tests add to the form tests' battle: soldiers placed where the test says,
// weapons by kind, and a spell that answers one magic event as the test wants.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/units/WeaponFields.h"
#include "system/spells/Magic.h"

#include <functional>

// A lasting spell that hands every event of one code to the test.
class CHookSpell : public CMagic
{
public:
    using Hook = std::function<void(void* pOut1, void* pOut2)>;
    CHookSpell(unsigned int nId, int nCode, Hook hook) : m_nCode(nCode), m_hook(std::move(hook))
    {
        m_nId = nId;
        m_nActivationKind = MAGIC_LASTING;
        m_bCostsMana = false;
    }
    bool Activate(void*, void*) override { return true; }
    bool Update() override { return true; }
    void OnEvent(void*, void*, int nCode, int, int, void* pOut1, void* pOut2) override
    {
        if (nCode == m_nCode)
            m_hook(pOut1, pOut2);
    }

private:
    int m_nCode;
    Hook m_hook;
};

class CombatTest : public FormBattleTest
{
protected:
    static SWeaponDesc* Bow(int nArrows, int nAccuracy = 60, int nRange = 2000)
    {
        return new SWeaponDesc(10, 2, 0, 0, 2.0f, nRange, nArrows, nAccuracy, WEAPON_KIND_BOW, 0);
    }
    static SWeaponDesc* Sword() { return new SWeaponDesc(12, 1, 5, 1, 1.5f, 10, 0, 50, WEAPON_KIND_MELEE, 0); }
    static SWeaponDesc* Musket(int nAccuracy)
    {
        return new SWeaponDesc(30, 2, 0, 0, 3.0f, 1500, 20, nAccuracy, WEAPON_KIND_LINEAR, 0);
    }
    static SWeaponDesc* Catapult(int nStones, int nRange = 2000)
    {
        return new SWeaponDesc(80, 8, 0, 0, 5.0f, nRange, nStones, 40, WEAPON_KIND_CATAPULT, 0);
    }

    // A form whose units stand in a row across (x, y), each armed by the maker.
    template <typename MAKER>
    CForm* MakeArmed(CPlayer* pPlayer, int nUnits, float x, float y, MAKER makeWeapons, int nShootingDistance = 3000)
    {
        CForm* pForm = MakeTroop(pPlayer, nUnits, x, y);
        for (int i = 0; i < nUnits; ++i)
        {
            CUnit* pUnit = pForm->GetUnit(i);
            makeWeapons(*pUnit);
            pUnit->SetCurrentWeapon(0);
            pUnit->SetPosition(VECTOR(x + 10.0f * static_cast<float>(i - nUnits / 2), y, 0.0f));
        }
        pForm->m_nShootParam = nShootingDistance;
        pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, true);
        return pForm;
    }
    CForm* MakeArchers(CPlayer* pPlayer, int nUnits, float x, float y, int nArrows = 20)
    {
        return MakeArmed(pPlayer, nUnits, x, y, [nArrows](CUnit& unit) { unit.SetWeapon(0, Bow(nArrows)); });
    }
    CForm* MakeFoot(CPlayer* pPlayer, int nUnits, float x, float y)
    {
        return MakeArmed(pPlayer, nUnits, x, y, [](CUnit& unit) { unit.SetWeapon(0, Sword()); });
    }

    static void Hook(CForm& form, int nCode, CHookSpell::Hook hook)
    {
        // A form pays for its spells with charges of its abilities: this one has no end of them.
        form.m_Abilities[9000 + nCode] = -1;
        form.AddMagic(&form, new CHookSpell(static_cast<unsigned int>(9000 + nCode), nCode, std::move(hook)), true);
    }
};
