#pragma once
// CCommandItem: one order to the battle. Every order, from a player, the AI, a script, the
// console, the peer or a replay, is such an item: queued by its execution frame and, when the
// frame comes, handed to its player. Battle saves, the command stacks and the network command
// packet carry its own stream form (version 3); the system replay carries its index form.
//
// The item refers to players, armies, forms, map objects and net cells and owns none of them;
// it owns its three lists and its name. It does not own pMagic either: copies share the spell
// object, which a spell command hands over to a spell store when it is executed.

#include "platform/mfc/String.h"
#include "system/core/commands/CommandTypes.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CArmy;
class CCommandItemIO;
class CEnemyObject;
class CForm;
class CLogger;
class CMagic;
class CPlayer;
struct MovementVertex;

class CCommandItem : public ISerializable
{
public:
    static constexpr ULONG VERSION = 3;
    static constexpr UINT NO_FORM_FLAG = 18;
    // Saves from this version on carry fPersistentFlag.
    static constexpr int PERSISTENT_FLAG_SAVE_VERSION = 161;

    CCommandItem() = default;
    CCommandItem(const CCommandItem& other);
    CCommandItem& operator=(const CCommandItem& other);
    // The item of an index form, with every reference that resolves (see FromIndexForm).
    explicit CCommandItem(const CCommandItemIO& io);
    ~CCommandItem() override = default;

    // Stream form; a failure throws its CString text ("CommandQueue::444" for the opening
    // marker, "CommandQueue::585" for the closing one).
    void Serialize(CSLBuffer& buffer) override;

    CString GetTypeName() const { return GetCommandTypeName(cmdType); }
    // Writes the item to the command log (channel 11) when the command log filter passes it.
    // bAdd: the item is being queued (else executed); the file and line name the issuer.
    void Log(CLogger* pLogger, bool bAdd, const char* pszFile, int nLine) const;
    // pMagic becomes a new spell object of the id, or none; the old one is left alone.
    void CreateMagic(UINT nId);

    // Index form: every reference becomes an index record, a name or a position.
    CCommandItemIO ToIndexForm() const;
    // Fills the item from an index form. False, with a log line and the item left at its
    // defaults, when a player index lies outside the core's player list or a form index
    // outside its player's form list: such an item names objects that do not exist.
    static bool FromIndexForm(const CCommandItemIO& io, CCommandItem& item);
    // A fresh order of the type from the player, or from one of its forms or armies: the one way
    // the forces, the AI and the scripts start an order; the rest is for the caller to fill in.
    static CCommandItem Make(ULONG nType, CPlayer* pPlayer);
    static CCommandItem Make(ULONG nType, CPlayer* pPlayer, CForm* pSourceForm);
    static CCommandItem Make(ULONG nType, CPlayer* pPlayer, CArmy* pSourceArmy);

    CPlayer* pPlayer = nullptr;
    ULONG cmdType = CT_FORMSTOP;
    CArmy* pSourceArmy = nullptr;
    CArmy* pTargetArmy = nullptr;
    CForm* pSourceForm = nullptr;
    AArray<CForm*> aTargetForms;
    AArray<CEnemyObject*> aTargetObjects;
    AArray<MovementVertex*> aTargetPlaces; // the destination first; a patrol's places in order
    int nPatrolPlaceIndex = 0;
    int nSeconds = 0;
    int nVarfal = 0;
    bool fRunning = false;
    float flSpeed = -1.0f; // -1 means none given
    bool fImmediateExecution = false;
    CMagic* pMagic = nullptr; // not owned
    UINT nMagicID = 0;
    UINT nDeactivateMagicID = 0;
    UINT nFormFlag = NO_FORM_FLAG;
    bool fTurnOn = false;
    UINT nFormType = 0;
    UINT nSeregType = 0;
    UINT nSpecialArrangement = 0;
    SPositionDir posOrient{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    VECTOR vDirection;
    CString sName;
    bool fSendFormsToPlaceWhenArmyCreated = true;
    bool fAutomatic = false;
    bool fPersistentFlag = true;
    // Queued by the battle AI or a script inside the game step: every run, replay and peer
    // makes it again in the same step, so it is neither sent, recorded nor kept out by a
    // replay. Not part of the stored item.
    bool fSimulationOrder = false;

private:
    void Store(CSLBuffer& buffer) const;
    void Load(CSLBuffer& buffer);
};

// The list copy of items and index forms: the target is emptied and refilled from the source;
// a source of two or more entries gives each repeated entry once (a patrol A-B-A becomes A-B).
template <typename T> void CopyCommandList(AArray<T>& target, const AArray<T>& source)
{
    target.RemoveAll();
    for (const T& element : source)
        if (source.IsSorted() || !target.Contains(element))
            target.Add(element);
}

// The plain members an item and its index form share by name and meaning (every one but the
// references, the lists, the spell and the persistent flag), copied from one to the other.
template <typename TO, typename FROM> void CopyPlainCommandFields(TO& to, const FROM& from)
{
    to.nPatrolPlaceIndex = from.nPatrolPlaceIndex;
    to.nSeconds = from.nSeconds;
    to.nVarfal = from.nVarfal;
    to.fRunning = from.fRunning;
    to.flSpeed = from.flSpeed;
    to.fImmediateExecution = from.fImmediateExecution;
    to.nDeactivateMagicID = from.nDeactivateMagicID;
    to.nFormFlag = from.nFormFlag;
    to.fTurnOn = from.fTurnOn;
    to.nFormType = from.nFormType;
    to.nSeregType = from.nSeregType;
    to.nSpecialArrangement = from.nSpecialArrangement;
    to.posOrient = from.posOrient;
    to.vDirection = from.vDirection;
    to.sName = from.sName;
    to.fSendFormsToPlaceWhenArmyCreated = from.fSendFormsToPlaceWhenArmyCreated;
    to.fAutomatic = from.fAutomatic;
}
