// The battle save: the whole running battle through the save/load stream, in a fixed order of
// steps, each framed by its markers; the load over a battle set up from the same level, and the
// relinking of every pointer that the stream stored as an index record.

#include "system/core/Core.h"

#include "physics/PhysicsHandler.h"
#include "system/battlenet/Halo.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/CoreShared.h"
#include "system/core/GameShell.h"
#include "system/core/RuleHelpers.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/foundation/Logger.h"
#include "system/foundation/stream/Fnv1a.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/Magic.h"
#include "system/spells/MagicStore.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
// The line numbers a failed marker of each step reports.
constexpr int SIMPLE_START_LINE = 3026;
constexpr int SIMPLE_END_LINE = 3085;
constexpr int COMPLEX_START_LINE = 3139;
constexpr int COMPLEX_END_LINE = 3183;
constexpr int COMMANDS_START_LINE = 3236;
constexpr int COMMANDS_END_LINE = 3258;

// Versions at which parts of the save began.
constexpr int VERSION_AUTOSAVE_FIELDS = 1;
constexpr int VERSION_PACKED = 23;
constexpr int VERSION_PACKED_FLAG = 53;
constexpr int VERSION_SCRIPTS = 98;
constexpr int VERSION_PLACEMENT_GRID = 112;
constexpr int VERSION_OBSTACLE_CHECKER = 139;
constexpr int VERSION_UNIT_TARGETS_OPTIONAL = 162;
constexpr int VERSION_SCENE = 166;
// The physics stores with their bodies.
constexpr int VERSION_PHYSICS = 195;
// The battle's ragdoll switch and the forms' trigger spheres.
constexpr int VERSION_RAGDOLL = 203;
// The ground cells of the physics.
constexpr int VERSION_PHYSICS_CELLS = 201;
// The physics runtime's numbering of its actors and the pairs touching at the last step.
constexpr int VERSION_PHYSICS_SERIALS = 204;

constexpr UINT VICTORY_RECORD_BYTES = 20;
static_assert(sizeof(CCore::SVictoryPointsData) == VICTORY_RECORD_BYTES, "victory records are 20-byte blocks");

void Marker(CSLBuffer& buffer, int nLine)
{
    if (buffer.IsStoring() ? !WriteSerializeMarker(buffer) : !CheckSerializeMarker(buffer))
        throw nLine;
}

// A step's failures as the save reports them: a line number becomes "Core::<line>", a text
// passes unchanged, anything else becomes the step's own text.
template <typename Body> void RunStep(const char* pszStep, Body&& body)
{
    try
    {
        body();
    }
    catch (int nLine)
    {
        CString sText;
        sText.Format("Core::%d", nLine);
        throw sText;
    }
    catch (const CString&)
    {
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CCore::__serialize__") + pszStep;
    }
}

// Both directions of one value; a stream failure throws the line of the step.
struct CTransfer
{
    CSLBuffer& buffer;
    int nLine;

    bool Storing() const { return buffer.IsStoring(); }
    void Check(bool bOk) const
    {
        if (!bOk)
            throw nLine;
    }
    void Int(int& n) { Check(Storing() ? buffer.PutInt(n) : buffer.GetInt(n)); }
    void UInt(unsigned int& n) { Check(Storing() ? buffer.PutUInt(n) : buffer.GetUInt(n)); }
    void Bool(bool& b) { Check(Storing() ? buffer.PutBool(b) : buffer.GetBool(b)); }
    void String(CString& s) { Check(Storing() ? buffer.PutString(s) : buffer.GetString(s)); }
    template <typename T> void Block(T* p, UINT n) { Check(Storing() ? buffer.PutBlock(p, n) : buffer.GetBlock(p, n)); }
    // A count read from the stream: every entry takes at least a byte of what is left.
    void Count(unsigned int& n)
    {
        UInt(n);
        Check(Storing() || n <= buffer.GetRemainingBits() / 8);
    }
    void Count(int& n)
    {
        Int(n);
        Check(n >= 0 && (Storing() || static_cast<std::uint64_t>(n) <= buffer.GetRemainingBits() / 8));
    }
};

