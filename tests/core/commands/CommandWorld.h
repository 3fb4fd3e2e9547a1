#pragma once
// A small battle for the command tests: a core (made current) with two players, their forms and
// armies, a 10 x 10 net of cells 10 apart, and two attackable map objects. The test's logger
// admits every line, so queue and command messages can be read back.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include "tests/support/TempDir.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

class CCommandWorld
{
public:
    static constexpr int FORMS_PER_PLAYER = 4;
    static constexpr int ARMIES_PER_PLAYER = 2;

    CCommandWorld()
    {
        CLogger::ResetProcessState();
        m_pLogger = std::make_unique<CLogger>("Main");
        CLogger::ResetProcessState();
        CLogger::SetThreshold(LOG_QUEUE, 2);
        m_pPrevious = gpCore;
        m_core.SetLogger(m_pLogger.get());
        gpCore = &m_core;
        MakeNet();
        m_core.SetBattleNet(&m_net);
        for (int p = 0; p < 2; ++p)
        {
            auto* pPlayer = new CPlayer();
            pPlayer->SetComputer(p == 1);
            m_core.AddPlayer(pPlayer);
            for (int f = 0; f < FORMS_PER_PLAYER; ++f)
                pPlayer->CreateForm();
            for (int a = 0; a < ARMIES_PER_PLAYER; ++a)
                pPlayer->CreateArmy();
        }
        m_core.AddEnemyObject(new CEnemyObject("Tower-0", m_core.GetPlayer(1)));
        m_core.AddEnemyObject(new CEnemyObject("Gate-3", m_core.GetPlayer(0)));
    }
    ~CCommandWorld() { gpCore = m_pPrevious; }

    CCommandWorld(const CCommandWorld&) = delete;
    CCommandWorld& operator=(const CCommandWorld&) = delete;

    CCore& Core() { return m_core; }
    CLogger& Logger() { return *m_pLogger; }
    CPlayer* Player(int p) { return m_core.GetPlayer(p); }
    CForm* Form(int p, int f) { return Player(p)->GetForm(f); }
    CArmy* Army(int p, int a) { return Player(p)->GetArmy(a); }
    CEnemyObject* Object(const char* pszName) { return m_core.FindEnemyObjectByName(pszName); }
    // The cell at column c, row r (world position 10c, 10r).
    MovementVertex* Cell(int c, int r) { return m_net.GetCellByIndex(r * 10 + c); }
    C_Halo& Net() { return m_net; }
    const CTempDir& Dir() const { return m_dir; }

    std::string LogText() const
    {
        std::ifstream file(m_pLogger->GetFileName().GetString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    // Laid out as a loaded net is: bounds on the outer cells, spacing = span / (count - 1).
    void MakeNet()
    {
        m_net.CreateCells(10, 10);
        m_net.SetCorner(0, VECTOR(0.0f, 0.0f, 0.0f));
        m_net.SetCorner(1, VECTOR(90.0f, 0.0f, 0.0f));
        m_net.SetCorner(2, VECTOR(0.0f, 90.0f, 0.0f));
        m_net.SetCorner(3, VECTOR(90.0f, 90.0f, 0.0f));
        m_net.SetBounds(90.0f, 90.0f, 0.0f, 90.0f, 0.0f, 90.0f);
        m_net.UpdateCellSpacingFromBounds();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
            {
                MovementVertex* pCell = m_net.GetCellAtColRow(c, r);
                pCell->x = static_cast<short>(10 * c);
                pCell->y = static_cast<short>(10 * r);
                pCell->height = static_cast<short>(c + r);
            }
        m_net.NoteGroundChanged();
    }

    CTempDir m_dir; // first, so the log file lands in it
    std::unique_ptr<CLogger> m_pLogger;
    CCore m_core;
    C_Halo m_net;
    CCore* m_pPrevious = nullptr;
};

// Stores an object into a memory stream and gives a loading stream over the bytes.
template <typename T> std::unique_ptr<CSLMemBuffer> StoreToMemory(T& object, bool bPacked = true)
{
    CSLMemBuffer store(true, bPacked);
    object.Serialize(store);
    store.Flush();
    auto pLoad = std::make_unique<CSLMemBuffer>(false, bPacked);
    pLoad->SetData(store.GetData(), store.GetLength());
    return pLoad;
}
