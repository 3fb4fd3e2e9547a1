/*
 * Converts a command between its live form, which points at battle objects, and two portable forms
 * that name those objects by index, name or position. The stream form is written by Store and read
 * by Load, which must visit the fields in the same order. It throws on a player, army or form
 * reference it cannot resolve, while the index form reports a bad player or form index through a
 * flag and a false result. Map objects are looked up by name and places through the battle net,
 * and both may come back as null list entries. The file also copies items and writes them to the
 * command log.
 */
#include "system/core/commands/CommandItem.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItemIO.h"
#include "system/core/commands/CommandLogFilter.h"
#include "system/core/commands/CommandStream.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/QBException.h"
#include "system/spells/Magic.h"

using CommandStream::ReadCount;
using CommandStream::Require;

namespace
{
// The failure texts name the queue's source, as the rest of the system reports them.
constexpr const char* kFailureSource = "CommandQueue";
// Load throws these as plain ints and they end up as the number in the failure text, such as
// "CommandQueue::444". They are fixed identifiers and do not follow the position of the code.
constexpr int kOpeningMarkerLine = 444;
constexpr int kClosingMarkerLine = 585;

// A position for a list entry without a cell: off every net, so it resolves to none again.
constexpr float kNoCellCoordinate = 1000000.0f;

int PlayerIndexOf(const CPlayer* pPlayer) { return pPlayer ? pPlayer->GetIndex() : -1; }

// A stored player index: -1 is none; any other index must name a player of the core.
CPlayer* LoadPlayer(int nIndex)
{
    if (nIndex == -1)
        return nullptr;
    CPlayer* pPlayer = gpCore ? gpCore->GetPlayer(nIndex) : nullptr;
    Require(pPlayer != nullptr);
    return pPlayer;
}

// An army or form without a player has no index pair to name it by: it is stored as none, so
// the reader, which stops after the -1, stays in step with the stream.
void StoreArmyRef(CSLBuffer& buffer, const CArmy* pArmy)
{
    if (!pArmy || !pArmy->GetPlayer())
    {
        buffer.PutInt(-1);
        return;
    }
    buffer.PutInt(PlayerIndexOf(pArmy->GetPlayer()));
    buffer.PutInt(pArmy->GetIndex());
}

// None for -1; an army index outside its player's list breaks the load, as a form's does.
CArmy* LoadArmyRef(CSLBuffer& buffer)
{
    int nPlayer = -1;
    Require(buffer.GetInt(nPlayer));
    if (nPlayer == -1)
        return nullptr;
    int nArmy = -1;
    Require(buffer.GetInt(nArmy));
    // LoadPlayer cannot give null here: -1 has returned above, and any other unknown index breaks
    // the load.
    CArmy* pArmy = LoadPlayer(nPlayer)->GetArmy(nArmy);
    Require(pArmy != nullptr);
    return pArmy;
}

// Form 4 of player 1 is written as 1, 4; no form is written as a single -1. LoadFormRef reads the
// second number only when the first is not -1.
void StoreFormRef(CSLBuffer& buffer, const CForm* pForm)
{
    if (!pForm || !pForm->GetPlayer())
    {
        buffer.PutInt(-1);
        return;
    }
    buffer.PutInt(PlayerIndexOf(pForm->GetPlayer()));
    buffer.PutInt(pForm->GetIndex());
}

// None for -1; a form index outside its player's list breaks the load.
CForm* LoadFormRef(CSLBuffer& buffer)
{
    int nPlayer = -1;
    Require(buffer.GetInt(nPlayer));
    if (nPlayer == -1)
        return nullptr;
    int nForm = -1;
    Require(buffer.GetInt(nForm));
    CPlayer* pPlayer = LoadPlayer(nPlayer);
    // The range is tested before GetForm is called, so a corrupt index never reaches the form
    // list.
    Require(nForm >= 0 && nForm < pPlayer->GetFormCount());
    return pPlayer->GetForm(nForm);
}

C_Halo* BattleNet() { return gpCore ? gpCore->GetBattleNet() : nullptr; }

CEnemyObject* FindEnemyObject(const CString& sName)
{
    return gpCore ? gpCore->FindEnemyObjectByName(sName) : nullptr;
}

// Without a core the current version is assumed, which decides in Load whether the persistent flag
// is expected.
int SaveVersion() { return gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION; }

// " [2 5 ]" or "NA"; an empty entry cannot be shown and fails the log.
template <typename T, typename Piece> CString ListText(const AArray<T*>& aList, Piece piece)
{
    if (aList.GetCount() == 0)
        return CString("NA");
    CString sText(" [");
    for (const T* pElement : aList)
    {
        // CCommandItem::Log catches this, so a null entry cuts the log short but does not reach
        // the code that issued the command.
        if (!pElement)
            THROW_QB_EXCEPTION();
        sText += piece(*pElement);
    }
    sText += "]";
    return sText;
}

// Index-form lookups. An index record names nothing when either of its numbers is -1.
struct SResolver
{
    // Cleared by a failed lookup and never set again, so one test after all the lookups covers the
    // whole item.
    bool bValid = true;