void TransferStringMap(CTransfer& io, AMap<CString, CString>& map)
{
    unsigned int nCount = static_cast<unsigned int>(map.GetCount());
    io.Count(nCount);
    if (io.Storing())
    {
        for (auto& entry : map)
        {
            CString sKey = entry.first;
            io.String(sKey);
            io.String(entry.second);
        }
        return;
    }
    map.RemoveAll();
    for (unsigned int i = 0; i < nCount; ++i)
    {
        CString sKey, sValue;
        io.String(sKey);
        io.String(sValue);
        map[sKey] = sValue;
    }
}

CString Formatted(const char* pszFormat, int a, int b = 0, int c = 0)
{
    CString sText;
    sText.Format(pszFormat, a, b, c);
    return sText;
}
} // namespace

CString CCore::MakeAutoSaveName(const CString& sName, int nHour, int nMinute, int nSecond)
{
    CString sPath;
    sPath.Format("AutoSave\\%s__%d_%d_%d", sName.GetString(), nHour, nMinute, nSecond);
    return sPath;
}

void CCore::SerializeMapName(CSLBuffer& buffer)
{
    RunStep("MapName", [&] {
        CString sName = m_LevelData.HaloFileName;
        CTransfer io{buffer, __LINE__};
        io.String(sName);
    });
}

void CCore::SerializeSimpleMembers(CSLBuffer& buffer)
{
    RunStep("SimpleMembers", [&] {
        Marker(buffer, SIMPLE_START_LINE);
        CTransfer io{buffer, __LINE__};
        io.Int(m_nLocalPlayer);
        io.Bool(m_bRunSystem);
        io.Bool(m_bAIEnabled);
        io.Int(m_nMoraleTurn);
        io.String(m_sMapTitle);
        unsigned int anStates[4] = {static_cast<unsigned int>(m_nGameState), m_nPrecipitation, m_nWind, m_nTimeOfDay};
        for (unsigned int& nValue : anStates)
            io.UInt(nValue);
        m_nGameState = static_cast<int>(anStates[0]);
        m_nPrecipitation = anStates[1];
        m_nWind = anStates[2];
        m_nTimeOfDay = anStates[3];
        if (io.Storing() || m_nSaveVersion >= VERSION_AUTOSAVE_FIELDS)
        {
            io.String(m_sAutoSaveName);
            io.UInt(m_nAutoSavePeriod);
        }
        TransferStringMap(io, m_mapValues);
        TransferStringMap(io, m_mapBonusParams);

        unsigned int nPlacements = static_cast<unsigned int>(m_mapPlacements.size());
        io.Count(nPlacements);
        if (io.Storing())
            for (auto& entry : m_mapPlacements)
            {
                VECTOR vKey = entry.first;
                io.Block(&vKey, sizeof(VECTOR));
                io.Block(&entry.second, sizeof(SPlacementValues));
            }
        else
        {
            m_mapPlacements.clear();
            for (unsigned int i = 0; i < nPlacements; ++i)
            {
                VECTOR vKey;
                SPlacementValues values;
                io.Block(&vKey, sizeof(VECTOR));
                io.Block(&values, sizeof(SPlacementValues));
                m_mapPlacements[vKey] = values;
            }
        }

        unsigned int nRecords = static_cast<unsigned int>(m_aVictoryPoints.GetCount());
        io.Count(nRecords);
        if (!io.Storing())
            m_aVictoryPoints.RemoveAll();
        for (unsigned int i = 0; i < nRecords; ++i)
        {
            SVictoryPointsData record = io.Storing() ? m_aVictoryPoints[static_cast<int>(i)] : SVictoryPointsData();
            io.Block(&record, VICTORY_RECORD_BYTES);
            if (io.Storing())
                continue;
            for (const float f : {record.flShown, record.flMaximum, record.flRemaining, record.flReference})
                io.Check(CSLBuffer::IsLoadableFloat(f));
            m_aVictoryPoints.Add(record);
        }

        int nPoints = m_aPoints.GetCount();
        io.Count(nPoints);
        if (!io.Storing())
            m_aPoints.RemoveAll();
        for (int i = 0; i < nPoints; ++i)
        {
            VECTOR vPoint = io.Storing() ? m_aPoints[i] : VECTOR();
            io.Block(&vPoint, sizeof(VECTOR));
            if (!io.Storing())
                m_aPoints.Add(vPoint);
        }
        if (!io.Storing())
            m_bVictoryPointsChanged = true;
        // The queued orders are keyed by the frame they run in, so the frame count goes with them.
        if (m_nSaveVersion >= VERSION_EXACT_RESUME)
        {
            unsigned int nFrame = m_nFrame;
            io.UInt(nFrame);
            m_nFrame = nFrame;
        }

        SerializeRandomGenerator(buffer);
        Marker(buffer, SIMPLE_END_LINE);
    });
}

