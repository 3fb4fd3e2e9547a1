/*
 * Raises a hero above a plain unit: experience, levels, abilities, artifacts, and his part of a
 * saved battle. Experience enters through AddXP or SetXP, and CheckLevelRise turns it into levels
 * by scaling the float values in m_Growth, which ApplyGrowth truncates into both property records
 * and the weapons. StoreStatBaselines or a load has to fill m_Growth before the first level rise,
 * or the stats are overwritten with whatever it holds. Storing and loading share one walk in
 * SerializeHero, so the order of its statements is the save format. A failed read there throws an
 * int, which Serialize turns into a text naming the unit.
 */
#include "system/forces/units/Hero.h"

#include "system/campaign/strategy/Bride.h"
#include "system/campaign/strategy/Ruler.h"
#include "system/campaign/strategy/StrategyCore.h"
#include "system/core/Core.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/units/WeaponFields.h"
#include "system/gamedata/UnitTexts.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Numbers.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The lines a hero's bad markers report, as saves have always named them.
constexpr int OPENING_MARKER_LINE = 294;
constexpr int CLOSING_MARKER_LINE = 438;
// The size of the block that saves before version 24 carry after the stored word.
constexpr UINT OLD_BLOCK_SIZE = 520;

// Rank n needs 50 * n * (n + 1) experience: 100 for rank 1, 300 for rank 2, 600 for rank 3, 5500
// for rank 10. Searching from the top finds the highest rank reached, so 650 fails at 4 (1000) and
// gives 3. Less than 100 gives 0.
int GetRankFromExperience(int nExperience)
{
    for (int n = 10; n >= 1; --n)
        if (n * (n + 1) * 50 <= nExperience)
            return n;
    return 0;
}

// Kinds 2, 3 and 4 map to slots 0, 1 and 2; -1 marks an artifact that cannot be equipped.
int SlotOfKind(int nKind)
{
    return (nKind >= 2 && nKind <= 4) ? nKind - 2 : -1;
}

// One walk over the stored items serves both directions; a short read throws its line.
class CHeroTransfer
{
public:
    explicit CHeroTransfer(CSLBuffer& buffer) : m_Buffer(buffer) {}
    void Int(int& n) { Check(m_Buffer.IsStoring() ? m_Buffer.PutInt(n) : m_Buffer.GetInt(n), __LINE__); }
    void UInt(UINT& n) { Check(m_Buffer.IsStoring() ? m_Buffer.PutUInt(n) : m_Buffer.GetUInt(n), __LINE__); }
    void ULong(ULONG& n) { Check(m_Buffer.IsStoring() ? m_Buffer.PutULong(n) : m_Buffer.GetULong(n), __LINE__); }
    void Bool(bool& b) { Check(m_Buffer.IsStoring() ? m_Buffer.PutBool(b) : m_Buffer.GetBool(b), __LINE__); }
    void Byte(BYTE& n) { Check(m_Buffer.IsStoring() ? m_Buffer.PutByte(n) : m_Buffer.GetByte(n), __LINE__); }
    void String(CString& s) { Check(m_Buffer.IsStoring() ? m_Buffer.PutString(s) : m_Buffer.GetString(s), __LINE__); }
    template <typename T> void Block(T* p, UINT n) { Check(m_Buffer.IsStoring() ? m_Buffer.PutBlock(p, n) : m_Buffer.GetBlock(p, n), __LINE__); }
    // A count of entries that each take at least one bit; beyond the data it is broken.
    void Count(int& n)
    {
        Int(n);
        // The bound stops a broken count on loading before the caller fills a list or loops by it.
        Check(n >= 0 && static_cast<std::uint64_t>(n) <= m_Buffer.GetRemainingBits(), __LINE__);
    }

private:
    void Check(bool bOk, int nLine)
    {
        // Only a failed read throws; a failed write passes here without a word.
        if (!bOk && !m_Buffer.IsStoring())
            throw nLine;
    }
    CSLBuffer& m_Buffer;
};
} // namespace

// Life cycle

CHero::CHero() = default;

CHero::CHero(const CEgysegtulajdonsag& properties)
{
    // Both records start equal; the base one is what Revive later restores the hit points from.
    m_BaseProperties = properties;
    m_Properties = properties;
    m_anStoredInts[5] = 100;
}

