/*
 * Sets up a small battle on flat ground around a real core and steps it by fixed frames. The
 * constructor fills the global pointers the game code works through and lays the net, and the
 * destructor takes them down again, so only one battle can exist at a time. A test first adds
 * players, then their forms, and if it needs them bows, zones, obstacles, victory locations and an
 * AI, before it runs frames. The remaining methods look at the result through the log, the state
 * hash, a saved game or the commands still queued.
 */
#include "tests/support/AIBattle.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/DeployZone.h"
#include "system/battlenet/SceneNet.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/Logger.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/RuleTables.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/WeaponDesc.h"

namespace
{
// AddForm starts from this unit type's properties and overrides those the test specifies.
constexpr EGYSEGTIPUS TEMPLATE_TYPE = 13;
// The set is created, filled and activated under this one number, so all three places must use it.
constexpr int VL_SET = 0;

void MakeFlatNet(C_Halo& net)
{
    const int n = CAIBattle::CELLS;
    net.CreateCells(n, n);
    // n cells in a row have n - 1 gaps between them: three cells 100 apart would end at 200, not
    // 300.
    const float fMax = CAIBattle::SPACING * static_cast<float>(n - 1);
    net.SetCorner(0, VECTOR(0.0f, 0.0f, 0.0f));
    net.SetCorner(1, VECTOR(fMax, 0.0f, 0.0f));
    net.SetCorner(2, VECTOR(0.0f, fMax, 0.0f));
    net.SetCorner(3, VECTOR(fMax, fMax, 0.0f));
    net.SetBounds(fMax, fMax, 0.0f, fMax, 0.0f, fMax);
    // The spacing is worked out from the bounds, so these have to be set first.
    net.UpdateCellSpacingFromBounds();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
        {
            MovementVertex* pCell = net.GetCellAtColRow(c, r);
            // Cell positions are short integers, so the far edge, SPACING * (CELLS - 1), must not
            // exceed 32767.
            pCell->x = static_cast<short>(static_cast<float>(c) * CAIBattle::SPACING);
            pCell->y = static_cast<short>(static_cast<float>(r) * CAIBattle::SPACING);
            pCell->height = 0;
            pCell->SetGroundCode(TEREPTIPUS_MEZO);
        }
    // The loop writes the ground codes straight into the cells, so the net is told once, after the
    // last one.
    net.NoteGroundChanged();
    net.AddVictoryLocationSet(VL_SET, "Main");
}
} // namespace

CAIBattle::CAIBattle()
{
    m_pDir = std::make_unique<CTempDir>();
    m_pConstants = std::make_unique<CConstArray>();
    gpConstArray = m_pConstants.get();
    BuildRuleTables();
    // The generator is shared by the whole process. Without a restart, a battle would depend on
    // how many numbers earlier tests had drawn.
    CRandomGenerator::GetInstance().Restart();
    m_pShell = std::make_unique<CGameShell>();
    gpGameShell = m_pShell.get();
    m_pCore = std::make_unique<CCore>();
    gpCore = m_pCore.get();
    // The core's screen services point at the battle's own rock, so obstacles that
    // AddObstacleWithRoad adds later are found through the same pointer.
    m_screen.m_pRock = &m_rock;
    gpCoreFrameServices = &m_screen;
    MakeFlatNet(m_net);
    SetSceneNet(&m_net);
    m_pCore->SetBattleNet(&m_net);
    // As the map load does: the placement grid over the net.
    m_pCore->GetPlacementChecker()->Build();
    m_pCore->SetLocalPlayerIndex(0);
    m_pCore->SetRunSystem(true);
    m_pCore->SetGameStateDirect(CCore::GS_RUNNING);
    // Stepped by fixed frames, as a replay or a headless battle is: the clock counts only
    // those, so that a loaded battle goes on from the saved tick.
    m_pCore->GetTimeLog()->ResetAll(true);
}

CAIBattle::~CAIBattle()
{
    // Deleting a null pointer does nothing, so a battle that never had a route graph ends the same
    // way. Clearing the pointer keeps the next battle from deleting the graph again.
    delete gpRouteGraph;
    gpRouteGraph = nullptr;
    // The net is a member and outlives this body, but both references to it are dropped before the
    // core goes.
    m_pCore->SetBattleNet(nullptr);
    SetSceneNet(nullptr);
    // The core is destroyed while gpCore, the shell and the constants are still set, so its own
    // clean-up can still reach them.
    m_pCore.reset();
    gpCore = nullptr;
    gpCoreFrameServices = nullptr;
    m_pShell.reset();
    gpGameShell = nullptr;
    m_pConstants.reset();
    gpConstArray = nullptr;
    m_pDir.reset();
}

