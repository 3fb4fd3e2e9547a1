// The form's record in the battle save: the moving body, the spell store, the simple members and
// the complex members; the command stack is stored apart. Older layouts are read by the save
// version. Every count read is checked against the data left and the arrays it fills.

#include "system/core/Core.h"
#include "system/forces/combat/Arrow.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/RenderUnit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/BoundBox.h"
#include "system/gamedata/FormationLayout.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
// Save versions at which fields appeared or went.
constexpr int VERSION_OLD_ARCHER_FLAGS = 10;  // older saves keep flags 14 to 16 as three bools
constexpr int VERSION_CHARGER_RECORDS = 21;   // older saves hold 30 bools and 30 ints instead
constexpr int VERSION_SPARE_MAP = 54;
constexpr int VERSION_ABILITIES_AGAIN = 87;
constexpr int VERSION_DISTANCE_CACHE = 105;
constexpr int VERSION_FOURTH_FORM_LIST = 118;
constexpr int VERSION_VISIBILITY_TIMER = 136;
constexpr int VERSION_BATTLE_CRY_TIMER = 137;
constexpr int VERSION_LABEL = 147;
constexpr int VERSION_SAVED_FORMATION_B = 176;
// A player's forms are numbered as they are added, so no battle comes near this; a larger or
// negative index is a forged save (the form's timers are staggered by it).
constexpr int MAX_FORM_INDEX = 1 << 16;
constexpr int VERSION_EXTRA_BOOL = 181;
// From this version a form's bounding box is kept as it was last placed: forms step aside by the
// boxes they overlap, and a box placed anew at the load would stand elsewhere.
constexpr int VERSION_FORM_BOX = 192;
// From this version a form's stored size is the one its formation gave; older saves held 0.
constexpr int VERSION_FORM_SIZE = 198;
// Box corners and heights lie on the map; a loaded one beyond this, or no number, is forged.
constexpr float MAX_BOX_COORDINATE = 1.0e7f;
// Slot spacing is a soldier's width, far below this; the slot places it scales must stay
// within an int's range. The formation bonus runs from its full 1 down to 0.
constexpr float MAX_SPACING = 10000.0f;
constexpr int OLD_CHARGER_SLOTS = 30;

// A line number thrown below becomes "Form::<line> (FormIndex: <index>)"; texts pass unchanged.
[[noreturn]] void RethrowWithFormIndex(int nFormIndex, const char* pszClassAndStep)
{
    try
    {
        throw;
    }
    catch (int nLine)
    {
        CString sText;
        sText.Format("Form::%d (FormIndex: %d)", nLine, nFormIndex);
        throw sText;
    }
    catch (...)
    {
        RethrowSerializeFailure("Form", pszClassAndStep);
    }
}

} // namespace

// Named, so that the form's private record steps can take it.
namespace FormSave
{
// One walk over the stored items serves both directions; a short read throws its line.
class CTransfer
{
public:
    explicit CTransfer(CSLBuffer& buffer) : m_Buffer(buffer) {}