void CCore::SerializePlayers(CSLBuffer& buffer)
{
    CTransfer io{buffer, __LINE__};
    int nCount = m_aPlayers.GetCount();
    io.Count(nCount);
    if (!io.Storing())
    {
        EndSpellsBeforeTeardown();
        for (CPlayer* pPlayer : m_aPlayers)
            delete pPlayer;
        m_aPlayers.RemoveAll();
    }
    for (int i = 0; i < nCount; ++i)
    {
        if (!io.Storing())
            AddPlayer(new CPlayer());
        m_aPlayers[i]->Serialize(buffer);
    }
}

void CCore::SerializeVictoryLocationList(CSLBuffer& buffer)
{
    // Each location with its times relative to the clock; its players are linked again once the
    // whole battle is loaded.
    SerializeVictoryLocations(m_aVictoryLocations, buffer);
}

void CCore::SerializeReplayLists(CSLBuffer& buffer)
{
    CTransfer io{buffer, __LINE__};
    int nUI = m_aUIReplay.GetCount();
    io.Count(nUI);
    if (!io.Storing())
        m_aUIReplay.RemoveAll();
    for (int i = 0; i < nUI; ++i)
    {
        if (!io.Storing())
            m_aUIReplay.Add(CUIReplayItem());
        m_aUIReplay[i].Serialize(buffer);
    }
    int nCamera = m_aCameraReplay.GetCount();
    io.Count(nCamera);
    if (!io.Storing())
        m_aCameraReplay.RemoveAll();
    for (int i = 0; i < nCamera; ++i)
    {
        if (!io.Storing())
            m_aCameraReplay.Add(CCameraReplayItem());
        m_aCameraReplay[i].Serialize(buffer);
    }
}

void CCore::SerializeComplexMembers(CSLBuffer& buffer)
{
    RunStep("ComplexMembers", [&] {
        Marker(buffer, COMPLEX_START_LINE);
        if (m_pBattleNet)
            m_pBattleNet->SerializeSpells(buffer);
        else
        {
            CMagicStore empty;
            empty.Serialize(buffer);
        }
        SerializePlayers(buffer);
        SerializeVarfalMap(buffer, m_mapVarfal);
        m_pTimeLog->Serialize(buffer);
        SerializeReplayLists(buffer);
        SerializeVictoryLocationList(buffer);
        SerializePathSearchRequests(buffer);
        if (buffer.IsStoring() || m_nSaveVersion >= VERSION_SCRIPTS)
            m_ScriptingModule.Serialize(buffer);
        if (buffer.IsStoring() || m_nSaveVersion >= VERSION_PLACEMENT_GRID)
            m_PlacementChecker.Serialize(buffer);
        else
        {
            m_PlacementChecker.Build();
            UpdatePlacementGrid();
        }
        if (buffer.IsStoring() || m_nSaveVersion >= VERSION_OBSTACLE_CHECKER)
            m_ObstacleChecker.Serialize(buffer);
        Marker(buffer, COMPLEX_END_LINE);
    });
}

void CCore::SerializeMapObjectsAndStones(CSLBuffer& buffer)
{
    // A save written before the objects and stones were kept ends with the scene (a byte's
    // padding at most): its objects stay as the level set-up made them and no stone flies.
    if (!buffer.IsStoring() && buffer.GetRemainingBits() < 8)
        return;
    RunStep("MapObjectsAndStones", [&] {
        Marker(buffer, __LINE__);
        CTransfer io{buffer, __LINE__};
        int nCount = m_mapEnemyObjects.GetCount();
        io.Count(nCount);
        if (io.Storing())
            for (auto& entry : m_mapEnemyObjects)
                entry.second->Serialize(buffer);
        for (int i = 0; !io.Storing() && i < nCount; ++i)
        {
            CEnemyObject saved;
            saved.Serialize(buffer);
            // The load runs over a battle set up from the same level, which made every object
            // of its map: a name it does not know belongs to another map.
            CEnemyObject* pObject = FindEnemyObjectByName(saved.GetName());
            if (!pObject)
                throw static_cast<int>(__LINE__);
            CUnitEnemy* pEnemy = saved.GetUnitEnemy();
            if (pEnemy && pEnemy->GetKind() == CUnitEnemy::KIND_UNIT)
            {
                // A unit of a player this battle does not have: the save is another battle's.
                const SUnitFormPlayerIndex& index = pEnemy->GetIndex();
                if (index.m_nUnit >= 0 && index.m_nForm >= 0 && index.m_nPlayer >= GetPlayerCount())
                    throw static_cast<int>(__LINE__);
                pEnemy->SetUnit(FindUnitByIndex(index));
            }
            pObject->TakeSavedState(saved);
        }
        GetStoneShotManager()->Serialize(buffer);
        Marker(buffer, __LINE__);
    });
}