    CPlayer* Player(int nIndex)
    {
        // A negative index means no player and leaves bValid alone; only an index of 0 or more
        // that finds nobody marks the item as bad.
        if (nIndex < 0)
            return nullptr;
        CPlayer* pPlayer = gpCore ? gpCore->GetPlayer(nIndex) : nullptr;
        if (!pPlayer)
            bValid = false;
        return pPlayer;
    }
    CArmy* Army(const SArmyPlayerIndex& idx)
    {
        if (idx.m_nArmy == -1 || idx.m_nPlayer == -1)
            return nullptr;
        CPlayer* pPlayer = Player(idx.m_nPlayer);
        // Only the player index can clear bValid here. What GetArmy gives for the army index is
        // passed on without a check, unlike in Form below.
        return pPlayer ? pPlayer->GetArmy(idx.m_nArmy) : nullptr;
    }
    CForm* Form(const SFormPlayerIndex& idx)
    {
        if (idx.m_nForm == -1 || idx.m_nPlayer == -1)
            return nullptr;
        CPlayer* pPlayer = Player(idx.m_nPlayer);
        if (!pPlayer)
            return nullptr;
        if (idx.m_nForm < 0 || idx.m_nForm >= pPlayer->GetFormCount())
        {
            bValid = false;
            return nullptr;
        }
        return pPlayer->GetForm(idx.m_nForm);
    }
};
} // namespace

// The members start at their defaults and the assignment fills them, so both ways of copying
// follow the same list rules.
CCommandItem::CCommandItem(const CCommandItem& other) { *this = other; }

CCommandItem CCommandItem::Make(ULONG nType, CPlayer* pPlayer)
{
    CCommandItem item;
    item.cmdType = nType;
    item.pPlayer = pPlayer;
    return item;
}

CCommandItem CCommandItem::Make(ULONG nType, CPlayer* pPlayer, CForm* pSourceForm)
{
    CCommandItem item = Make(nType, pPlayer);
    item.pSourceForm = pSourceForm;
    return item;
}

CCommandItem CCommandItem::Make(ULONG nType, CPlayer* pPlayer, CArmy* pSourceArmy)
{
    CCommandItem item = Make(nType, pPlayer);
    item.pSourceArmy = pSourceArmy;
    return item;
}

CCommandItem& CCommandItem::operator=(const CCommandItem& other)
{
    // CopyCommandList empties its target before reading the source, so assigning an item to itself
    // would lose its lists without this test.
    if (this == &other)
        return *this;
    pPlayer = other.pPlayer;
    cmdType = other.cmdType;
    pSourceArmy = other.pSourceArmy;
    pTargetArmy = other.pTargetArmy;
    pSourceForm = other.pSourceForm;
    CopyCommandList(aTargetForms, other.aTargetForms);
    CopyCommandList(aTargetObjects, other.aTargetObjects);
    CopyCommandList(aTargetPlaces, other.aTargetPlaces);
    CopyPlainCommandFields(*this, other);
    // Only the pointer is copied: both items now refer to one spell object, and neither destructor
    // deletes it.
    pMagic = other.pMagic;
    nMagicID = other.nMagicID;
    fPersistentFlag = other.fPersistentFlag;
    fSimulationOrder = other.fSimulationOrder;
    return *this;
}

// The result of FromIndexForm is dropped, so a bad index shows only as an item at its defaults,
// with no player.
CCommandItem::CCommandItem(const CCommandItemIO& io) { FromIndexForm(io, *this); }