CHero::~CHero()
{
    // Spells first, while the hero's lists they refer to still exist.
    ClearMagic();
}

// Takes ownership of the bride and destroys the one held before; null leaves the hero without one.
void CHero::SetBride(CBride* pBride)
{
    m_pBride.reset(pBride);
    if (m_pBride)
        m_pBride->LinkToHero(this);
}

CUnit* CHero::GetDamagePartner(int* pValue)
{
    CUnit* pPartner = nullptr;
    // The answer comes back through the event's last argument, so the partner stays null unless a
    // handler of the event sets it.
    RaiseMagicEvent(this, nullptr, EVENT_DAMAGE_PARTNER, 0, 0, pValue, &pPartner);
    return pPartner;
}

void CHero::Revive()
{
    m_fAlive = true;
    CFormLivingUnits::NoteRevival();
    m_Properties.m_nHitPoints = m_BaseProperties.m_nHitPoints;
}

// Unlike Revive, this leaves the hit points as they are.
void CHero::PrepareForLevel()
{
    m_fAlive = true;
    CFormLivingUnits::NoteRevival();
    m_pLevelStartForm = m_pForm;
    // A roster hero lives on between battles: what he fought in the last one is gone with it.
    DeleteEnemy();
    ClearAttackers();
    ClearTrampleTimes();
    ClearFollowedUnit();
}

// Levels and experience

long long CHero::GetLevelRequirement(int nLevel)
{
    // The requirement is a total, not a step from the level before. With a multiplier of 100,
    // level 1 needs 0, level 2 needs 200 and level 3 needs 600. Widening the first factor keeps
    // the whole product in 64 bits.
    return static_cast<long long>(gpConstArray->GetInt(HERO_LEVEL_XP_MULTIPLIER)) * (nLevel - 1) * nLevel;
}

int CHero::AddXP(int nAmount)
{
    long long nGain = nAmount;
    // The ruler's share is truncated on its own before it is added, so 15 percent of 50 adds 7.
    // The hero's own bonus then applies to the sum.
    if (m_pRuler)
        nGain += TruncateToInt(static_cast<float>(m_pRuler->GetBonusPercent()) * 0.01f * static_cast<float>(nAmount));
    nGain = nGain * TruncateToInt(static_cast<float>(GetXPBonusPercent() + 100) * 0.01f);
    // Experience is an int: a gain past its range stops at the top.
    const long long nRoom = static_cast<long long>(INT32_MAX) - std::max(m_Properties.m_nExperience, m_nBattleXP);
    CUnit::AddXP(static_cast<int>(std::clamp<long long>(nGain, INT32_MIN, std::max(0LL, nRoom))));
    CheckLevelRise();
    m_Properties.m_nRank = static_cast<UINT>(GetRankFromExperience(m_Properties.m_nExperience));
    return static_cast<int>(m_Properties.m_nRank);
}

// Replaces the totals instead of adding to them, and applies no bonus. The level is not reset
// first: it can rise here, but a smaller amount does not lower it.
void CHero::SetXP(int nAmount)
{
    m_Properties.m_nExperience = 0;
    m_nBattleXP = 0;
    CUnit::AddXP(nAmount);
    CheckLevelRise();
}

void CHero::CheckLevelRise()
{
    // One gain can bring several levels. With a multiplier of 100, a level 1 hero with 650
    // experience passes 200 and 600, stops before 1200 and ends at level 3 with two more ability
    // points. The multiplier must be positive, or the requirement never outgrows the experience.
    while (m_Properties.m_nExperience >= GetLevelRequirement(m_nLevel + 1))
    {
        ++m_nLevel;
        PostLevelNotice();
        // The growth compounds in floats so that small stats still rise: 10 becomes 10.5, shown as
        // 10, then 11.025, shown as 11. Scaling the truncated stat instead would hold it at 10 for
        // good.
        for (float& fValue : m_Growth)
            fValue = fValue * 1.05f;
        ApplyGrowth();
        ++m_nAbilityPoints;
        // The grade rises at levels 5, 10, 15 and so on, until it reaches MAX_GRADE.
        if (m_nLevel % 5 == 0)
            m_nGrade = std::min(m_nGrade + 1, MAX_GRADE);
    }
}