    bool Storing() const { return m_Buffer.IsStoring(); }
    void Bool(bool& b) { Check(Storing() ? m_Buffer.PutBool(b) : m_Buffer.GetBool(b), __LINE__); }
    void Int(int& n) { Check(Storing() ? m_Buffer.PutInt(n) : m_Buffer.GetInt(n), __LINE__); }
    void UInt(UINT& n) { Check(Storing() ? m_Buffer.PutUInt(n) : m_Buffer.GetUInt(n), __LINE__); }
    // A signed member stored as an unsigned value.
    void UIntAsInt(int& n)
    {
        UINT v = static_cast<UINT>(n);
        UInt(v);
        n = static_cast<int>(v);
    }
    void Timer(DWORD& t)
    {
        UINT v = t;
        UInt(v);
        t = v;
    }
    void Float(float& f) { Check(Storing() ? m_Buffer.PutFloat(f) : m_Buffer.GetFloat(f), __LINE__); }
    // A loaded value outside [fLowest, fHighest] fails the load.
    void Float(float& f, float fLowest, float fHighest)
    {
        Float(f);
        Check(Storing() || (f >= fLowest && f <= fHighest), __LINE__);
    }
    void String(CString& s) { Check(Storing() ? m_Buffer.PutString(s) : m_Buffer.GetString(s), __LINE__); }
    template <typename T> void Block(T* p, UINT nSize) { Check(Storing() ? m_Buffer.PutBlock(p, nSize) : m_Buffer.GetBlock(p, nSize), __LINE__); }
    void Marker()
    {
        if (Storing())
            WriteSerializeMarker(m_Buffer);
        else
            CHECK_SERIALIZE_MARKER(m_Buffer);
    }
    // A count read from the data: each entry takes at least nMinBits.
    void Count(UINT& n, UINT nMinBits, UINT nMax)
    {
        UInt(n);
        if (!Storing())
            Check(n <= nMax && static_cast<std::uint64_t>(n) * nMinBits <= m_Buffer.GetRemainingBits(), __LINE__);
    }
    // Unsigned count, then key and value of each entry as 4-byte blocks, in key order.
    void IntMap(AMap<int, int>& map)
    {
        UINT nCount = static_cast<UINT>(map.GetCount());
        Count(nCount, 64, UINT32_MAX);
        if (Storing())
        {
            for (auto& [k, v] : map)
            {
                int nKey = k;
                Block(&nKey, sizeof(int));
                Block(&v, sizeof(int));
            }
            return;
        }
        map.RemoveAll();
        for (UINT i = 0; i < nCount; ++i)
        {
            int nKey = 0;
            int nValue = 0;
            Block(&nKey, sizeof(int));
            Block(&nValue, sizeof(int));
            map[nKey] = nValue;
        }
    }
    void FormList(AArray<SFormPlayerIndex>& aIndices)
    {
        if (Storing())
        {
            aIndices.Serialize(m_Buffer);
            return;
        }
        UINT nCount = 0;
        Check(m_Buffer.GetUInt(nCount), __LINE__);
        Check(static_cast<std::uint64_t>(nCount) * 64 <= m_Buffer.GetRemainingBits(), __LINE__);
        aIndices.RemoveAll();
        for (UINT i = 0; i < nCount; ++i)
        {
            SFormPlayerIndex index;
            Int(index.m_nForm);
            Int(index.m_nPlayer);
            aIndices.Add(index);
        }
    }
    CSLBuffer& Buffer() { return m_Buffer; }

private:
    void Check(bool bOk, int nLine)
    {
        if (!bOk && !Storing())
            throw nLine;
    }
    CSLBuffer& m_Buffer;
};
} // namespace FormSave

namespace
{
using FormSave::CTransfer;

void TransferBoundBox(CTransfer& io, CBoundBox& box)
{
    CBoundBox::SPlaced placed = box.GetPlaced();
    for (D3DXVECTOR2& vCorner : placed.avCorners)
    {
        io.Float(vCorner.x, -MAX_BOX_COORDINATE, MAX_BOX_COORDINATE);
        io.Float(vCorner.y, -MAX_BOX_COORDINATE, MAX_BOX_COORDINATE);
    }
    io.Float(placed.fMinHeight, -MAX_BOX_COORDINATE, MAX_BOX_COORDINATE);
    io.Float(placed.fMaxHeight, -MAX_BOX_COORDINATE, MAX_BOX_COORDINATE);
    io.Float(placed.vCentre.x, -MAX_BOX_COORDINATE, MAX_BOX_COORDINATE);
    io.Float(placed.vCentre.y, -MAX_BOX_COORDINATE, MAX_BOX_COORDINATE);
    io.Float(placed.vCentre.z, -MAX_BOX_COORDINATE, MAX_BOX_COORDINATE);
    io.Bool(placed.bEmpty);
    if (!io.Storing())
        box.SetPlaced(placed);
}

// Unsigned count, then index record and distance of each entry, in key order. A short read
// keeps the entries read before it.
void TransferDistances(CTransfer& io, CFormDistanceCache& cache)
{
    UINT nCount = io.Storing() ? static_cast<UINT>(cache.GetCount()) : 0;
    io.Count(nCount, 96, UINT32_MAX);
    if (io.Storing())
    {
        for (CFormDistanceCache::SEntry entry : cache.GetEntries())
        {
            io.Block(&entry.key, sizeof(SFormPlayerIndex));
            io.Block(&entry.fValue, sizeof(float));
        }
        return;
    }
    std::vector<CFormDistanceCache::SEntry> aEntries;
    try
    {
        for (UINT i = 0; i < nCount; ++i)
        {
            CFormDistanceCache::SEntry entry;
            io.Block(&entry.key, sizeof(SFormPlayerIndex));
            io.Block(&entry.fValue, sizeof(float));
            aEntries.push_back(entry);
        }
    }
    catch (...)
    {
        cache.Assign(std::move(aEntries));
        throw;
    }
    cache.Assign(std::move(aEntries));
}

AArray<SFormPlayerIndex> IndicesOf(const AArray<CForm*>& aForms)
{
    AArray<SFormPlayerIndex> aIndices;
    for (const CForm* pForm : aForms)
        aIndices.Add(pForm && pForm->GetPlayer() ? MakeFormPlayerIndex(pForm) : SFormPlayerIndex());
    return aIndices;
}
} // namespace