// What the physics stores hold and how their bodies fly. An older save keeps the level's objects
// as the map made them, with nothing flying.
void CCore::SerializePhysics(CSLBuffer& buffer)
{
    if (!buffer.IsStoring() && m_nSaveVersion < VERSION_PHYSICS)
        return;
    RunStep("Physics", [&] {
        Marker(buffer, __LINE__);
        CTransfer io{buffer, __LINE__};
        bool bPhysics = gpPhysicsHandler != nullptr;
        io.Bool(bPhysics);
        // A battle saved with physics goes on only where there is physics to take it.
        io.Check(buffer.IsStoring() || !bPhysics || gpPhysicsHandler);
        const int nVersion = m_nSaveVersion;
        if (bPhysics && buffer.IsStoring())
            gpPhysicsHandler->SaveState(buffer, nVersion);
        else if (bPhysics)
            gpPhysicsHandler->LoadState(buffer, nVersion);
        if (bPhysics && buffer.IsStoring())
            gpPhysicsHandler->SaveCells(buffer);
        else if (bPhysics && m_nSaveVersion >= VERSION_PHYSICS_CELLS)
            gpPhysicsHandler->LoadCells(buffer);
        if (buffer.IsStoring() || m_nSaveVersion >= VERSION_RAGDOLL)
            io.Bool(m_bRagDollPhysics);
        if (bPhysics && buffer.IsStoring())
            gpPhysicsHandler->SaveOrder(buffer);
        else if (bPhysics && m_nSaveVersion >= VERSION_PHYSICS_SERIALS)
            gpPhysicsHandler->LoadOrder(buffer);
        Marker(buffer, __LINE__);
    });
}

// Every player's own orders, then each form's and each army's order stack, in battle order.
void CCore::SerializeOrderStacks(CSLBuffer& buffer)
{
    for (CPlayer* pPlayer : m_aPlayers)
    {
        pPlayer->SerializeMFA(buffer);
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
            pPlayer->GetForm(i)->SerializeCmdStack(buffer);
        for (int i = 0; i < pPlayer->GetArmyCount(); ++i)
            pPlayer->GetArmy(i)->SerializeCmdStack(buffer);
    }
}

void CCore::SerializeCommands(CSLBuffer& buffer)
{
    RunStep("SerializeCommands", [&] {
        Marker(buffer, COMMANDS_START_LINE);
        m_qCommands.Serialize(buffer);
        SerializeOrderStacks(buffer);
        Marker(buffer, COMMANDS_END_LINE);
    });
}

