/*
 * Compares records and carries bytes between memory streams for the tests that include it. For a
 * round trip, a record is stored into one buffer, StreamBytes takes out the bytes, LoadFromBytes
 * hands them to a second buffer, and ExpectSameProperties compares the loaded record with the
 * first. The comparisons use non-fatal checks, so one run reports all the fields that differ.
 */
#pragma once
// Helpers of the game-data tests: a field-by-field comparison of unit-type records and a
// memory stream round trip.

#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/AllowedFormations.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/RuleTables.h"
#include "system/gamedata/UnitModifiers.h"

#include <gtest/gtest.h>

#include <vector>

// Copies the list into a std::vector, which the test library can compare with == and print element
// by element on a failure.
template <typename T> std::vector<T> ListOf(const AArray<T>& aList)
{
    return std::vector<T>(aList.begin(), aList.end());
}

// Exact comparison without a tolerance: a coordinate that is stored and loaded again must not
// change at all.
inline void ExpectSameVector(const VECTOR& a, const VECTOR& b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

// The fields are listed by hand, so a field added to the class stays unchecked until it gets a
// line here.
inline void ExpectSameProperties(const CEgysegtulajdonsag& a, const CEgysegtulajdonsag& b)
{
    EXPECT_EQ(a.m_eType, b.m_eType);
    EXPECT_EQ(a.m_nSoundClass, b.m_nSoundClass);
    EXPECT_EQ(a.m_nNationCode, b.m_nNationCode);
    EXPECT_EQ(a.m_nRank, b.m_nRank);
    EXPECT_EQ(a.m_bSharedModel, b.m_bSharedModel);
    EXPECT_EQ(a.m_bSingleSoldier, b.m_bSingleSoldier);
    EXPECT_EQ(a.m_nDefence, b.m_nDefence);
    EXPECT_EQ(a.m_nHitPoints, b.m_nHitPoints);
    EXPECT_EQ(a.m_fSpeed, b.m_fSpeed);
    EXPECT_EQ(a.m_nMorale, b.m_nMorale);
    EXPECT_EQ(a.m_nCondition, b.m_nCondition);
    EXPECT_EQ(a.m_nMana, b.m_nMana);
    EXPECT_EQ(a.m_nSiegeValue, b.m_nSiegeValue);
    EXPECT_EQ(a.m_nFightKind, b.m_nFightKind);
    EXPECT_EQ(a.m_nBannerStyle, b.m_nBannerStyle);
    EXPECT_EQ(a.m_eCategory, b.m_eCategory);
    EXPECT_EQ(a.m_nFormShare, b.m_nFormShare);
    EXPECT_EQ(a.m_fRadius, b.m_fRadius);
    EXPECT_EQ(a.m_nSightRange, b.m_nSightRange);
    EXPECT_EQ(a.m_nExtra1, b.m_nExtra1);
    EXPECT_EQ(a.m_nExtra2, b.m_nExtra2);
    EXPECT_EQ(a.m_nExtra3, b.m_nExtra3);
    EXPECT_EQ(a.m_fHalfWidth, b.m_fHalfWidth);
    EXPECT_EQ(a.m_fRadiusSquared, b.m_fRadiusSquared);
    EXPECT_EQ(a.m_fMinSlopeFactor, b.m_fMinSlopeFactor);
    EXPECT_EQ(a.m_fMaxSlopeFactor, b.m_fMaxSlopeFactor);
    EXPECT_EQ(a.m_nBattleRole, b.m_nBattleRole);
    EXPECT_EQ(a.m_wExtra4, b.m_wExtra4);
    EXPECT_EQ(a.m_nExperienceValue, b.m_nExperienceValue);
    EXPECT_EQ(a.m_nExperience, b.m_nExperience);
    EXPECT_EQ(a.m_nExtra5, b.m_nExtra5);
    EXPECT_EQ(a.m_nExtra6, b.m_nExtra6);
    EXPECT_EQ(a.m_nExtra7, b.m_nExtra7);
    EXPECT_EQ(a.m_nPrice, b.m_nPrice);
    EXPECT_EQ(a.m_nSoldiers, b.m_nSoldiers);
    EXPECT_EQ(a.m_nArcheryStrength, b.m_nArcheryStrength);
    EXPECT_EQ(a.m_nStrength, b.m_nStrength);
    EXPECT_EQ(a.m_nExtra8, b.m_nExtra8);
    EXPECT_EQ(a.m_fRankFactor4, b.m_fRankFactor4);
    EXPECT_EQ(a.m_fRankFactor10, b.m_fRankFactor10);
    EXPECT_EQ(a.m_bExtra9, b.m_bExtra9);
    EXPECT_EQ(a.m_nTrampleClass, b.m_nTrampleClass);
    ExpectSameVector(a.m_vMinScale, b.m_vMinScale);
    ExpectSameVector(a.m_vMaxScale, b.m_vMaxScale);
    EXPECT_EQ(a.m_fExtra10, b.m_fExtra10);
    EXPECT_EQ(a.m_fExtra11, b.m_fExtra11);
    EXPECT_EQ(a.m_nDefenceRating, b.m_nDefenceRating);
    EXPECT_EQ(a.m_nAttackRating, b.m_nAttackRating);
    EXPECT_EQ(a.m_nShootingRating, b.m_nShootingRating);
    EXPECT_EQ(a.m_nExtra12, b.m_nExtra12);
    EXPECT_EQ(a.m_nExtra13, b.m_nExtra13);
    // The lists are compared by length, content and order, so the same entries in another order
    // count as a difference.
    EXPECT_EQ(ListOf(a.m_aFormations), ListOf(b.m_aFormations));
    EXPECT_EQ(ListOf(a.m_aFormations2), ListOf(b.m_aFormations2));
    EXPECT_EQ(ListOf(a.m_aUnitTypes), ListOf(b.m_aUnitTypes));
}

// The bytes a storing memory stream holds once flushed.
inline std::vector<BYTE> StreamBytes(CSLMemBuffer& buffer)
{
    buffer.Flush();
    // The result is a copy of its own, so it stays valid after the buffer is changed or destroyed.
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// Counterpart of StreamBytes: sets the given bytes as the content of a buffer that is to be read
// from. The length is narrowed to ULONG for the call.
inline void LoadFromBytes(CSLMemBuffer& buffer, const std::vector<BYTE>& aBytes)
{
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
}
