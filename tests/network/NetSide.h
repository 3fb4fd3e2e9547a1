#pragma once
// One side of a network game inside the test process: its own game shell, battle core,
// screen and random state; the orders it carried out are those its core's system replay
// records (the test records it on both sides). Enter makes it the running side (the
// globals point at it and the generator holds its state); Leave keeps its state. Two sides in
// one process then play against each other as two processes would.

#include "tests/support/BattleFixture.h"
#include "tests/support/RandomOrdersAI.h"

#include "tests/support/StepOnlyAI.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/network/NetBase.h"
#include "system/core/network/NetClient.h"
#include "system/core/network/NetPackets.h"
#include "system/foundation/stream/Fnv1a.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

class CNetSide
{
public:
    static constexpr int FORMS_PER_PLAYER = 3;

    CNetSide(bool bHost, int nSeed) : m_bHost(bHost), m_orders(static_cast<unsigned>(nSeed))
    {
        m_pShell = std::make_unique<CGameShell>();
        m_pCore = std::make_unique<CCore>();
        Enter();
        CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, nSeed);
        m_pCore->SetLogger(m_pShell->GetLogger());
        Leave();
    }

    ~CNetSide()
    {
        Enter();
        m_pShell->DeleteNetPeers();
        m_pCore.reset();
        gpCore = nullptr;
        m_pShell.reset();
        gpGameShell = nullptr;
        gpCoreFrameServices = nullptr;
    }

    void Enter()
    {
        gpGameShell = m_pShell.get();
        gpCore = m_pCore.get();
        gpCoreFrameServices = &m_screen;
        if (!m_abRandom.empty())
        {
            CSLMemBuffer stream(false, true);
            stream.SetData(m_abRandom.data(), static_cast<ULONG>(m_abRandom.size()));
            CRandomGenerator::GetInstance().Serialize(stream);
        }
    }

    void Leave()
    {
        CSLMemBuffer stream(true, true);
        CRandomGenerator::GetInstance().Serialize(stream);
        stream.Flush();
        m_abRandom.assign(stream.GetData(), stream.GetData() + stream.GetLength());
    }

    // Runs the step as this side; the side is left again afterwards.
    template <typename STEP> void As(STEP&& step)
    {
        Enter();
        step();
        Leave();
    }

    CNetBase* Peer() const { return m_pShell->GetNetPeer(); }
    CNetClient* Client() const { return static_cast<CNetClient*>(m_pShell->GetNetClient()); }
    void Receive()
    {
        if (CNetBase* pPeer = Peer())
            pPeer->ReceiveMessages();
    }

    // One poll of this side: what arrived, maybe an order, then a core frame (the host only
    // while it has a peer).
    void Step(bool bFrame, bool bOrder = false, int nFrameTime = -1)
    {
        As([&] {
            Receive();
            if (bOrder && m_pCore->GetGameState() == CCore::GS_RUNNING)
                GiveOrder();
            if (bFrame && (!m_bHost || Peer()))
                m_pCore->RunOneFrame(nFrameTime);
        });
    }

    // The orders this side carried out, oldest first: "P<player> <type> <game ms>".
    std::vector<std::string> ExecutedOrders() const
    {
        std::vector<std::string> aOrders;
        const CReplayIO& replay = m_pCore->GetSystemReplay();
        for (int i = 0; i < replay.GetCount(); ++i)
        {
            const CReplayItem& item = replay.GetAt(i);
            char szOrder[96];
            std::snprintf(szOrder, sizeof(szOrder), "P%d %s %lu", item.io.nPlayer,
                          GetCommandTypeName(item.io.cmdType).GetString(), static_cast<unsigned long>(item.dwStartTime));
            aOrders.emplace_back(szOrder);
        }
        return aOrders;
    }

    // The battle both sides set up alike: two human players, the host's 0 and the client's
    // 1, and a computer player 2 whose AI draws on the simulation's channel.
    void SetUpBattle()
    {
        As([this] {
            m_pCore->UnloadPlayerData();
            for (int p = 0; p < 3; ++p)
            {
                auto* pPlayer = new CPlayer();
                pPlayer->SetComputer(p == 2);
                m_pCore->AddPlayer(pPlayer);
                for (int f = 0; f < FORMS_PER_PLAYER; ++f)
                    pPlayer->CreateForm();
                pPlayer->CreateArmy()->AddForm(pPlayer->GetForm(0));
            }
            m_pCore->GetPlayer(2)->SetAI(new CRandomOrdersAI(*m_pCore->GetPlayer(2), 5, false));
            m_pCore->SetLocalPlayerIndex(m_bHost ? 0 : 1);
            m_pCore->SetRunSystem(true);
            m_pCore->SetGameStateDirect(CCore::GS_RUNNING);
            m_pCore->PrepareBattleRun();
        });
    }

    // Entering the battle without deployment: the host waits for the client's ready-to-battle.
    void EnterBattle()
    {
        As([this] {
            if (!m_bHost)
                CNPReadyToBattle().Send();
            m_pCore->SetGameStateDirect(m_bHost ? CCore::GS_HOST_WAITS_READYTOBATTLE : CCore::GS_CLIENT_WAITS_STARTBATTLE);
        });
    }

    // A local order for one of this side's forms, as the player gives it.
    void GiveOrder()
    {
        CPlayer* pPlayer = m_pCore->GetPlayer(m_bHost ? 0 : 1);
        CCommandItem item;
        item.pPlayer = pPlayer;
        item.pSourceForm = pPlayer->GetForm(static_cast<int>(m_orders() % FORMS_PER_PLAYER));
        item.cmdType = static_cast<ULONG>(CT_FORMMOVE + static_cast<int>(m_orders() % 3));
        m_pCore->AddCommand(item, __FILE__, __LINE__);
    }

    // The battle's state as both sides must agree on it: the core's state hash, the orders
    // carried out in their order, the generator, the frame counter and the game time.
    std::uint64_t StateHash()
    {
        std::uint64_t nSaveHash = 0;
        As([&] { EXPECT_TRUE(m_pCore->GetStateHash(nSaveHash)); });
        CFnv1a hash;
        auto add = [&hash](const void* p, size_t n) { hash.Add(p, n); };
        for (const std::string& sOrder : ExecutedOrders())
            add(sOrder.data(), sOrder.size() + 1);
        add(m_abRandom.data(), m_abRandom.size());
        const unsigned int nFrame = m_pCore->GetFrameCounter();
        add(&nFrame, sizeof(nFrame));
        const DWORD nTime = m_pCore->GetTimeLog()->GetGameTime();
        add(&nTime, sizeof(nTime));
        add(&nSaveHash, sizeof(nSaveHash));
        return hash.Get();
    }

    int RandomState() const
    {
        CSLMemBuffer stream(false, true);
        stream.SetData(m_abRandom.data(), static_cast<ULONG>(m_abRandom.size()));
        CRandomGenerator copy = CRandomGenerator::GetInstance();
        copy.Serialize(stream);
        return copy.GetState(RANDOM_SIMULATION);
    }

    CGameShell& Shell() { return *m_pShell; }
    CCore& Core() { return *m_pCore; }
    bool IsHost() const { return m_bHost; }

    CRecordingScreen m_screen;

private:
    bool m_bHost;
    std::mt19937 m_orders; // when and what the side's player orders, not the simulation's
    std::unique_ptr<CGameShell> m_pShell;
    std::unique_ptr<CCore> m_pCore;
    std::vector<BYTE> m_abRandom;
};
