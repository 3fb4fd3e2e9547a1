#pragma once
// The battle that the battle-save fuzz target loads over and that the seed tool saves: the
// constant table, a battle screen and a core with two players of three forms, an army each, the
// computer player's battle AI, two orders in the queue, an attackable tower and a physics handler
// with its scene (so that a save carries the physics section), made fresh for every input so
// that no load sees another's leftovers.

#include "physics/PhysicsHandler.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"

#include <memory>

class CFuzzBattleScreen : public ICoreFrameServices
{
public:
    int GetCoreType() const override { return CORE_TYPE_BATTLE; }
    void RenderFrame(bool, int) override {}
};

class CFuzzBattle
{
public:
    CFuzzBattle()
    {
        static CConstArray constants;
        static CFuzzBattleScreen screen;
        gpConstArray = &constants;
        gpCoreFrameServices = &screen;
        m_physics.Init();
        gpPhysicsHandler = &m_physics;
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        for (int p = 0; p < 2; ++p)
        {
            auto* pPlayer = new CPlayer();
            pPlayer->SetComputer(p == 1);
            m_pCore->AddPlayer(pPlayer);
            for (int f = 0; f < 3; ++f)
                pPlayer->CreateForm()->SetPosition(VECTOR(10.0f * f, 20.0f * p, 0.0f));
            pPlayer->CreateArmy()->AddForm(pPlayer->GetForm(1));
            if (pPlayer->IsComputer())
            {
                pPlayer->GetForm(0)->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, true);
                pPlayer->SetAI(new CLevel0AI(pPlayer));
            }
        }
        m_pCore->GetPlayer(0)->AddEnemy(m_pCore->GetPlayer(1));
        m_pCore->GetPlayer(1)->AddEnemy(m_pCore->GetPlayer(0));
        m_pCore->SetLocalPlayerIndex(0);
        m_pCore->SetRunSystem(true);
        m_pCore->SetGameStateDirect(CCore::GS_RUNNING);
        for (int f = 0; f < 2; ++f)
        {
            CCommandItem item;
            item.cmdType = CT_FORMSTOP;
            item.pPlayer = m_pCore->GetPlayer(1);
            item.pSourceForm = m_pCore->GetPlayer(1)->GetForm(f);
            m_pCore->_AddCommandToQueue(item, 30 + static_cast<unsigned>(f), false, "fuzz", 1, false);
        }
        m_pCore->AddPathSReq(m_pCore->GetPlayer(0)->GetForm(2), VECTOR(50.0f, 60.0f, 0.0f), VECTOR(), 1, 2);
        auto* pTower = new CEnemyObject("Tower-0", m_pCore->GetPlayer(1));
        pTower->SetValues(300, 5, 1, 40.0f, SPositionDir(100.0f, 100.0f, 0.0f));
        m_pCore->AddEnemyObject(pTower);
    }

    ~CFuzzBattle()
    {
        m_pCore.reset();
        gpCore = nullptr;
        gpPhysicsHandler = nullptr;
    }

    CFuzzBattle(const CFuzzBattle&) = delete;
    CFuzzBattle& operator=(const CFuzzBattle&) = delete;

    CCore& Core() { return *m_pCore; }

private:
    CPhysicsHandler m_physics;
    std::unique_ptr<CCore> m_pCore;
};
