/*
 * Implements a soldier's life cycle, ownership and save format. A unit owns its render unit, two
 * weapon slots and enemy record: the setters delete what they replace, and the destructor deletes
 * what is left. Saving and loading run through the same code, where a small transfer class picks
 * put or get by the buffer's direction, so the order of the calls is the layout of the save. Links
 * to other units are stored as index records, and a load fills only those records, not the
 * pointers. A failed read throws its line number, which the outer handlers turn into text. After a
 * load the unit gets a new render unit at its loaded place.
 */
#include "system/forces/units/Unit.h"

#include "system/core/Core.h"
#include "system/forces/players/Player.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/UnitTemplates.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// The kept speeds and slopes of the last steps: no soldier comes near this, and the animation
// speed made from them must stay within the tick counter's range.
constexpr float RING_LIMIT = 10000.0f;

// The process-wide sphere mesh that the markers draw over living units. Headless it is a
// counted handle: made on first use, one reference per unit.
int gnSphereMeshReferences = 0;
// Kept apart from the count: clearing it makes the reported count 0 while the units' own
// references still stand.
bool gbSphereMeshCreated = false;

void AddSphereMeshReference()
{
    gbSphereMeshCreated = true;
    ++gnSphereMeshReferences;
}

// The index record of a unit; none for a unit that no form holds.
SUnitFormPlayerIndex MakeUnitIndex(const CUnit* pUnit)
{
    // A unit needs both a form and that form's player to have an index; otherwise the default
    // record stands for it.
    if (!pUnit || !pUnit->GetForm() || !pUnit->GetForm()->GetPlayer())
        return SUnitFormPlayerIndex();
    return MakeUnitFormPlayerIndex(pUnit);
}

// Order and length are kept: a unit without a form still takes a place, with the default record.
AArray<SUnitFormPlayerIndex> MakeUnitIndexArray(const AArray<CUnit*>& aUnits)
{
    AArray<SUnitFormPlayerIndex> aResult;
    for (const CUnit* pUnit : aUnits)
        aResult.Add(MakeUnitIndex(pUnit));
    return aResult;
}

// The layout follows the core's save version: the current one while a battle is saved, the
// stored one while it is read.
int GetLayoutVersion()
{
    // Without a core the current layout is assumed, so both directions still agree with each
    // other.
    return gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
}

// A line number thrown below becomes "<prefix>::<line> (UnitIndex: <index>)"; texts pass.
[[noreturn]] void RethrowWithUnitIndex(const char* pszPrefix, int nUnitIndex, const char* pszClassAndStep)
{
    // The bare throw raises the exception being handled again so that its type can be sorted out
    // here. This may therefore be called only from inside a catch block; outside one it would end
    // the program. A thrown 842 for unit 17 with prefix "Unit" becomes "Unit::842 (UnitIndex:
    // 17)".
    try
    {
        throw;
    }
    catch (int nLine)
    {
        CString sText;
        sText.Format("%s::%d (UnitIndex: %d)", pszPrefix, nLine, nUnitIndex);
        throw sText;
    }
    catch (...)
    {
        RethrowSerializeFailure(pszPrefix, pszClassAndStep);
    }
}

// One walk over the stored items serves both directions; a short read throws its line.
class CTransfer
{
public:
    explicit CTransfer(CSLBuffer& buffer) : m_Buffer(buffer) {}