void CForm::Serialize(CSLBuffer& buffer)
{
    // A load writes the index in place.
    ++s_nListChanges;
    IMovingUnit::Serialize(buffer);
    SerializeMagic(buffer);
    SerializeSimpleMembers(buffer);
    SerializeComplexMembers(buffer);
}

void CForm::SerializeSimpleMembers(CSLBuffer& buffer)
{
    const int nVersion = SaveVersion();
    GuardSerialize("Form", "CForm::__serialize__SimpleMembers", [&] {
        CTransfer io(buffer);
        io.Marker();
        TransferStateMembers(io);
        TransferChargers(io, nVersion);
        TransferSpellsAndBonuses(io);
        TransferFlags(io);
        TransferTimersAndRadii(io, nVersion);
        TransferFormationMembers(io, nVersion);
        io.Marker();
    });
}

void CForm::TransferStateMembers(CTransfer& io)
{
    io.String(m_sName);
    int nState = m_nState;
    io.UIntAsInt(nState);
    m_nState = nState;
    io.UIntAsInt(m_nLastState);
    io.UIntAsInt(m_bCampBreakPending);
    io.Bool(m_bHasHero);
    io.Int(m_nIndex);
    if (!io.Storing() && (m_nIndex < 0 || m_nIndex > MAX_FORM_INDEX))
        throw static_cast<int>(__LINE__);
    io.UIntAsInt(m_nOutcome);
    io.Int(m_nLivingUnits);
    io.Bool(m_bAuxFlag);
    io.Bool(m_bSoundsReleased);
    io.Block(&m_vLastEnemyPos, sizeof(VECTOR));
    io.Int(m_nSize);
    io.Bool(m_bLiving);
    io.Int(m_nBaseEngageRadius);
    io.Int(m_nEngageRadius);
    io.Int(m_nRetargetRange);
    io.Bool(m_bAutoTarget);
    io.Bool(m_bAutoEngage);
    io.UInt(m_nSlopeParam);
    io.Block(&m_Home, sizeof(SPositionDir));
    io.Int(m_nLossCounter);
    io.Int(m_nLossTally);
    io.Int(m_nLossBase);
    io.UInt(m_nStateTime);
    io.Int(m_nMaxMorale);
    io.Float(m_fMoraleFactor);
    io.UInt(m_nSpare1);
    io.Int(m_nChargeApplied);
    io.Int(m_nChargePressure);
    io.Int(m_nMorale);
    io.Int(m_nCreationParam);
    io.Int(m_nAIZoneLevel);
    io.Int(m_nMaxVigour);
    io.Int(m_nVigour);
    io.Float(m_fVigourPercentUnit);
    io.IntMap(m_LastSpellUse);
}

void CForm::TransferChargers(CTransfer& io, int nVersion)
{
    if (nVersion < VERSION_CHARGER_RECORDS)
    {
        for (int i = 0; i < OLD_CHARGER_SLOTS; ++i)
        {
            bool bDropped = false;
            io.Bool(bDropped);
        }
        for (int i = 0; i < OLD_CHARGER_SLOTS; ++i)
        {
            int nDropped = 0;
            io.Int(nDropped);
        }
        m_aChargers.RemoveAll();
    }
    else
    {
        UINT nCount = static_cast<UINT>(m_aChargers.GetCount());
        io.Count(nCount, 8 * sizeof(SRohamozoInfo), UINT32_MAX);
        if (!io.Storing())
            m_aChargers.RemoveAll();
        for (UINT i = 0; i < nCount; ++i)
        {
            SRohamozoInfo charger;
            if (io.Storing())
                charger = m_aChargers[static_cast<int>(i)];
            io.Block(&charger, sizeof(SRohamozoInfo));
            if (!io.Storing())
                m_aChargers.Add(charger);
        }
    }
}