CPlayer* CAIBattle::AddPlayer(bool bComputer)
{
    auto* pPlayer = new CPlayer();
    pPlayer->SetComputer(bComputer);
    m_pCore->AddPlayer(pPlayer);
    // The new player is the last in the list, so the loop stops one short of it and nobody becomes
    // his own enemy. A third player gets i = 0 and 1, with enmity set both ways.
    for (int i = 0; i + 1 < m_pCore->GetPlayerCount(); ++i)
    {
        pPlayer->AddEnemy(m_pCore->GetPlayer(i));
        m_pCore->GetPlayer(i)->AddEnemy(pPlayer);
    }
    return pPlayer;
}

CForm* CAIBattle::AddForm(CPlayer* pPlayer, const VECTOR& vPosition, const SAIFormSpec& spec)
{
    // This is a copy, so the changes below leave the shared table as it was for other forms.
    CEgysegtulajdonsag properties = *GetUnitTypeProperties(TEMPLATE_TYPE);
    properties.m_eCategory = spec.nCategory;
    properties.m_nFightKind = spec.nUnitClass;
    properties.m_nStrength = spec.nStrength;
    properties.m_fSpeed = spec.fSpeed;
    properties.m_nRank = 0;
    CForm* pForm = pPlayer->CreateForm();
    pForm->AddUnits(spec.nSoldiers, properties, nullptr, nullptr);
    pForm->Rearrange(0, false);
    pForm->SetInitialPosition(SPositionDir(vPosition.x, vPosition.y, 0.0f, 0.0f, 1.0f, 0.0f));
    pForm->m_nMorale = pForm->m_nMaxMorale = 1000;
    pForm->m_nVigour = pForm->m_nMaxVigour = spec.nVigour;
    // The flag depends on the player's kind, which AddPlayer has already set by the time a form
    // can be made.
    pForm->SetFlag(pPlayer->IsComputer() ? CForm::FLAG_MAY_FIGHT_BACK : CForm::FLAG_HIDING_ALLOWED, true);
    // Every soldier carries a sword, as the map loader arms them.
    const SWeaponDesc sword(12, 1, 4, 0, 1.5f, 15, 0, 0, WEAPON_KIND_MELEE, 0);
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
    {
        // Each soldier gets a descriptor of his own, so no two units share one.
        pForm->GetUnit(i)->SetWeapon(0, new SWeaponDesc(sword));
        pForm->GetUnit(i)->SetCurrentWeapon(0);
    }
    return pForm;
}

void CAIBattle::GiveBows(CForm* pForm, int nArcheryStrength)
{
    const SWeaponDesc bow(4, 1, 4, 0, 1.5f, 600, 0, 0, WEAPON_KIND_BOW, 0);
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
    {
        CUnit* pUnit = pForm->GetUnit(i);
        pUnit->m_Properties.m_nArcheryStrength = nArcheryStrength;
        // The bow goes into slot 0, where AddForm put the sword, so the soldiers no longer carry
        // that sword.
        pUnit->SetWeapon(0, new SWeaponDesc(bow));
        pUnit->SetCurrentWeapon(0);
    }
}

void CAIBattle::AddVictoryLocation(const VECTOR& vPosition, int nKind)
{
    SVictoryLocation record;
    record.m_nKind = nKind;
    record.m_vPosition = vPosition;
    m_net.FindVictoryLocationSet(VL_SET)->m_aLocations.Add(record);
}

void CAIBattle::MakeVictoryLocations()
{
    // Call this after the last AddVictoryLocation, which only adds records to the net's set. The
    // set must be active before the core creates its locations.
    m_net.SetActiveVictoryLocationSet(VL_SET);
    m_pCore->CreateVictoryLocations();
}