    void Bool(bool& b) { Check(m_Buffer.IsStoring() ? m_Buffer.PutBool(b) : m_Buffer.GetBool(b), __LINE__); }
    void Int(int& n) { Check(m_Buffer.IsStoring() ? m_Buffer.PutInt(n) : m_Buffer.GetInt(n), __LINE__); }
    void ULong(DWORD& n)
    {
        // The value passes through a ULONG local, the type the buffer works with. A failed read
        // throws before the copy back, so the member keeps its old value.
        ULONG v = n;
        Check(m_Buffer.IsStoring() ? m_Buffer.PutULong(v) : m_Buffer.GetULong(v), __LINE__);
        n = v;
    }
    void Float(float& f) { Check(m_Buffer.IsStoring() ? m_Buffer.PutFloat(f) : m_Buffer.GetFloat(f), __LINE__); }
    void Vector(VECTOR& v)
    {
        Check(m_Buffer.IsStoring() ? m_Buffer.PutBlock(&v, sizeof(VECTOR)) : m_Buffer.GetBlock(&v, sizeof(VECTOR)),
              __LINE__);
    }
    // Count, then the values newest first.
    void Ring(CRing<float, 10>& ring, float fLimit)
    {
        if (m_Buffer.IsStoring())
        {
            m_Buffer.PutInt(ring.GetCount());
            for (int i = 0; i < ring.GetCount(); ++i)
            {
                const float f = ring.GetAt(i);
                m_Buffer.PutBlock(&f, sizeof(float));
            }
            return;
        }
        int nCount = 0;
        Check(m_Buffer.GetInt(nCount), __LINE__);
        Check(nCount >= 0 && nCount <= ring.GetCapacity(), __LINE__);
        // Values are read here first and the ring is changed only once all have passed, so a
        // failed load leaves it as it was. The array's size must match the ring's capacity, which
        // bounds the count above. A NaN fails the limit test too, as its comparison is false.
        float afValues[10] = {};
        for (int i = 0; i < nCount; ++i)
        {
            Check(m_Buffer.GetBlock(&afValues[i], sizeof(float)), __LINE__);
            Check(std::fabs(afValues[i]) <= fLimit, __LINE__);
        }
        // Pushing from the last value read to the first restores the order. A ring pushed 1, 2, 3
        // is stored as count 3, then 3, 2, 1; pushing 1, 2, 3 again makes 3 the newest.
        ring.RemoveAll();
        for (int i = nCount - 1; i >= 0; --i)
            ring.Push(afValues[i]);
    }
    // Loaded values outside [fLowest, fHighest] fail the load.
    void Floats(CKeptHeadings& a, float fLowest, float fHighest)
    {
        if (m_Buffer.IsStoring())
        {
            m_Buffer.PutUInt(static_cast<UINT>(a.GetCount()));
            for (const float& f : a)
                m_Buffer.PutBlock(&f, sizeof(float));
            return;
        }
        UINT nCount = 0;
        // The count is checked against the data left before anything is added, so a broken count
        // cannot cause a huge allocation: with 320 bits left, at most 10 values are accepted.
        Check(m_Buffer.GetUInt(nCount), __LINE__);
        // Each value costs at least its block's count and four bytes.
        Check(nCount <= m_Buffer.GetRemainingBits() / 32, __LINE__);
        a.RemoveAll();
        for (UINT i = 0; i < nCount; ++i)
        {
            float f = 0.0f;
            Check(m_Buffer.GetBlock(&f, sizeof(float)), __LINE__);
            // Written as two comparisons that must hold, so that a NaN, for which both are false,
            // is refused as well.
            Check(f >= fLowest && f <= fHighest, __LINE__);
            a.Add(f);
        }
    }
    void Marker()
    {
        if (m_Buffer.IsStoring())
            WriteSerializeMarker(m_Buffer);
        else
            CHECK_SERIALIZE_MARKER(m_Buffer);
    }

private:
    void Check(bool bOk, int nLine)
    {
        // Only a read throws. The number thrown is the line inside this class that made the check,
        // so it tells which kind of item failed and not which member.
        if (!bOk && !m_Buffer.IsStoring())
            throw nLine;
    }
    CSLBuffer& m_Buffer;
};
} // namespace

// Life cycle