void CForm::TransferSpellsAndBonuses(CTransfer& io)
{
    io.Float(m_fSpacingA, 0.0f, MAX_SPACING);
    io.Float(m_fSpacingB, 0.0f, MAX_SPACING);
    io.IntMap(m_Abilities);
    UINT nSpells = static_cast<UINT>(m_aActiveSpellIds.GetCount());
    io.Count(nSpells, 64, UINT32_MAX);
    if (!io.Storing())
        m_aActiveSpellIds.RemoveAll();
    for (UINT i = 0; i < nSpells; ++i)
    {
        unsigned int nId = io.Storing() ? m_aActiveSpellIds[static_cast<int>(i)] : 0;
        io.Block(&nId, sizeof(unsigned int));
        if (!io.Storing())
            m_aActiveSpellIds.Add(nId);
    }
    io.Float(m_fSlopeFactor);
    io.Int(m_nShootParam);
    io.Bool(m_bChargeSoundDone);
    io.Bool(m_bChargeAnimWanted);
    io.Float(m_fReloadClock);
    io.Float(m_fFormationBonus, 0.0f, 1.0f);
    io.Block(&m_vRoutExit, sizeof(VECTOR));
}

void CForm::TransferFlags(CTransfer& io)
{
    int nFlags = m_Flags.GetCount();
    io.Int(nFlags);
    if (!io.Storing())
    {
        if (nFlags < 0 || static_cast<std::uint64_t>(nFlags) * 33 > io.Buffer().GetRemainingBits())
            throw static_cast<int>(__LINE__);
        m_Flags.RemoveAll();
        for (int i = 0; i < nFlags; ++i)
        {
            UINT nKey = 0;
            bool bValue = false;
            io.UInt(nKey);
            io.Bool(bValue);
            m_Flags[static_cast<int>(nKey)] = bValue;
        }
    }
    else
        m_Flags.ForEach([&io](int nKey, bool bValue) {
            UINT nStoredKey = static_cast<UINT>(nKey);
            io.UInt(nStoredKey);
            io.Bool(bValue);
        });
}

void CForm::TransferTimersAndRadii(CTransfer& io, int nVersion)
{
    for (DWORD* pTimer : {&m_tWithdrawal, &m_tFormationBonus, &m_tMeleeFlag, &m_tMissileFlag, &m_tAIFormationCheck,
                          &m_tAAR, &m_tMiniAAR, &m_tTimedAAR, &m_tHideDelay, &m_tHideDuration, &m_tArcherRetarget,
                          &m_tSpareCount1, &m_tAutoRearrange, &m_tSpareCount2, &m_tCampBreak, &m_tMoveCheckA,
                          &m_tMoveCheckB, &m_tCamp, &m_tRout, &m_tSpare, &m_tHoldTime, &m_tChase})
        io.Timer(*pTimer);
    io.Float(m_fFightRadius);
    io.Float(m_fFightRadiusSq);
    io.Float(m_fRadiusBonusMedium);
    io.Float(m_fRadiusBonusSmall);
    io.Float(m_fMediumBonusDone);
    io.Float(m_fSmallBonusDone);
    if (nVersion < VERSION_OLD_ARCHER_FLAGS)
        for (int nKey : {FLAG_FIRE_AT_WILL, FLAG_MELEE_INSTEAD, FLAG_KEEP_RANGE})
        {
            bool bValue = GetFlag(nKey);
            io.Bool(bValue);
            m_Flags[nKey] = bValue;
        }
    // Stored twice; the second value is the one kept.
}

void CForm::TransferFormationMembers(CTransfer& io, int nVersion)
{
    io.Timer(m_tAIFormationCheck);
    io.Int(m_nWallId);
    io.Bool(m_bSeekFromHold);
    io.Bool(m_bAttackOrder);
    io.UIntAsInt(m_nFormationType);
    io.UIntAsInt(m_nSavedFormationA);
    io.Block(m_aSlotOffset, sizeof(m_aSlotOffset));
    io.Block(m_aSlotPos, sizeof(m_aSlotPos));
    io.Block(&m_vMoveStart, sizeof(VECTOR));
    io.Float(m_fMeleeStartDistance);
    if (nVersion >= VERSION_VISIBILITY_TIMER)
        io.Timer(m_tVisibility);
    if (nVersion >= VERSION_BATTLE_CRY_TIMER)
        io.Timer(m_tBattleCry);
    if (nVersion >= VERSION_LABEL)
        io.String(m_sLabel);
    else if (!io.Storing())
        m_sLabel.Empty();
    if (nVersion >= VERSION_SAVED_FORMATION_B)
        io.UIntAsInt(m_nSavedFormationB);
    // Saves of this one version carry a value that no later one kept.
    if (nVersion == VERSION_EXTRA_BOOL)
    {
        bool bDropped = false;
        io.Bool(bDropped);
    }
    // Who can see the form and whether its melee has begun, so that a loaded form goes on
    // exactly; older saves wait for the next visibility check.
    if (nVersion >= ICoreServices::VERSION_EXACT_RESUME)
    {
        io.Int(m_nVisibility);
        io.Int(m_nLastVisibility);
        io.Bool(m_bInMelee);
        // Four visibility levels: anything else is a broken save.
        for (const int nLevel : {m_nVisibility, m_nLastVisibility})
            if (nLevel < 0 || nLevel > 3)
                throw static_cast<int>(__LINE__);
    }
}