void CCommandItem::CreateMagic(UINT nId) { pMagic = CreateSpellById(nId); }

// ---------------------------------------------------------------------------------------------
// Stream form

void CCommandItem::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(kFailureSource, "CCommandItem::Serialize", [&] {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    });
}

// Any field added here needs its counterpart at the same place in Load, and a version test there
// if older data lacks it.
void CCommandItem::Store(CSLBuffer& buffer) const
{
    WriteSerializeMarker(buffer);
    buffer.PutULong(VERSION);
    CommandStream::PutTypeAndMotion(buffer, *this);
    buffer.PutULong(nMagicID);
    buffer.PutULong(nDeactivateMagicID);
    buffer.PutULong(nFormFlag);
    buffer.PutBool(fTurnOn);
    CommandStream::PutFormationAndPlace(buffer, *this);
    buffer.PutInt(PlayerIndexOf(pPlayer));
    StoreArmyRef(buffer, pSourceArmy);
    StoreArmyRef(buffer, pTargetArmy);
    StoreFormRef(buffer, pSourceForm);
    // The id goes first because Load must create the right spell object before that object can
    // read its own fields. A 0 in its place means that no fields follow.
    if (pMagic)
    {
        buffer.PutULong(pMagic->GetId());
        pMagic->Serialize(buffer);
    }
    else
        buffer.PutInt(0);
    buffer.PutInt(aTargetForms.GetCount());
    for (const CForm* pForm : aTargetForms)
        StoreFormRef(buffer, pForm);
    buffer.PutInt(aTargetObjects.GetCount());
    for (const CEnemyObject* pObject : aTargetObjects)
    {
        buffer.PutInt(pObject ? PlayerIndexOf(pObject->GetOwner()) : -1);
        buffer.PutString(pObject ? pObject->GetName() : CString());
    }
    buffer.PutInt(aTargetPlaces.GetCount());
    C_Halo* pNet = BattleNet();
    for (const MovementVertex* pCell : aTargetPlaces)
    {
        int nIndex = -1;
        // A failed lookup may have changed nIndex, so it is set back to -1. The entry is still
        // written, which keeps the list as long as its stored count.
        if (!pNet || !pNet->GetCellIndexOf(pCell, nIndex))
            nIndex = -1;
        buffer.PutInt(nIndex);
    }
    buffer.PutBool(fSendFormsToPlaceWhenArmyCreated);
    buffer.PutBool(fPersistentFlag);
    WriteSerializeMarker(buffer);
}