CUnit::CUnit()
{
    SetMagicOwner(this, MAGIC_OWNER_UNIT);
    // Making a unit spends one draw of the shared generator. A loaded unit then has this value
    // replaced, by the stored one or, for an older save, by another draw.
    m_flPersonalRandom = CRandomGenerator::GetInstance().RandFloat(0, 1.0f, __FILE__, __LINE__);
    AddSphereMeshReference();
    m_bHasSphereMesh = true;
}

// Order matters: the followed unit is let go and the spells end while the members they use are
// still whole, and only then are the owned objects deleted.
CUnit::~CUnit()
{
    ++s_nGone;
    // Its followed unit counts one follower fewer.
    FollowUnit(nullptr);
    // The spells end while the lists they release their IDs from still exist; the holder's
    // own clearing runs only after these members are gone.
    ClearMagic();
    delete m_pRenderUnit;
    for (SWeaponDesc*& pWeapon : m_pWeapon)
    {
        delete pWeapon;
        pWeapon = nullptr;
    }
    delete m_pEnemy;
    // The test for a positive count keeps it from falling below zero.
    if (m_bHasSphereMesh && gnSphereMeshReferences > 0)
        --gnSphereMeshReferences;
}

int CUnit::GetSphereMeshReferences() { return gbSphereMeshCreated ? gnSphereMeshReferences : 0; }

// The count is left alone, so units still alive go on giving back their references. With three
// units alive the reported count drops to 0; making a fourth sets the flag again and 4 is
// reported.
void CUnit::ReleaseSphereMesh() { gbSphereMeshCreated = false; }

// Adds to the soldier's total experience and to what he gained in this battle, so the two must not
// be raised separately. The amount comes back unchanged.
int CUnit::AddXP(int nAmount)
{
    m_Properties.m_nExperience += nAmount;
    m_nBattleXP += nAmount;
    return nAmount;
}

// The table grows to reach the class, with default footprints in the gap: class 3 on an empty
// table adds four entries and then fills the last. A negative class changes nothing, not even the
// flag.
void CUnit::SetFootprint(int nClass, const SUnitFootprint& footprint)
{
    if (nClass < 0)
        return;
    s_bFootprintSet = true;
    while (m_aFootprints.GetCount() <= nClass)
        m_aFootprints.Add(SUnitFootprint());
    m_aFootprints[nClass] = footprint;
}

// Takes ownership in every case. A slot other than 0 or 1 deletes the weapon at once, so the
// caller must not use the pointer afterwards. Setting the weapon a slot already holds keeps it;
// without that test it would be deleted and then stored.
void CUnit::SetWeapon(int i, SWeaponDesc* pWeapon)
{
    if (i != 0 && i != 1)
    {
        delete pWeapon;
        return;
    }
    if (m_pWeapon[i] != pWeapon)
        delete m_pWeapon[i];
    m_pWeapon[i] = pWeapon;
}

void CUnit::SetEnemy(CUnitEnemy* pEnemy)
{
    if (m_pEnemy != pEnemy)
        delete m_pEnemy;
    m_pEnemy = pEnemy;
}

void CUnit::DeleteEnemy()
{
    delete m_pEnemy;
    m_pEnemy = nullptr;
}

// Takes ownership, and null just drops the present render unit. The new one is linked back to this
// unit, so callers need not do so.
void CUnit::SetRenderUnit(IRenderUnit* pRenderUnit)
{
    if (m_pRenderUnit != pRenderUnit)
        delete m_pRenderUnit;
    m_pRenderUnit = pRenderUnit;
    if (m_pRenderUnit)
        m_pRenderUnit->SetUnit(this);
}