void CForm::SerializeComplexMembers(CSLBuffer& buffer)
{
    const int nVersion = SaveVersion();
    try
    {
        CTransfer io(buffer);
        io.Marker();
        int nArmy = m_pArmy ? m_pArmy->GetIndex() : -1;
        io.Int(nArmy);
        if (!io.Storing())
            m_nLoadedArmyIndex = nArmy;

        int nFormation = m_pFormation ? static_cast<int>(m_pFormation->m_eType) : -1;
        io.Int(nFormation);
        if (!io.Storing())
        {
            // A form stands in one of the thirteen formations; anything else is a broken save.
            if (nFormation < 0 || nFormation >= FORMATION_TYPE_COUNT)
                throw static_cast<int>(__LINE__);
            m_pFormation = GetFormationRecord(nFormation);
        }

        // Contact, second, third, the old saves' dropped list, fourth.
        AArray<SFormPlayerIndex> aLists[LOADED_FORM_LISTS];
        if (io.Storing())
        {
            aLists[0] = IndicesOf(m_aContactForms);
            aLists[1] = IndicesOf(m_aFormList2);
            aLists[2] = IndicesOf(m_aFormList3);
            aLists[4] = IndicesOf(m_aFormList4);
        }
        io.FormList(aLists[0]);
        io.FormList(aLists[1]);
        io.FormList(aLists[2]);
        if (nVersion < VERSION_CHARGER_RECORDS)
        {
            io.FormList(aLists[3]);
            aLists[3].RemoveAll();
        }
        if (nVersion >= VERSION_FOURTH_FORM_LIST)
            io.FormList(aLists[4]);
        if (!io.Storing())
            for (int i = 0; i < LOADED_FORM_LISTS; ++i)
                m_aLoadedFormLists[i] = aLists[i];

        int nUnits = m_Units.GetCount();
        io.Int(nUnits);
        if (io.Storing())
        {
            for (CUnit* pUnit : m_Units)
            {
                bool bHero = pUnit->IsHero();
                io.Bool(bHero);
                if (!pUnit->GetRenderUnit())
                {
                    // The loaded battle gives him one, so the saved one goes on with one too;
                    // made without flag 2 (no drawn size), a save leaves the simulation's
                    // channel where it was.
                    pUnit->SetRenderUnit(CreateRenderUnit(pUnit, 4,
                                                          bHero && gpConstArray ? gpConstArray->GetFloat(HOS_MERETSZORZO) : 1.0f,
                                                          &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE));
                    PlaceRenderUnit(*pUnit->GetRenderUnit(), pUnit->GetPositionDir());
                }
                pUnit->Serialize(buffer);
                pUnit->GetRenderUnit()->Serialize(buffer);
            }
        }
        else
        {
            // One soldier per slot at most.
            if (nUnits < 0 || nUnits > MAX_UNITS)
                throw static_cast<int>(__LINE__);
            DeleteUnits();
            m_bOwnsHero = false;
            const int nSlots = std::min(m_pFormation->m_nCapacity, static_cast<int>(MAX_UNITS));
            for (int i = 0; i < nUnits; ++i)
            {
                bool bHero = false;
                io.Bool(bHero);
                CUnit* pUnit = bHero ? new CHero() : new CUnit();
                m_Units.Add(pUnit);
                // Every loaded unit is this form's own, a hero too: freed with it, whatever the
                // hero flag read before says.
                if (i == 0)
                    m_bOwnsHero = true;
                pUnit->SetForm(this, i);
                pUnit->Serialize(buffer);
                if (bHero)
                {
                    pUnit->SetRenderUnit(CreateRenderUnit(pUnit, 4, gpConstArray->GetFloat(HOS_MERETSZORZO),
                                                          &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE));
                    PlaceRenderUnit(*pUnit->GetRenderUnit(), pUnit->GetPositionDir());
                }
                pUnit->GetRenderUnit()->Serialize(buffer);
                if (pUnit->GetSlotIndex() < 0 || pUnit->GetSlotIndex() >= nSlots)
                    throw static_cast<int>(__LINE__);
            }
        }

        bool bEnemy = m_pEnemy != nullptr;
        io.Bool(bEnemy);
        if (!io.Storing())
            SetEnemy(bEnemy ? new CFormEnemy() : nullptr);
        if (bEnemy)
            m_pEnemy->Serialize(buffer);

        bool bArrow = m_pArrow != nullptr;
        io.Bool(bArrow);
        if (bArrow)
        {
            if (!m_pArrow)
                m_pArrow = new C_Arrow(this);
            m_pArrow->Serialize(buffer);
        }

        if (nVersion >= VERSION_SPARE_MAP)
            io.IntMap(m_SpareMap);
        else if (!io.Storing())
            m_SpareMap.RemoveAll();
        // The abilities again; this copy is the one kept.
        if (nVersion >= VERSION_ABILITIES_AGAIN)
            io.IntMap(m_Abilities);

        if (nVersion >= VERSION_DISTANCE_CACHE)
            TransferDistances(io, m_DistanceCache);
        else if (!io.Storing())
        {
            m_DistanceCache.RemoveAll();
            RefreshDistances();
        }
        // A stored size is the one the formation gave while the battle ran; older saves hold
        // none, and their forms take it from the formation they stand in.
        if (!io.Storing() && nVersion < VERSION_FORM_SIZE)
            RefreshSize();
        if (nVersion >= VERSION_FORM_BOX && m_pBoundBox)
            TransferBoundBox(io, *m_pBoundBox);
        if (!io.Storing())
            m_BoundBoxInputs.bKept = false;
        io.Marker();
    }
    catch (...)
    {
        RethrowWithFormIndex(m_nIndex, "CForm::__serialize__ComplexMembers");
    }
}