ULONG CCore::SaveAll(BYTE** ppData)
{
    const int nCoreType = CurrentCoreType();
    if (!ppData || (nCoreType != ICoreFrameServices::CORE_TYPE_BATTLE && nCoreType != ICoreFrameServices::CORE_TYPE_DEPLOY))
        return 0;
    *ppData = nullptr;
    const int nLoadedVersion = m_nSaveVersion;
    try
    {
        CSLMemBuffer buffer(true, false);
        buffer.SetGrowStep(CSLMemBuffer::SAVE_GROW_STEP);
        const bool bPacked = !IsNetworkGame();
        m_nSaveVersion = SAVE_VERSION;
        if (!buffer.PutULong(static_cast<ULONG>(SAVE_VERSION)))
            throw CString("Core::SaveAll");
        SerializeMapName(buffer);
        if (!buffer.PutBool(bPacked))
            throw CString("Core::SaveAll");
        buffer.SetPackedMode(bPacked);
        SerializeMagic(buffer);
        SerializeSimpleMembers(buffer);
        SerializeComplexMembers(buffer);
        SerializeCommands(buffer);
        if (gpCoreFrameServices)
            gpCoreFrameServices->SerializeBattleScene(buffer);
        SerializeMapObjectsAndStones(buffer);
        SerializePhysics(buffer);
        buffer.Flush();
        if (!buffer.Succeeded() || buffer.GetLength() == 0)
            throw CString("Core::SaveAll");
        const ULONG nLength = buffer.GetLength();
        *ppData = new BYTE[nLength];
        std::memcpy(*ppData, buffer.GetData(), nLength);
        m_nSaveVersion = nLoadedVersion;
        return nLength;
    }
    catch (const CString& sText)
    {
        CoreLog(LOG_KERNEL, 0, "Serialization error -  %s", sText.GetString());
        if (m_pLogger)
            m_pLogger->Flush();
    }
    catch (...)
    {
        CoreLog(LOG_KERNEL, 0, "Unexpected exception in CCore::SaveAll!");
    }
    m_nSaveVersion = nLoadedVersion;
    return 0;
}

void CCore::LoadAllSteps(CSLBuffer& buffer)
{
    ULONG nVersion = 0;
    if (!buffer.GetULong(nVersion) || nVersion > static_cast<ULONG>(SAVE_VERSION))
        throw CString("Core::LoadAll");
    m_nSaveVersion = static_cast<int>(nVersion);
    SerializeMapName(buffer);
    bool bPacked = m_nSaveVersion >= VERSION_PACKED;
    if (m_nSaveVersion >= VERSION_PACKED_FLAG && !buffer.GetBool(bPacked))
        throw CString("Core::LoadAll");
    buffer.SetPackedMode(bPacked);
    SerializeMagic(buffer);
    SerializeSimpleMembers(buffer);
    // The generator as saved: making the players and their units draws on it again.
    CSLMemBuffer generator(true, false);
    CRandomGenerator::GetInstance().Serialize(generator);
    generator.Flush();
    SerializeComplexMembers(buffer);
    RelinkAfterLoad();
    SerializeCommands(buffer);
    if (m_nSaveVersion >= VERSION_SCENE && gpCoreFrameServices)
        gpCoreFrameServices->SerializeBattleScene(buffer);
    SerializeMapObjectsAndStones(buffer);
    SerializePhysics(buffer);
    if (gpCoreFrameServices)
        gpCoreFrameServices->AfterLoad();
    DropPlayedReplayOrders();
    CSLMemBuffer restore(false, false);
    restore.SetData(generator.GetData(), generator.GetLength());
    CRandomGenerator::GetInstance().Serialize(restore);
    UpdateFightsAfterLoad();
}

// A system replay being played goes on from the saved moment: the orders it held up to then
// were played before the save, and the save holds what they did.
void CCore::DropPlayedReplayOrders()
{
    if (!(gReplayFlags & REPLAY_PLAY_SYSTEM) || (gReplayFlags & REPLAY_RECORD_SYSTEM) || !m_pTimeLog)
        return;
    const DWORD nGameTime = m_pTimeLog->GetGameTime();
    m_SystemReplay.RemoveFirst(m_SystemReplay.CountDue(nGameTime));
}

bool CCore::LoadAll(const BYTE* pData, ULONG nSize)
{
    CoreLog(LOG_KERNEL, 0, "CCore::LoadAll started");
    if (CurrentCoreType() != ICoreFrameServices::CORE_TYPE_BATTLE)
    {
        CoreLog(LOG_KERNEL, 0, "CCore::LoadAll cannot get pointer to C_BattleCore");
        return false;
    }
    if (!pData || nSize == 0)
    {
        CoreLog(LOG_KERNEL, 0, "Fatal error in CCore::LoadAll!");
        return false;
    }
    // A refused load frees what it had read half-way while the grid, the scripts and the AI
    // still point into it: the battle as it stood before is kept to be put back.
    BYTE* pBefore = nullptr;
    const ULONG nBefore = SaveAll(&pBefore);
    const std::unique_ptr<BYTE[]> before(pBefore);
    if (LoadAllFrom(pData, nSize, true))
        return true;
    if (nBefore == 0 || !LoadAllFrom(pBefore, nBefore, false))
        DropHalfLoadedBattle();
    // What was read is not a battle: nothing of it may run on.
    m_nGameState = GS_QUIT;
    return false;
}