// Clears the movement, melee and timing state, but leaves life, experience, weapons, enemy and
// position alone. The followed unit is dropped through its own call, because that unit counts its
// followers. Two members rest at something other than zero or false: in place is true and the
// acceleration factor is 1.
void CUnit::ResetState()
{
    m_flAttackTimer = 0.0f;
    m_TrampleTimes.RemoveAll();
    m_flTimeSinceStep = 0.0f;
    m_fMoving = false;
    m_dwMoveMode = 0;
    m_fInMelee = false;
    m_fEngaged = false;
    m_fCatchingUp = false;
    m_flWaitAccumulator = 0.0f;
    m_fGoingToSlot = false;
    FollowUnit(nullptr);
    m_flWaitTimer = 0.0f;
    m_fBlocked = false;
    m_fAccelerating = false;
    m_flAccelTime = 0.0f;
    m_flKnockdownTimer = 0.0f;
    m_fDetourStep = false;
    m_flIdleTime = 0.0f;
    m_flPursuitTimer = 0.0f;
    m_fTurnPending = false;
    m_fInPlace = true;
    m_flAccelFactor = 1.0f;
    m_SpeedRing.RemoveAll();
    m_nSpeedsAlike = 0;
    m_SlopeRing.RemoveAll();
    m_Floats.RemoveAll();
}

// Copies the reach from the properties for units not on foot, so it has to run again whenever
// those properties change, as after a load.
void CUnit::UpdateContactDistances()
{
    if (IsOnFoot())
        return;
    m_ContactReach.m_fRadius = m_Properties.m_fRadius;
    m_ContactReach.m_fReach = m_Properties.m_fHalfWidth;
    m_ContactReach.m_bSet = true;
}

// Persistence

void CUnit::Serialize(CSLBuffer& buffer)
{
    // These four parts follow each other in the save, so their order is fixed. The contact data
    // comes after them because it is worked out from the properties they load.
    IMovingUnit::Serialize(buffer);
    SerializeMagic(buffer);
    SerializeSimpleMembers(buffer);
    SerializeComplexMembers(buffer);
    UpdateContactDistances();
    if (!IsOnFoot())
        UpdateContactPoints();
    if (!buffer.IsStoring())
        RecreateRenderUnitAfterLoad();
}

void CUnit::RecreateRenderUnitAfterLoad()
{
    // A loaded soldier gets a fresh render unit placed where it stands; its timeline is part
    // of the battle, so a headless battle needs one as much as a drawn one.
    SetRenderUnit(CreateRenderUnit(this, 6, 1.0f, &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE));
    PlaceRenderUnit(*m_pRenderUnit, m_Pos);
}