// Only while the strategic game runs, which it never does here.
void CHero::PostLevelNotice() const
{
    if (!gpStrategyCore || !gpStrategyCore->IsRunning())
        return;
    CInfoPanelItem item;
    item.m_sText.Format("%s gained a level. Click here!", GetHeroName(static_cast<int>(m_Properties.m_eType)).GetString());
    gpStrategyCore->AddInfoPanelItem(item);
}

void CHero::ApplyGrowth()
{
    // The current hit points are set along with the base ones, so a level rise also heals the hero
    // fully.
    const int nHitPoints = TruncateToInt(m_Growth[GROWTH_HIT_POINTS]);
    m_BaseProperties.m_nHitPoints = nHitPoints;
    m_Properties.m_nHitPoints = nHitPoints;
    for (CEgysegtulajdonsag* pRecord : {&m_BaseProperties, &m_Properties})
    {
        pRecord->m_nDefence = TruncateToInt(m_Growth[GROWTH_SHOOTING_ARMOUR]);
        pRecord->m_nMana = TruncateToInt(m_Growth[GROWTH_MANA]);
        pRecord->m_nSiegeValue = TruncateToInt(m_Growth[GROWTH_SIEGE]);
    }
    for (int w = 0; w < WEAPON_COUNT; ++w)
    {
        SWeaponDesc* pWeapon = m_pWeapon[w];
        if (!pWeapon)
            continue;
        // The weapon helpers give references, so these lines write into the weapon descriptions
        // themselves. Each GROWTH_ constant is the first of WEAPON_COUNT neighbouring entries, one
        // for each weapon slot.
        WeaponAttack(*pWeapon) = TruncateToInt(m_Growth[GROWTH_ATTACK + w]);
        WeaponDefence(*pWeapon) = TruncateToInt(m_Growth[GROWTH_DEFENCE + w]);
        WeaponAccuracy(*pWeapon) = TruncateToInt(m_Growth[GROWTH_ACCURACY + w]);
        WeaponResistance(*pWeapon) = TruncateToInt(m_Growth[GROWTH_RESISTANCE + w]);
    }
}

// The reverse of ApplyGrowth: the present stats become the values that later levels scale. Calling
// it again after a level rise drops the fractions gathered so far, and a wounded hero's lower hit
// points would become his new baseline.
void CHero::StoreStatBaselines()
{
    for (int w = 0; w < WEAPON_COUNT; ++w)
    {
        const SWeaponDesc* pWeapon = m_pWeapon[w];
        if (!pWeapon)
            continue;
        m_Growth[GROWTH_ATTACK + w] = static_cast<float>(WeaponAttack(*pWeapon));
        m_Growth[GROWTH_DEFENCE + w] = static_cast<float>(WeaponDefence(*pWeapon));
        m_Growth[GROWTH_ACCURACY + w] = static_cast<float>(WeaponAccuracy(*pWeapon));
        // The resistance is kept from the weapons the hero was made with, so that a level-up
        // does not wipe it.
        if (m_Growth[GROWTH_RESISTANCE + w] == 0.0f)
            m_Growth[GROWTH_RESISTANCE + w] = static_cast<float>(WeaponResistance(*pWeapon));
    }
    m_Growth[GROWTH_SHOOTING_ARMOUR] = static_cast<float>(m_Properties.m_nDefence);
    m_Growth[GROWTH_HIT_POINTS] = static_cast<float>(m_Properties.m_nHitPoints);
    m_Growth[GROWTH_MANA] = static_cast<float>(m_Properties.m_nMana);
    m_Growth[GROWTH_SIEGE] = static_cast<float>(m_Properties.m_nSiegeValue);
}

// Lists

CAbility* CHero::FindIn(AArray<CAbility>& aList, unsigned int nTypeId)
{
    // The result points into the list, so it must not be kept across a change to that list.
    for (CAbility& ability : aList)
        if (ability.GetTypeId() == nTypeId)
            return &ability;
    return nullptr;
}

void CHero::RemoveFrom(AArray<CAbility>& aList, unsigned int nTypeId)
{
    for (int i = 0; i < aList.GetCount(); ++i)
    {
        if (aList[i].GetTypeId() == nTypeId)
        {
            // Only the first match goes; returning at once also avoids walking on over shifted
            // indices.
            aList.RemoveAt(i);
            return;
        }
    }
}

