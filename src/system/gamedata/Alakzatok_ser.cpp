// The stream form of the unit-type property record. Older saves lack the later parts of the
// record; those fields keep the values the record held before the load.

#include "system/foundation/CoreServices.h"
#include "system/gamedata/Egysegtulajdonsag.h"

#include <type_traits>

namespace
{
static_assert(sizeof(VECTOR) == 12, "the scale bounds are stored as 12-byte blocks");

int ReadingVersion()
{
    const ICoreServices* pCore = GetCoreServices();
    return pCore != nullptr ? pCore->GetSaveVersion() : ICoreServices::SAVE_VERSION;
}

// One stored item in either direction; a get that fails leaves the field as it was, and the
// closing marker check then reports the stream out of step.
template <typename T> void Item(CSLBuffer& buffer, T& value)
{
    const bool bStoring = buffer.IsStoring();
    if constexpr (std::is_same_v<T, bool>)
        bStoring ? buffer.PutBool(value) : buffer.GetBool(value);
    else if constexpr (std::is_same_v<T, WORD>)
        bStoring ? buffer.PutWord(value) : buffer.GetWord(value);
    else if constexpr (std::is_same_v<T, float>)
        bStoring ? buffer.PutFloat(value) : buffer.GetFloat(value);
    else if constexpr (std::is_same_v<T, int>)
        bStoring ? buffer.PutInt(value) : buffer.GetInt(value);
    else if constexpr (std::is_same_v<T, UINT>)
        bStoring ? buffer.PutULong(value) : buffer.GetULong(value);
    else if constexpr (std::is_same_v<T, VECTOR>)
        bStoring ? buffer.PutBlock(&value, sizeof(VECTOR)) : buffer.GetBlock(&value, sizeof(VECTOR));
    else
        static_assert(sizeof(T) == 0, "no stored form for this field type");
}

template <typename... T> void Items(CSLBuffer& buffer, T&... values)
{
    (Item(buffer, values), ...);
}

// A list is its count, then each element as an unsigned value. The count comes from the stream,
// so reading stops at the first element the stream cannot supply instead of trusting it.
template <typename T> void List(CSLBuffer& buffer, AArray<T>& aList)
{
    static_assert(sizeof(T) == sizeof(UINT), "list elements are stored as unsigned 32-bit values");
    if (buffer.IsStoring())
    {
        buffer.PutInt(aList.GetCount());
        for (const T& element : aList)
            buffer.PutULong(static_cast<UINT>(element));
        return;
    }
    aList.RemoveAll();
    int nCount = 0;
    buffer.GetInt(nCount);
    for (int i = 0; i < nCount; ++i)
    {
        UINT nElement = 0;
        if (!buffer.GetULong(nElement))
            return;
        aList.Add(static_cast<T>(nElement));
    }
}
} // namespace

void CEgysegtulajdonsag::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(__FILE__, "CEgysegtulajdonsag::Serialize",
                   [&]
                   {
                       const bool bStoring = buffer.IsStoring();
                       // The running core's version: the current one whenever a battle is saved.
                       const int nVersion = ReadingVersion();
                       if (bStoring)
                           WriteSerializeMarker(buffer);
                       else
                           CHECK_SERIALIZE_MARKER(buffer);
                       TransferMainFields(buffer);
                       TransferLists(buffer);
                       if (nVersion >= VERSION_TRAMPLE_CLASS)
                           TransferTrampleFields(buffer);
                       if (nVersion >= VERSION_SCALE_AND_RATINGS)
                           TransferScaleAndRatings(buffer);
                       if (bStoring)
                           WriteSerializeMarker(buffer);
                       else
                           CHECK_SERIALIZE_MARKER(buffer);
                   });
}

void CEgysegtulajdonsag::TransferMainFields(CSLBuffer& buffer)
{
    Items(buffer, m_eType, m_nSoundClass, m_nNationCode, m_nRank, m_bSharedModel, m_bSingleSoldier,
          m_nDefence, m_nHitPoints, m_fSpeed, m_nMorale, m_nMana, m_nSiegeValue, m_nFightKind, m_nBannerStyle,
          m_eCategory, m_nFormShare, m_fRadius, m_nSightRange, m_nExtra1, m_nExtra2, m_nExtra3, m_fHalfWidth,
          m_fRadiusSquared, m_fMinSlopeFactor, m_fMaxSlopeFactor, m_nBattleRole, m_wExtra4,
          m_nExperienceValue, m_nExperience, m_nExtra5, m_nExtra6, m_nExtra7, m_nPrice, m_nSoldiers,
          m_nArcheryStrength, m_nStrength, m_nExtra8, m_fRankFactor4, m_fRankFactor10);
}

void CEgysegtulajdonsag::TransferLists(CSLBuffer& buffer)
{
    List(buffer, m_aFormations);
    List(buffer, m_aFormations2);
    List(buffer, m_aUnitTypes);
}

void CEgysegtulajdonsag::TransferTrampleFields(CSLBuffer& buffer)
{
    Items(buffer, m_bExtra9, m_nTrampleClass);
}

// Older saves lack the condition as well, so it travels with the later fields, after the lists.
void CEgysegtulajdonsag::TransferScaleAndRatings(CSLBuffer& buffer)
{
    Items(buffer, m_nCondition, m_vMinScale, m_vMaxScale, m_fExtra10, m_fExtra11, m_nDefenceRating,
          m_nAttackRating, m_nShootingRating, m_nExtra12, m_nExtra13);
}