bool CCore::LoadAllFrom(const BYTE* pData, ULONG nSize, bool bReport)
{
    // The scripts of the battle being replaced take their clock counters with them before the
    // saved clock comes in.
    m_ScriptingModule.Clear();
    gpCoreFrameServices->PrepareForLoad();
    try
    {
        CSLMemBuffer buffer(false, false);
        buffer.SetData(pData, nSize);
        LoadAllSteps(buffer);
        if (bReport)
            CoreLog(LOG_KERNEL, 0, "CCore::LoadAll finished without error");
        if (m_pLogger)
            m_pLogger->Flush();
        return true;
    }
    catch (const CString& sText)
    {
        CoreLog(LOG_KERNEL, 0, "Serialization error -  %s", sText.GetString());
        if (m_pLogger)
            m_pLogger->Flush();
    }
    catch (...)
    {
        CoreLog(LOG_KERNEL, 0, "Unexpected exception in CCore::LoadAll!");
    }
    return false;
}

// The last resort when the battle before the load cannot be put back: no players, and nothing
// that pointed at theirs.
void CCore::DropHalfLoadedBattle()
{
    m_ScriptingModule.Clear();
    m_PlacementChecker.Clear();
    m_ObstacleChecker.Clear();
    m_aPathSearchRequests.RemoveAll();
    EndSpellsBeforeTeardown();
    for (CPlayer* pPlayer : m_aPlayers)
        delete pPlayer;
    m_aPlayers.RemoveAll();
}

void CCore::RelinkSpellTargets(CMagicStoreHolder& holder)
{
    CMagicStore* pStore = holder.GetMagicStore();
    std::vector<CMagic*> aSpells;
    for (int i = 0; i < pStore->GetCount(); ++i)
        aSpells.push_back(pStore->GetAt(i));
    for (CMagic* pSpell : aSpells)
    {
        pSpell->TakeLoadedClocks();
        if (pSpell->IsFormOwned())
            pSpell->SetOwner(GetFormByIndex(pSpell->GetFormIndex()));
        else if (m_nSaveVersion > VERSION_UNIT_TARGETS_OPTIONAL && pSpell->GetUnitIndex().m_nUnit < 0)
            continue;
        else
            pSpell->SetOwner(GetUnitByIndex(pSpell->GetUnitIndex()));
    }
}

void CCore::RelinkPlayer(int nPlayer)
{
    CPlayer* pPlayer = m_aPlayers[nPlayer];
    try
    {
        RelinkSpellTargets(*pPlayer);
        for (int nEnemy : pPlayer->TakeEnemyIndices())
        {
            if (nEnemy < 0 || nEnemy >= m_aPlayers.GetCount())
                throw std::out_of_range("enemy index outside the player list");
            pPlayer->AddEnemy(m_aPlayers[nEnemy]);
        }
    }
    catch (...)
    {
        throw Formatted("Exception while setting player pointers( player index: %d)", nPlayer);
    }
    for (int a = 0; a < pPlayer->GetArmyCount(); ++a)
    {
        CArmy* pArmy = pPlayer->GetArmy(a);
        try
        {
            pArmy->SetTargetArmy(GetArmyByIndex(pArmy->GetLoadedTargetArmyIndex()));
            if (!pArmy->SetForms(GetFormsByIndex(pArmy->GetLoadedForms())))
                throw std::out_of_range("more forms than an army holds");
        }
        catch (...)
        {
            throw Formatted("Exception while setting army pointers( player index: %d army index: %d)", nPlayer, a);
        }
    }
    for (int f = 0; f < pPlayer->GetFormCount(); ++f)
    {
        CForm* pForm = pPlayer->GetForm(f);
        try
        {
            pForm->RelinkAfterLoad();
            RelinkSpellTargets(*pForm);
        }
        catch (...)
        {
            throw Formatted("Exception while setting form pointers( player index: %d form index: %d)", nPlayer, f);
        }
        for (int u = 0; u < pForm->GetUnitCount(); ++u)
        {
            try
            {
                RelinkSpellTargets(*pForm->GetUnit(u));
                RelinkUnitRecords(*pForm->GetUnit(u));
            }
            catch (...)
            {
                throw Formatted("Exception while setting unit pointers( player index: %d form index: %d unit index: %d)",
                                nPlayer, f, u);
            }
        }
    }
}