void CUnit::SerializeSimpleMembers(CSLBuffer& buffer)
{
    const int nVersion = GetLayoutVersion();
    try
    {
        CTransfer io(buffer);
        io.Marker();
        // Read ahead of the other members, so that a later failure in this block is reported with
        // the stored unit's index.
        io.Int(m_nUnitIndex);
        io.Int(m_nSlotIndex);
        // A slot read in place is a change the slot tables have not counted.
        if (!buffer.IsStoring())
            ++s_nSlotChanges;
        m_Properties.Serialize(buffer);
        m_BaseProperties.Serialize(buffer);
        for (SWeaponDesc*& pWeapon : m_pWeapon)
        {
            // Each slot stores a presence flag and, if set, the raw weapon record. Loading reuses
            // a weapon already in the slot, makes a missing one, and deletes one that the save
            // does not have.
            bool bPresent = pWeapon != nullptr;
            io.Bool(bPresent);
            if (buffer.IsStoring())
            {
                if (bPresent)
                    buffer.PutBlock(pWeapon, WEAPON_RECORD_SIZE);
                continue;
            }
            if (!bPresent)
            {
                delete pWeapon;
                pWeapon = nullptr;
                continue;
            }
            if (!pWeapon)
                pWeapon = new SWeaponDesc();
            // The record arrives as raw bytes, so these two floats are tested here before anything
            // calculates with them.
            if (!buffer.GetBlock(pWeapon, WEAPON_RECORD_SIZE) || !CSLBuffer::IsLoadableFloat(pWeapon->m_fValue5) ||
                !CSLBuffer::IsLoadableFloat(pWeapon->m_fRangeSquared))
                throw static_cast<int>(__LINE__);
        }
        io.Int(m_nWeapon);
        // The value picks one of the two weapon slots, so anything else is refused before it can
        // be used as an index.
        if (m_nWeapon != 0 && m_nWeapon != 1)
            throw static_cast<int>(__LINE__);
        io.Float(m_flAttackTimer);
        io.Bool(m_fFaceOutward);
        io.Float(m_flTimeSinceStep);
        io.Bool(m_fMoving);
        io.Bool(m_fAlive);
        // The read may turn a dead soldier into a living one, so the forms' record of living units
        // is told.
        if (!buffer.IsStoring())
            CFormLivingUnits::NoteRevival();
        io.ULong(m_dwMoveMode);
        io.Bool(m_fInMelee);
        io.Bool(m_fInPlace);
        io.Bool(m_fCatchingUp);
        io.Float(m_flWaitAccumulator);
        io.Bool(m_fGoingToSlot);
        io.Float(m_flWaitTimer);
        io.Bool(m_fBlocked);
        io.Vector(m_vLastPosition);
        io.Float(m_flDetourLeft);
        io.Vector(m_vFixedDir);
        io.Float(m_flDetourTime);
        io.Vector(m_vDetourPoint);
        io.Bool(m_fSideStep);
        io.Vector(m_vSideStep);
        io.Bool(m_fAccelerating);
        io.Float(m_flAccelFactor);
        io.Float(m_flAccelTime);
        io.Ring(m_SpeedRing, RING_LIMIT);
        // A loaded ring is summed afresh until it has been seen steady again.
        if (!buffer.IsStoring())
            m_nSpeedsAlike = 0;
        io.Ring(m_SlopeRing, RING_LIMIT);
        io.Float(m_flKnockdownTimer);
        io.Bool(m_fDetourStep);
        io.Float(m_flIdleTime);
        io.Float(m_flPursuitTimer);
        // The kept headings of the last steps, each in [0, 2 pi).
        io.Floats(m_Floats, 0.0f, TWO_PI); // kept headings lie below a full turn
        io.Bool(m_fTurnPending);

        // The fields later versions added; older saves give them their neutral values.
        if (nVersion >= UNIT_VERSION_BATTLE_XP)
            io.Int(m_nBattleXP);
        else if (!buffer.IsStoring())
            m_nBattleXP = 0;
        if (nVersion >= UNIT_VERSION_ENGAGED)
            io.Bool(m_fEngaged);
        else if (!buffer.IsStoring())
            m_fEngaged = true;
        if (nVersion >= UNIT_VERSION_BLOCK_TIME)
        {
            io.ULong(m_dwLastBlockTime);
            io.Float(m_flPersonalRandom);
        }
        else if (!buffer.IsStoring())
        {
            // An older save has no block time: the soldier counts as blocked just now by the game
            // clock, or at 0 when there is no clock.
            CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
            m_dwLastBlockTime = pClock ? pClock->GetGameTime() : 0;
            m_flPersonalRandom = CRandomGenerator::GetInstance().RandFloat(0, 1.0f, __FILE__, __LINE__);
        }
        if (nVersion >= UNIT_VERSION_BLOCK_COUNT)
            io.ULong(m_nBlockCount);
        else if (!buffer.IsStoring())
            m_nBlockCount = 0;
        io.Marker();
    }
    catch (...)
    {
        RethrowWithUnitIndex("Unit", m_nUnitIndex, "CUnit::__serialize__SimpleMembers");
    }
}