int CHero::GetAbilityLevel(unsigned int nTypeId)
{
    const CAbility* pAbility = FindAbility(nTypeId);
    return pAbility ? pAbility->GetLevel() : 0;
}

// Returns -1 and adds nothing when an equal passive is already held.
int CHero::AddPassive(const CAbility& ability)
{
    for (const CAbility& held : m_Passives)
        if (held == ability)
            return -1;
    return m_Passives.Add(ability);
}

bool CHero::AddCarriedArtifact(CArtifact* pArtifact)
{
    if (!pArtifact)
        return false;
    m_Artifacts.Add(pArtifact);
    // Equipping is only tried: with the slot taken or an unfit kind the artifact is still carried,
    // and the result is still true.
    AddArtifact(pArtifact);
    return true;
}

bool CHero::AddArtifact(CArtifact* pArtifact)
{
    if (!pArtifact)
        return false;
    const int nSlot = SlotOfKind(pArtifact->GetSlotKind());
    // The first artifact of a kind keeps the slot: with one of kind 3 in slot 1, a second of kind
    // 3 is refused until the first is taken off.
    if (nSlot < 0 || m_apEquipped[nSlot])
        return false;
    m_apEquipped[nSlot] = pArtifact;
    return CArtifactHolder::AddArtifact(pArtifact);
}

// Persistence

void CHero::Serialize(CSLBuffer& buffer)
{
    // This stands outside the try, so a failure in the unit's part is not reported as the hero's.
    CUnit::Serialize(buffer);
    try
    {
        SerializeHero(buffer);
    }
    catch (int nLine)
    {
        CString sText;
        sText.Format("Hero::%d (UnitIndex: %d)", nLine, m_nUnitIndex);
        throw sText;
    }
    catch (...)
    {
        RethrowSerializeFailure("Hero", "CHero::Serialize");
    }
}

void CHero::SerializeAbilityList(CSLBuffer& buffer, AArray<CAbility>& aList)
{
    CHeroTransfer io(buffer);
    int nCount = aList.GetCount();
    io.Count(nCount);
    if (!buffer.IsStoring())
    {
        aList.RemoveAll();
        // Blank entries are made first, so that the loop below can read into them just as it
        // writes from them.
        for (int i = 0; i < nCount; ++i)
            aList.Add(CAbility());
    }
    for (CAbility& ability : aList)
        ability.Serialize(buffer);
}