void CForm::SerializeCmdStack(CSLBuffer& buffer)
{
    try
    {
        CTransfer io(buffer);
        io.Marker();
        UINT nCount = static_cast<UINT>(m_CmdStack.size());
        io.Count(nCount, 32, UINT32_MAX);
        if (io.Storing())
            for (CCommandItem& item : m_CmdStack)
                item.Serialize(buffer);
        else
        {
            m_CmdStack.clear();
            for (UINT i = 0; i < nCount; ++i)
            {
                m_CmdStack.emplace_back();
                m_CmdStack.back().Serialize(buffer);
            }
        }
        io.Marker();
    }
    catch (...)
    {
        RethrowWithFormIndex(m_nIndex, "CForm::SerializeCmdStack");
    }
}

void CForm::RelinkAfterLoad()
{
    const auto resolve = [](const AArray<SFormPlayerIndex>& aIndices)
    {
        AArray<CForm*> aForms;
        for (const SFormPlayerIndex& index : aIndices)
        {
            if (index.m_nForm < 0 && index.m_nPlayer < 0)
                continue;
            CForm* pForm = GetFormIndexForm(index);
            if (!pForm)
                throw std::out_of_range("form index record outside the players' lists");
            aForms.Add(pForm);
        }
        return aForms;
    };
    m_aContactForms = resolve(GetLoadedFormList(0));
    m_aFormList2 = resolve(GetLoadedFormList(1));
    m_aFormList3 = resolve(GetLoadedFormList(2));
    m_aFormList4 = resolve(GetLoadedFormList(3));
    if (m_nLoadedArmyIndex >= 0)
    {
        m_pArmy = m_pPlayer ? m_pPlayer->GetArmy(m_nLoadedArmyIndex) : nullptr;
        if (!m_pArmy)
            throw std::out_of_range("army index outside the player's list");
    }
    if (m_pEnemy && m_pEnemy->GetKind() == CFormEnemy::KIND_FORM)
    {
        CForm* pTarget = GetFormIndexForm(m_pEnemy->GetLoadedIndex());
        if (!pTarget)
            throw std::out_of_range("enemy form index outside the players' lists");
        m_pEnemy->SetForm(pTarget);
    }
    else if (m_pEnemy && m_pEnemy->GetKind() == CFormEnemy::KIND_OBJECT)
        m_pEnemy->ResolveObject();
    // Arrows in flight find their shooters and targets again.
    if (m_pArrow)
        m_pArrow->ResolveUnits();
}