void CCore::RelinkAfterLoad()
{
    SetMagicOwner(this, MAGIC_OWNER_CORE);
    RelinkSpellTargets(*this);
    for (int p = 0; p < m_aPlayers.GetCount(); ++p)
        RelinkPlayer(p);
    // An index outside the player list counts as none.
    for (CVictoryLocationBase* pLocation : m_aVictoryLocations)
    {
        if (pLocation->GetPendingCapturingIndex() != -1)
            pLocation->SetCapturingPlayer(GetPlayer(pLocation->GetPendingCapturingIndex()));
        if (pLocation->GetPendingOwnerIndex() != -1)
            pLocation->SetOwner(GetPlayer(pLocation->GetPendingOwnerIndex()));
    }
    for (auto& entry : m_mapVarfal)
    {
        try
        {
            entry.second.pForm = GetFormByIndex(entry.second.formIndex);
        }
        catch (...)
        {
            throw CString("Exception while setting castle wall pointers");
        }
    }
    for (int p = 0; p < m_aPlayers.GetCount(); ++p)
        RelinkPlayerAI(p);
}

// A soldier's enemy, attackers, the soldier it follows, its trample times and its pending blows
// were stored as index records; an index that names no soldier of the loaded battle is dropped.
void CCore::RelinkUnitRecords(CUnit& unit) const
{
    if (CUnitEnemy* pEnemy = unit.GetEnemy(); pEnemy && pEnemy->GetKind() == CUnitEnemy::KIND_UNIT)
        pEnemy->SetUnit(GetUnitByIndex(pEnemy->GetIndex()));
    AArray<CUnit*> aAttackers;
    for (const SUnitFormPlayerIndex& index : unit.GetAttackerIndices())
        if (CUnit* pAttacker = GetUnitByIndex(index))
            aAttackers.Add(pAttacker);
    unit.SetAttackers(aAttackers);
    if (CUnit* pFollowed = GetUnitByIndex(unit.GetFollowedIndex()))
        unit.SetFollowedUnit(pFollowed);
    else
        unit.ClearFollowedUnit();
    AMap<CUnit*, DWORD> times;
    for (const auto& [index, dwTime] : unit.GetPendingTrampleTimes())
        if (CUnit* pTrampled = GetUnitByIndex(index))
            times[pTrampled] = dwTime;
    unit.SetTrampleTimes(times);
    if (IRenderUnit* pRender = unit.GetRenderUnit())
        pRender->RelinkAfterLoad();
}

bool CCore::SaveToFile(const CString& sPath)
{
    MakeFolderForPath(sPath);
    BYTE* pData = nullptr;
    const ULONG nSize = SaveAll(&pData);
    if (nSize == 0)
        return false;
    std::unique_ptr<BYTE[]> block(pData);
    // The stream's file form is the u32 byte count and the bytes, written beside the target and
    // moved over it only when complete.
    CSLBuffer file(static_cast<const char*>(sPath), true, false);
    const bool bWritten = file.WriteBits(block.get(), nSize * 8);
    file.Flush();
    return bWritten && file.Succeeded();
}

bool CCore::LoadFromFile(const CString& sPath)
{
    CSLBuffer file(static_cast<const char*>(sPath), false, false);
    const ULONG nSize = file.GetLength();
    if (nSize == 0)
        return false;
    std::vector<BYTE> aData(nSize);
    if (!file.ReadBits(aData.data(), nSize * 8))
        return false;
    return LoadAll(aData.data(), nSize);
}

void CCore::AutoSave()
{
    if (IsNetworkGame())
        return;
    // The time spent saving is no game time.
    if (m_pTimeLog)
        m_pTimeLog->SetResync();
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    SaveToFile(MakeAutoSaveName(m_sAutoSaveName, local.tm_hour, local.tm_min, local.tm_sec));
    if (m_pTimeLog)
        m_pTimeLog->Update();
}