void CUnit::SerializeComplexMembers(CSLBuffer& buffer)
{
    GuardSerialize("Unit", "CUnit::__serialize__ComplexMembers",
                   [&]
                   {
                       CTransfer io(buffer);
                       io.Marker();
                       bool bEnemy = m_pEnemy != nullptr;
                       io.Bool(bEnemy);
                       // The present enemy goes whether or not the save holds one, so none
                       // survives from before the load.
                       if (!buffer.IsStoring())
                           DeleteEnemy();
                       if (bEnemy)
                       {
                           if (!buffer.IsStoring())
                               m_pEnemy = new CUnitEnemy();
                           m_pEnemy->Serialize(buffer);
                       }

                       // The records are made afresh from the pointers at each save, so whatever
                       // an earlier load left in them is not stored again.
                       if (buffer.IsStoring())
                           m_AttackerIndices = MakeUnitIndexArray(m_Attackers);
                       int nAttackers = m_AttackerIndices.GetCount();
                       io.Int(nAttackers);
                       if (!buffer.IsStoring())
                       {
                           // An index record is three ints: a count beyond the data is broken.
                           if (nAttackers < 0 || static_cast<std::uint64_t>(nAttackers) > buffer.GetRemainingBits())
                               throw static_cast<int>(__LINE__);
                           m_AttackerIndices.RemoveAll();
                       }
                       for (int i = 0; i < nAttackers; ++i)
                       {
                           SUnitFormPlayerIndex index;
                           if (buffer.IsStoring())
                               index = m_AttackerIndices[i];
                           io.Int(index.m_nUnit);
                           io.Int(index.m_nForm);
                           io.Int(index.m_nPlayer);
                           if (!buffer.IsStoring())
                               m_AttackerIndices.Add(index);
                       }

                       // When reading, the flag starts false and takes the stored value. The
                       // followed unit's pointer is not touched; only its index record is loaded.
                       bool bFollowed = buffer.IsStoring() ? m_pFollowedUnit != nullptr : false;
                       io.Bool(bFollowed);
                       if (buffer.IsStoring() && bFollowed)
                           m_FollowedIndex = MakeUnitIndex(m_pFollowedUnit);
                       if (bFollowed)
                       {
                           io.Int(m_FollowedIndex.m_nUnit);
                           io.Int(m_FollowedIndex.m_nForm);
                           io.Int(m_FollowedIndex.m_nPlayer);
                       }
                       else if (!buffer.IsStoring())
                           m_FollowedIndex = SUnitFormPlayerIndex();

                       int nTrample = m_TrampleTimes.GetCount();
                       io.Int(nTrample);
                       if (buffer.IsStoring())
                       {
                           // In the units' battle order, not by address, so that every peer and
                           // every run stores the same bytes.
                           std::vector<std::pair<SUnitFormPlayerIndex, DWORD>> aTimes;
                           for (const auto& [pUnit, dwTime] : m_TrampleTimes)
                               aTimes.emplace_back(MakeUnitIndex(pUnit), dwTime);
                           std::stable_sort(aTimes.begin(), aTimes.end(),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
                           for (auto& [index, dwTime] : aTimes)
                           {
                               // The record writes itself here, while the load below reads unit,
                               // form and player as three ints, so both must keep the same order.
                               index.Serialize(buffer);
                               buffer.PutULong(dwTime);
                           }
                       }
                       else
                       {
                           m_TrampleTimes.RemoveAll();
                           m_PendingTrampleTimes.RemoveAll();
                           if (nTrample < 0 || static_cast<std::uint64_t>(nTrample) > buffer.GetRemainingBits())
                               throw static_cast<int>(__LINE__);
                           for (int i = 0; i < nTrample; ++i)
                           {
                               SUnitFormPlayerIndex index;
                               DWORD dwTime = 0;
                               io.Int(index.m_nUnit);
                               io.Int(index.m_nForm);
                               io.Int(index.m_nPlayer);
                               io.ULong(dwTime);
                               // Times wait under the index records, as the units they name may
                               // not be loaded yet. A record that appears twice keeps the later
                               // time.
                               m_PendingTrampleTimes[index] = dwTime;
                           }
                       }
                       io.Marker();
                   });
}
