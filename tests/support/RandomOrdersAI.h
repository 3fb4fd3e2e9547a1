#pragma once
// CRandomOrdersAI: a computer player that now and then orders one of its forms about, drawing
// on the simulation's channel in the game step as the battle AI does. One frame in nOneIn it
// gives an order; with bRouteRequests a third of those also queue a route search.

#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/support/StepOnlyAI.h"

class CRandomOrdersAI : public CStepOnlyAI
{
public:
    CRandomOrdersAI(CPlayer& player, int nOneIn, bool bRouteRequests)
        : m_player(player), m_nOneIn(nOneIn), m_bRouteRequests(bRouteRequests)
    {
    }

    void _Do() override
    {
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        if (random.RandInt(RANDOM_SIMULATION, m_nOneIn, __FILE__, __LINE__) != 0)
            return;
        CCommandItem item;
        item.pPlayer = &m_player;
        item.pSourceForm = m_player.GetForm(random.RandInt(RANDOM_SIMULATION, m_player.GetFormCount(), __FILE__, __LINE__));
        item.cmdType = static_cast<ULONG>(random.RandRange(RANDOM_SIMULATION, CT_FORMMOVE, CT_FORMREARRANGE, __FILE__, __LINE__));
        gpCore->AddSimulationCommand(item, __FILE__, __LINE__);
        if (m_bRouteRequests && random.RandInt(RANDOM_SIMULATION, 3, __FILE__, __LINE__) == 0)
            gpCore->AddPathSReq(item.pSourceForm, VECTOR(random.RandFloat(RANDOM_SIMULATION, 100.0f, __FILE__, __LINE__), 0, 0),
                                VECTOR(), 1, 2);
    }

private:
    CPlayer& m_player;
    int m_nOneIn;
    bool m_bRouteRequests;
};