// What decides the battle, in the save's own record forms: the forces with their order stacks,
// the spells, the victory locations and points, the net's changing parts, the simulation's
// random channel, the game time and the frame, the weather, the scripts and the clock's
// game-time counters.
// Left out are the clock's real-time ticks, the local player, the interface and camera replay
// lists, the autosave settings, the queue of orders still to come (a network peer may already
// hold its own next ones) and the scene. The stream is never packed, so network and local
// games write it alike.
// What flies is part of the battle: every dynamic body's pose and velocities, in store order.
// Nothing is written while nothing flies, so a battle without bodies hashes as before.
// The ragdoll switch decides only what flying things do, so it is written with them.
static void HashDynamicBodies(CTransfer& io, bool bRagDollPhysics)
{
    std::vector<float> aState = gpPhysicsHandler ? gpPhysicsHandler->GetDynamicBodyState() : std::vector<float>();
    if (aState.empty())
        return;
    io.Bool(bRagDollPhysics);
    unsigned int nCount = static_cast<unsigned int>(aState.size());
    io.UInt(nCount);
    io.Block(aState.data(), static_cast<UINT>(aState.size() * sizeof(float)));
}

void CCore::SerializeSimulationState(CSLBuffer& buffer)
{
    CTransfer io{buffer, __LINE__};
    unsigned int nFrame = m_nFrame;
    io.UInt(nFrame);
    unsigned int nGameTime = m_pTimeLog ? m_pTimeLog->GetGameTime() : 0;
    io.UInt(nGameTime);
    int nSimulation = CRandomGenerator::GetInstance().GetState(RANDOM_SIMULATION);
    io.Int(nSimulation);
    io.Int(m_nMoraleTurn);
    io.UInt(m_nPrecipitation);
    io.UInt(m_nWind);
    io.UInt(m_nTimeOfDay);
    SerializeMagic(buffer);
    TransferStringMap(io, m_mapValues);
    TransferStringMap(io, m_mapBonusParams);
    for (auto& entry : m_mapPlacements)
    {
        VECTOR vKey = entry.first;
        io.Block(&vKey, sizeof(VECTOR));
        io.Block(&entry.second, sizeof(SPlacementValues));
    }
    for (SVictoryPointsData& record : m_aVictoryPoints)
        io.Block(&record, VICTORY_RECORD_BYTES);
    for (VECTOR& vPoint : m_aPoints)
        io.Block(&vPoint, sizeof(VECTOR));
    if (m_pBattleNet)
        m_pBattleNet->SerializeSpells(buffer);
    SerializePlayers(buffer);
    SerializeVarfalMap(buffer, m_mapVarfal);
    SerializeVictoryLocationList(buffer);
    SerializePathSearchRequests(buffer);
    m_PlacementChecker.Serialize(buffer);
    m_ObstacleChecker.Serialize(buffer);
    SerializeOrderStacks(buffer);
    SerializeMapObjectsAndStones(buffer);
    // The scripts' records with the mission values their win scripts keep, and the clock's
    // counters that time them: a script that parts between two runs shows before it orders.
    m_ScriptingModule.Serialize(buffer);
    if (m_pTimeLog)
        m_pTimeLog->StoreGameTimeCounters(buffer);
    if (m_bWritingStateHash)
        HashDynamicBodies(io, m_bRagDollPhysics);
}


bool CCore::GetStateHash(std::uint64_t& nHash)
{
    const int nCoreType = CurrentCoreType();
    if (nCoreType != ICoreFrameServices::CORE_TYPE_BATTLE && nCoreType != ICoreFrameServices::CORE_TYPE_DEPLOY)
        return false;
    // The records are written as the newest save writes them, whatever save was loaded.
    const int nLoadedVersion = m_nSaveVersion;
    m_nSaveVersion = SAVE_VERSION;
    CSLMemBuffer buffer(true, false);
    buffer.SetGrowStep(CSLMemBuffer::SAVE_GROW_STEP);
    bool bWritten = false;
    m_bWritingStateHash = true;
    try
    {
        SerializeSimulationState(buffer);
        buffer.Flush();
        bWritten = buffer.Succeeded() && buffer.GetLength() > 0;
    }
    catch (const CString& sText)
    {
        CoreLog(LOG_KERNEL, 0, "Serialization error -  %s", sText.GetString());
    }
    catch (...)
    {
        CoreLog(LOG_KERNEL, 0, "Unexpected exception in CCore::GetStateHash!");
    }
    m_bWritingStateHash = false;
    m_nSaveVersion = nLoadedVersion;
    if (!bWritten)
        return false;
    CFnv1a hash;
    hash.Add(buffer.GetData(), buffer.GetLength());
    nHash = hash.Get();
    return true;
}
