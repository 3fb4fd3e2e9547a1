#pragma once
// A small battle for the form tests: the unit tests' core and players, a battle net of 100 by
// 100 cells 10 apart, and forms of soldiers made the way the map loader makes them.

#include "tests/support/NetFixtures.h"
#include "tests/forces/units/UnitTestSupport.h"

#include "system/forces/forms/FormEnemy.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/time/TimeLog.h"

#include <memory>

class FormBattleTest : public UnitBattleTest
{
protected:
    static constexpr EGYSEGTIPUS FOOT_TYPE = 13;

    void SetUp() override
    {
        UnitBattleTest::SetUp();
        MakeRegularNet(m_net, 100, 100, 10.0f);
        m_pCore->SetBattleNet(&m_net);
    }
    void TearDown() override
    {
        m_pCore->SetBattleNet(nullptr);
        UnitBattleTest::TearDown();
    }

    static constexpr int FULLY_SEEN = 3;

    // A form of nUnits copies of a unit type's template, standing at (x, y).
    CForm* MakeTroop(CPlayer* pPlayer, int nUnits, float x = 100.0f, float y = 100.0f, EGYSEGTIPUS eType = FOOT_TYPE)
    {
        CForm* pForm = pPlayer->CreateForm();
        pForm->AddUnits(nUnits, *GetUnitTypeProperties(eType), nullptr, nullptr);
        pForm->SetFormationRecord(CForm::GetFormationRecord(0));
        pForm->SetPosition(VECTOR(x, y, 0.0f));
        // Seen by all, as the first visibility pass of a battle finds a form in the open: these
        // battles run no such pass before their forms take aim.
        pForm->m_nVisibility = FULLY_SEEN;
        return pForm;
    }

    // Morale and vigour as given, with the percent units that belong to the ceilings.
    static void SetMorale(CForm& form, int nMorale, int nMaxMorale)
    {
        form.m_nMorale = nMorale;
        form.m_nMaxMorale = nMaxMorale;
        form.m_fMoraleFactor = static_cast<float>(nMaxMorale) * 0.01f;
    }
    static void SetVigour(CForm& form, int nVigour, int nMaxVigour)
    {
        form.m_nVigour = nVigour;
        form.m_nMaxVigour = nMaxVigour;
        form.m_fVigourPercentUnit = static_cast<float>(nMaxVigour) * 0.01f;
    }

    DWORD TimeLeft(DWORD tId)
    {
        DWORD nValue = 0;
        EXPECT_TRUE(m_pCore->GetTimeLog()->QueryRunTime(tId, nValue));
        return nValue;
    }
    void Step(DWORD nMs) { m_pCore->GetTimeLog()->Refresh(nMs); }

    C_Halo m_net;
};