void CCommandItem::Load(CSLBuffer& buffer)
{
    // Thrown outside the try block, as no spell object exists yet. The item is still untouched at
    // this point.
    if (!CheckSerializeMarker(buffer))
        throw kOpeningMarkerLine;
    // A spell object made by this load is deleted again when the load fails: nobody else
    // knows of it yet.
    CMagic* pLoadedMagic = nullptr;
    try
    {
        ULONG nVersion = 0;
        Require(buffer.GetULong(nVersion));
        // Versions above the current one are refused, since their layout is unknown here; older
        // ones are read with the tests below.
        Require(nVersion <= VERSION);
        CommandStream::GetTypeAndMotion(buffer, *this);
        Require(buffer.GetULong(nMagicID));
        Require(buffer.GetULong(nDeactivateMagicID));
        // The item being loaded may hold earlier values, so both fields are reset first. A version
        // 2 item carries neither and ends with 18 and false.
        nFormFlag = NO_FORM_FLAG;
        fTurnOn = false;
        if (nVersion >= 3)
        {
            Require(buffer.GetULong(nFormFlag));
            Require(buffer.GetBool(fTurnOn));
        }
        CommandStream::GetFormationAndPlace(buffer, *this);
        int nPlayer = -1;
        Require(buffer.GetInt(nPlayer));
        pPlayer = LoadPlayer(nPlayer);
        pSourceArmy = LoadArmyRef(buffer);
        pTargetArmy = LoadArmyRef(buffer);
        pSourceForm = LoadFormRef(buffer);

        ULONG nSpellId = 0;
        Require(buffer.GetULong(nSpellId));
        // pMagic stays null until the closing marker has been checked; meanwhile pLoadedMagic
        // alone holds the new object.
        pMagic = nullptr;
        if (nSpellId != 0)
        {
            // The spell's own fields follow and only its class can read them.
            pLoadedMagic = CreateSpellById(nSpellId);
            // An unknown id must break the load: without the object, the length of its fields is
            // unknown and the rest of the stream could not be found.
            Require(pLoadedMagic != nullptr);
            pLoadedMagic->Serialize(buffer);
        }

        aTargetForms.RemoveAll();
        // A reference stored as none is added as a null entry, so the later forms keep their
        // positions.
        const int nForms = ReadCount(buffer);
        for (int i = 0; i < nForms; ++i)
            aTargetForms.Add(LoadFormRef(buffer));

        aTargetObjects.RemoveAll();
        // Version 1 items have no object list, not even a count; the list just stays empty.
        if (nVersion >= 2)
        {
            const int nObjects = ReadCount(buffer);
            for (int i = 0; i < nObjects; ++i)
            {
                int nOwner = -1;
                CString sObjectName;
                Require(buffer.GetInt(nOwner));
                Require(buffer.GetString(sObjectName));
                // The owner index was read only to stay in step with the stream; the object is
                // found by its name alone.
                aTargetObjects.Add(FindEnemyObject(sObjectName));
            }
        }

        aTargetPlaces.RemoveAll();
        C_Halo* pNet = BattleNet();
        const int nPlaces = ReadCount(buffer);
        for (int i = 0; i < nPlaces; ++i)
        {
            int nIndex = -1;
            Require(buffer.GetInt(nIndex));
            // Without a battle net the indices are still read and each place becomes a null entry.
            aTargetPlaces.Add(pNet ? pNet->GetCellByIndex(nIndex) : nullptr);
        }

        Require(buffer.GetBool(fSendFormsToPlaceWhenArmyCreated));
        // This test uses the version of the save, not of the item. In a save of version 160 the
        // closing marker comes next and the flag keeps the value it had; from 161 on it is read.
        if (SaveVersion() >= PERSISTENT_FLAG_SAVE_VERSION)
            Require(buffer.GetBool(fPersistentFlag));
        if (!CheckSerializeMarker(buffer))
            throw kClosingMarkerLine;
        // From here on the caller must see to the spell object; ChanneledQueue deletes it when the
        // item cannot be queued.
        pMagic = pLoadedMagic;
    }
    catch (...)
    {
        // Clearing pMagic after the delete leaves no dangling pointer. The other fields are not
        // rolled back, so after a failure the item may be partly loaded.
        delete pLoadedMagic;
        pMagic = nullptr;
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Command log

void CCommandItem::Log(CLogger* pLogger, bool bAdd, const char* pszFile, int nLine) const
{
    // The player line needs a player; the log does not lean on the filter to refuse the
    // items without one.
    if (!pLogger || !pPlayer || !CommandLogFilter::GetInstance().Passes(*this))
        return;
    // Logging must not disturb the command itself, so whatever is thrown ends here. With a null
    // list entry the log shows the lines up to cmdType and then the exception line.
    try
    {
        if (bAdd)
            pLogger->Log(LOG_COMMAND, 0, "ADD Command (filename:%s line:%d) ", pszFile, nLine);
        else
            pLogger->Log(LOG_COMMAND, 0, "EXECUTE Command (filename:%s line:%d)", pszFile, nLine);
        pLogger->Log(LOG_COMMAND, 0, "    pPlayer = %d(%s)", pPlayer->GetIndex(),
                     pPlayer->IsComputer() ? "AI" : "Human");
        pLogger->Log(LOG_COMMAND, 0, "    pSourceArmy = %d pSourceForm = %d",
                     pSourceArmy ? pSourceArmy->GetIndex() : -1, pSourceForm ? pSourceForm->GetIndex() : -1);
        pLogger->Log(LOG_COMMAND, 0, "    cmdType = %s", GetTypeName().GetString());
        const CString sForms = ListText(aTargetForms, [](const CForm& form) {
            CString s;
            s.Format("%d ", form.GetIndex());
            return s;
        });
        const CString sPlaces = ListText(aTargetPlaces, [](const MovementVertex& cell) {
            CString s;
            s.Format("{%d, %d, %d } ", cell.x, cell.y, cell.height);
            return s;
        });
        const CString sObjects = ListText(aTargetObjects, [](const CEnemyObject& object) {
            CString s;
            s.Format("%s ", object.GetName().GetString());
            return s;
        });
        pLogger->Log(LOG_COMMAND, 0, "    pTargetArmy = %d aTargetForms = %s aTargetPlaces = %s aTargetObjects = %s",
                     pTargetArmy ? pTargetArmy->GetIndex() : -1, sForms.GetString(), sPlaces.GetString(),
                     sObjects.GetString());
        pLogger->Log(LOG_COMMAND, 0, "    fImmediateExecution = %d fRunning = %d flSpeed = %4.2f",
                     fImmediateExecution ? 1 : 0, fRunning ? 1 : 0, static_cast<double>(flSpeed));
        pLogger->Flush();
    }
    catch (...)
    {
        pLogger->Log(LOG_COMMAND, 0, "Exception caught in CCommandItem::Log");
    }
}

// ---------------------------------------------------------------------------------------------
// Index form

CCommandItemIO CCommandItem::ToIndexForm() const
{
    CCommandItemIO io;
    io.nPlayer = PlayerIndexOf(pPlayer);
    io.cmdType = cmdType;
    // A null cell still gets an entry, so places keep their number and order.
    for (const MovementVertex* pCell : aTargetPlaces)
        io.aTargetPlacePositions.Add(pCell ? pCell->GetPosition()
                                           : VECTOR(kNoCellCoordinate, kNoCellCoordinate, 0.0f));
    io.idxSourceArmy = MakeArmyPlayerIndex(pSourceArmy);
    io.idxTargetArmy = MakeArmyPlayerIndex(pTargetArmy);
    io.idxSourceForm = MakeFormPlayerIndex(pSourceForm);
    for (const CForm* pForm : aTargetForms)
        io.aTargetFormIndexes.Add(MakeFormPlayerIndex(pForm));
    for (const CEnemyObject* pObject : aTargetObjects)
        io.aTargetObjectNames.Add(pObject ? pObject->GetName() : CString());
    // The id comes from the spell object, not from the item's nMagicID: an item that has the id
    // but no object is written with 0. The spell's own fields are not carried.
    io.nMagicID = pMagic ? pMagic->GetId() : 0;
    CopyPlainCommandFields(io, *this);
    return io;
}

bool CCommandItem::FromIndexForm(const CCommandItemIO& io, CCommandItem& item)
{
    // Filled in place: a copy would drop repeated list entries.
    item = CCommandItem();
    CCommandItem& result = item;
    SResolver resolve;
    // Lookups go on after a failure, and the partly filled item is thrown away below.
    result.pPlayer = resolve.Player(io.nPlayer);
    result.cmdType = io.cmdType;
    C_Halo* pNet = BattleNet();
    // Places are found again by x and y only. Without a net each becomes a null entry.
    for (const VECTOR& vPlace : io.aTargetPlacePositions)
        result.aTargetPlaces.Add(pNet ? pNet->GetCellAt(vPlace.x, vPlace.y) : nullptr);
    result.pSourceArmy = resolve.Army(io.idxSourceArmy);
    result.pTargetArmy = resolve.Army(io.idxTargetArmy);
    result.pSourceForm = resolve.Form(io.idxSourceForm);
    for (const SFormPlayerIndex& idx : io.aTargetFormIndexes)
        result.aTargetForms.Add(resolve.Form(idx));
    for (const CString& sObjectName : io.aTargetObjectNames)
        result.aTargetObjects.Add(FindEnemyObject(sObjectName));
    // This test must stay ahead of CreateMagic: a spell object made for a dropped item would have
    // no owner, and the reset below would lose the only pointer to it.
    if (!resolve.bValid)
    {
        CoreLog(LOG_KERNEL, 0, "Command item dropped: player or form index out of range (player %d, type %s)",
                io.nPlayer, io.GetTypeName().GetString());
        item = CCommandItem();
        return false;
    }
    // The persistent flag and fSimulationOrder are not among these fields, so the item keeps their
    // defaults, true and false.
    CopyPlainCommandFields(result, io);
    if (io.nMagicID != 0)
    {
        // This makes a fresh spell object that knows only its id. For an id of 0, pMagic and
        // nMagicID stay at null and 0 from the reset at the top.
        result.CreateMagic(io.nMagicID);
        result.nMagicID = io.nMagicID;
    }
    return true;
}
