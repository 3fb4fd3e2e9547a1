#pragma once
// A small battle for the battle AI's tests: the real core on a flat net of 120 x 120 cells
// 50 units apart (0 to 5950 on both axes), players that are each other's enemies, forms of
// soldiers made from a unit type's template with the category, unit class, strength and speed
// a test asks for, victory locations from the net's records, deployment zones of net cells,
// and a battle screen so that the core steps its AI and can save and load the battle. Every
// log channel is open, so the AI's lines reach the log.

#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandItem.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Vector.h"
#include "platform/win32/Time.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

class CDeployZone;
class CForm;
class CLevel0AI;
class CPlayer;

// What a test form is made of.
struct SAIFormSpec
{
    UINT nCategory = 8; // heavy infantry
    UINT nUnitClass = 1;
    int nSoldiers = 10;
    int nStrength = 10;
    float fSpeed = 30.0f;
    int nVigour = 100;
};

class CAIBattle
{
public:
    static constexpr int CELLS = 120;
    static constexpr float SPACING = 50.0f;
    static constexpr int FRAME_MS = 50;

    CAIBattle();
    ~CAIBattle();

    CAIBattle(const CAIBattle&) = delete;
    CAIBattle& operator=(const CAIBattle&) = delete;

    CCore& Core() { return *m_pCore; }
    C_Halo& Net() { return m_net; }

    // A player appended to the core, the enemy of every earlier one.
    CPlayer* AddPlayer(bool bComputer);
    // A form of the player standing at the point facing +y; AI-flagged (3) for a computer
    // player, shown (4) for a human one.
    CForm* AddForm(CPlayer* pPlayer, const VECTOR& vPosition, const SAIFormSpec& spec = SAIFormSpec());
    // Its soldiers shoot bows of the archery strength.
    static void GiveBows(CForm* pForm, int nArcheryStrength);
    // A record in the net's one victory-location set; MakeVictoryLocations makes them in the core.
    void AddVictoryLocation(const VECTOR& vPosition, int nKind = 0);
    void MakeVictoryLocations();
    // A zone of the side's array holding the cells of the columns and rows (inclusive), each
    // with the room given.
    CDeployZone* AddDeployZone(int nSide, int nColumn0, int nRow0, int nColumn1, int nRow1, float fRoom);
    // A box obstacle with a closed bypass road through the cells at the points, in order.
    void AddObstacleWithRoad(float x0, float y0, float x1, float y1, std::initializer_list<std::pair<int, int>> road);
    // A level-0 AI for the player.
    CLevel0AI* GiveAI(CPlayer* pPlayer);
    static CLevel0AI* AIOf(CPlayer* pPlayer);

    void RunFrames(int nFrames);
    std::vector<BYTE> Save();
    bool Load(const std::vector<BYTE>& aSave);
    std::uint64_t StateHash();
    // The log as written so far.
    std::string Log() const;
    // How many times the text stands in the log so far.
    size_t CountInLog(const std::string& sText) const;
    // What the command queue holds, oldest first; the queue is emptied for the next orders.
    std::vector<CCommandItem> TakeQueued();

private:
    CLogAllScope m_logAll;
    CManualClock m_realClock;
    CSystemClockScope m_realClockScope{m_realClock};
    std::unique_ptr<CTempDir> m_pDir;
    std::unique_ptr<CConstArray> m_pConstants;
    std::unique_ptr<CGameShell> m_pShell;
    std::unique_ptr<CCore> m_pCore;
    CBattleScreen m_screen;
    C_Halo m_net;
    CRock m_rock;
};