CDeployZone* CAIBattle::AddDeployZone(int nSide, int nColumn0, int nRow0, int nColumn1, int nRow1, float fRoom)
{
    CDeployZone zone(nSide);
    // Both ends are included: columns 2 to 4 in rows 1 to 2 give 3 * 2 = 6 cells, numbered row by
    // row from CELLS + 2.
    for (int r = nRow0; r <= nRow1; ++r)
        for (int c = nColumn0; c <= nColumn1; ++c)
            zone.AddCell(r * CELLS + c);
    for (int i = 0; i < zone.GetPointCount(); ++i)
        zone.GetPoint(i).m_fRoom = fRoom;
    // The local zone ends with this function, so callers must work with the returned pointer. The
    // room is set beforehand so that the net receives finished points.
    return m_net.AddDeployZone(nSide, zone);
}

void CAIBattle::AddObstacleWithRoad(float x0, float y0, float x1, float y1,
                                    std::initializer_list<std::pair<int, int>> road)
{
    auto pRoad = std::make_unique<CByPassRoad>(&m_net);
    for (const auto& [x, y] : road)
        pRoad->Insert(m_net.GetCellAtInt(x, y), -1);
    pRoad->SetClosed(true);
    // The id is read before the road is moved into the net, since pRoad is null afterwards. The
    // obstacle finds its road by this number.
    const int nRoadId = static_cast<int>(pRoad->GetId());
    m_net.AddByPassRoad(std::move(pRoad));
    AArray<D3DXVECTOR2> aOutline;
    // The corners run round the rectangle so that each shares a side with the next; another order
    // could make the outline cross itself.
    aOutline.Add(D3DXVECTOR2(x0, y0));
    aOutline.Add(D3DXVECTOR2(x0, y1));
    aOutline.Add(D3DXVECTOR2(x1, y1));
    aOutline.Add(D3DXVECTOR2(x1, y0));
    CObstacle obstacle;
    obstacle.SetOutline(aOutline);
    obstacle.SetRoadId(nRoadId);
    m_rock.AddObstacle(obstacle);
}

CLevel0AI* CAIBattle::GiveAI(CPlayer* pPlayer)
{
    auto* pAI = new CLevel0AI(pPlayer);
    pPlayer->SetAI(pAI);
    return pAI;
}

CLevel0AI* CAIBattle::AIOf(CPlayer* pPlayer)
{
    // The result is null when the player has no AI or one of another class.
    return dynamic_cast<CLevel0AI*>(pPlayer->GetAI());
}

void CAIBattle::RunFrames(int nFrames)
{
    for (int i = 0; i < nFrames; ++i)
        m_pCore->RunOneFrame(FRAME_MS);
}

std::vector<BYTE> CAIBattle::Save()
{
    BYTE* pData = nullptr;
    const ULONG nSize = m_pCore->SaveAll(&pData);
    std::vector<BYTE> aSave(pData, pData + nSize);
    // SaveAll hands over an array that the caller must free, so the bytes are copied out first.
    delete[] pData;
    return aSave;
}

bool CAIBattle::Load(const std::vector<BYTE>& aSave)
{
    return m_pCore->LoadAll(aSave.data(), static_cast<ULONG>(aSave.size()));
}

std::uint64_t CAIBattle::StateHash()
{
    // The hash is passed by reference, so it starts from 0 on each call to keep two results
    // comparable.
    std::uint64_t nHash = 0;
    m_pCore->GetStateHash(nHash);
    return nHash;
}

std::string CAIBattle::Log() const
{
    if (CLogger* pLogger = CLogger::GetCurrent())
        pLogger->Flush();
    return ReadSystemLog();
}

size_t CAIBattle::CountInLog(const std::string& sText) const
{
    const std::string sLog = Log();
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = sLog.find(sText); at != std::string::npos; at = sLog.find(sText, at + 1))
        ++n;
    return n;
}

std::vector<CCommandItem> CAIBattle::TakeQueued()
{
    ChanneledQueue& queue = m_pCore->GetCommandQueue();
    std::vector<CCommandItem> aItems;
    // The queue is a ring, read here from its head, oldest first. With head 6, capacity 8 and
    // three items the slots are 6, 7 and 0.
    for (int k = 0; k < queue.GetCount(); ++k)
        aItems.push_back(queue.GetItemAt((queue.GetHead() + k) % queue.GetCapacity()));
    // Clearing the queue keeps the core from carrying out these commands in a later frame, and the
    // next call returns only newer ones.
    queue.Clear();
    return aItems;
}
