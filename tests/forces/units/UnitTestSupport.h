#pragma once
// A small battle for the unit tests: the constant table, the rule tables, a core with two
// players that are each other's enemies, and helpers that make forms of soldiers.

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/RuleTables.h"
#include "system/gamedata/UnitTemplates.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

class UnitBattleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        BuildRuleTables();
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        m_pCore->AddPlayer(new CPlayer());
        m_pCore->AddPlayer(new CPlayer());
        PlayerA()->AddEnemy(PlayerB());
        PlayerB()->AddEnemy(PlayerA());
    }
    void TearDown() override
    {
        m_pCore.reset();
        gpCore = nullptr;
        gpConstArray = nullptr;
    }

    CPlayer* PlayerA() const { return m_pCore->GetPlayer(0); }
    CPlayer* PlayerB() const { return m_pCore->GetPlayer(1); }

    // A soldier of a unit type with its template's values.
    static CUnit* MakeUnit(EGYSEGTIPUS eType)
    {
        CUnit* pUnit = new CUnit();
        pUnit->m_Properties = *GetUnitTypeProperties(eType);
        pUnit->m_BaseProperties = pUnit->m_Properties;
        return pUnit;
    }

    // A form of the player with nUnits soldiers of nHitPoints, kill value and rank.
    static CForm* MakeForm(CPlayer* pPlayer, int nUnits, int nHitPoints = 30, int nKillValue = 10, UINT nRank = 0,
                           EGYSEGTIPUS eType = 13)
    {
        CForm* pForm = pPlayer->CreateForm();
        for (int i = 0; i < nUnits; ++i)
        {
            CUnit* pUnit = MakeUnit(eType);
            pUnit->m_Properties.m_nHitPoints = nHitPoints;
            pUnit->m_Properties.m_nExperienceValue = nKillValue;
            pUnit->m_Properties.m_nRank = nRank;
            pForm->AddUnit(pUnit);
        }
        pPlayer->SetUnitsInFight(pPlayer->GetUnitsInFight() + nUnits);
        return pForm;
    }

    CTempDir m_dir; // the constant table looks for its ini files here
    std::unique_ptr<CConstArray> m_pConstants;
    std::unique_ptr<CCore> m_pCore;
};