void CHero::SerializeHero(CSLBuffer& buffer)
{
    const bool bStoring = buffer.IsStoring();
    // The layout of the core's save version: the current one whenever a battle is saved.
    const int nVersion = gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
    CHeroTransfer io(buffer);
    if (bStoring)
        WriteSerializeMarker(buffer);
    else if (!CheckSerializeMarker(buffer))
        throw OPENING_MARKER_LINE;

    if (nVersion < VERSION_LEVEL_FIRST)
        io.Int(m_Properties.m_nExperience);
    io.Int(m_nLevel);
    io.Int(m_nAbilityPoints);
    io.Int(m_nGrade);
    // Item 5 comes before item 4 in the save; putting them in numeric order would swap the two in
    // existing saves.
    for (int i : {0, 1, 2, 3, 5, 4})
        io.Int(m_anStoredInts[i]);
    io.UInt(m_anStoredUInts[0]);
    io.UInt(m_anStoredUInts[1]);
    io.String(m_sStoredText);
    io.Int(m_anStoredInts[6]);
    io.ULong(m_anStoredWords[0]);
    if (nVersion < VERSION_NO_OLD_BLOCK)
    {
        // Read only to move past it: the items that follow would otherwise be read from the wrong
        // place.
        int nDropped = 0;
        io.Int(nDropped);
        BYTE aDropped[OLD_BLOCK_SIZE] = {};
        io.Block(aDropped, OLD_BLOCK_SIZE);
    }
    // The array is stored as raw bytes, so changing its length or order changes the save format.
    io.Block(m_Growth, sizeof(m_Growth));

    SerializeAbilityList(buffer, m_Spells);
    m_AbilityIds.Serialize(buffer);
    SerializeAbilityList(buffer, m_Abilities);
    SerializeAbilityList(buffer, m_Passives);

    // Nothing adds texts, and their entry form is not known: only an empty list can be read.
    UINT nTexts = static_cast<UINT>(m_Texts.GetCount());
    io.UInt(nTexts);
    if (!bStoring && nTexts != 0)
        throw static_cast<int>(__LINE__);

    // Every slot is emptied before the loop below fills any, because AddArtifact refuses a slot
    // still in use.
    for (int nSlot = 0; nSlot < EQUIPPED_SLOTS; ++nSlot)
    {
        if (!bStoring && m_apEquipped[nSlot])
        {
            RemoveArtifact(m_apEquipped[nSlot]);
            m_apEquipped[nSlot] = nullptr;
        }
    }
    for (int nSlot = 0; nSlot < EQUIPPED_SLOTS; ++nSlot)
    {
        bool bPresent = m_apEquipped[nSlot] != nullptr;
        io.Bool(bPresent);
        if (!bPresent)
            continue;
        ULONG nId = bStoring ? static_cast<ULONG>(m_apEquipped[nSlot]->GetId()) : 0;
        io.ULong(nId);
        // The artifact's kind picks its slot here, not nSlot. An id that finds no artifact gives
        // null, which AddArtifact refuses, leaving the slot empty.
        if (!bStoring)
            AddArtifact(FindArtifactById(static_cast<int>(nId)));
    }

    bool bBride = m_pBride != nullptr;
    io.Bool(bBride);
    if (bBride)
    {
        if (nVersion < VERSION_BRIDE_RECORD)
        {
            ULONG nDropped = 0;
            io.ULong(nDropped);
        }
        else if (bStoring)
            m_pBride->Serialize(buffer);
        else
        {
            // The new bride replaces the old one only after she has been read whole, so a throw
            // midway leaves the old one in place.
            auto pBride = std::make_unique<CBride>();
            pBride->Serialize(buffer);
            m_pBride = std::move(pBride);
            m_pBride->LinkToHero(this);
        }
    }

    bool bRuler = m_pRuler != nullptr;
    io.Bool(bRuler);
    // Cleared first, so that a save without a ruler leaves none behind. A stored id is looked up
    // in the strategy core, so the rulers must be there by now; without a core the hero has no
    // ruler.
    if (!bStoring)
        m_pRuler = nullptr;
    if (bRuler)
    {
        ULONG nId = bStoring ? m_pRuler->GetId() : 0;
        io.ULong(nId);
        if (!bStoring)
            m_pRuler = gpStrategyCore ? gpStrategyCore->GetRulerById(static_cast<WORD>(nId)) : nullptr;
    }

    if (nVersion >= VERSION_STORED_BYTES)
    {
        for (BYTE& nByte : m_anStoredBytes)
            io.Byte(nByte);
        io.ULong(m_anStoredWords[1]);
    }

    if (!bStoring)
    {
        for (CArtifact* pArtifact : m_Artifacts)
            if (pArtifact && pArtifact->GetHolder() == this)
                RemoveArtifact(pArtifact);
        // Emptied for every version, since the loop below appends and older saves bring no list at
        // all.
        m_Artifacts.RemoveAll();
    }
    if (nVersion >= VERSION_CARRIED_ARTIFACTS)
    {
        int nCarried = m_Artifacts.GetCount();
        io.Count(nCarried);
        for (int i = 0; i < nCarried; ++i)
        {
            ULONG nId = bStoring ? static_cast<ULONG>(m_Artifacts[i]->GetId()) : 0;
            io.ULong(nId);
            if (bStoring)
                continue;
            // An id without an artifact is passed over, so the list can end up shorter than the
            // stored count.
            if (CArtifact* pArtifact = FindArtifactById(static_cast<int>(nId)))
            {
                m_Artifacts.Add(pArtifact);
                AddArtifact(pArtifact);
            }
        }
    }

    if (nVersion >= VERSION_WORD3)
        io.ULong(m_anStoredWords[2]);
    else if (!bStoring)
        m_anStoredWords[2] = DEFAULT_WORD3;
    if (nVersion >= VERSION_INT8)
        io.Int(m_anStoredInts[7]);
    else if (!bStoring)
        m_anStoredInts[7] = 0;

    // A closing marker that does not match shows that the reads above lost step with the data.
    if (bStoring)
        WriteSerializeMarker(buffer);
    else if (!CheckSerializeMarker(buffer))
        throw CLOSING_MARKER_LINE;
}
