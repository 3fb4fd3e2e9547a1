#pragma once
// CEgysegtulajdonsag: the plain value record that describes one kind of soldier. Each unit type
// has one read-only template of it; soldiers, heroes, set-up and campaign forms work on copies.
// Copies are deep (the record owns its three lists), and the stream form is part of the battle
// save format.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/math/Vector.h"
#include "system/gamedata/UnitTypes.h"

class CEgysegtulajdonsag
{
public:
    // Save-format versions from which the later parts of the record are stored.
    static constexpr int VERSION_TRAMPLE_CLASS = 18;
    static constexpr int VERSION_SCALE_AND_RATINGS = 128;

    CEgysegtulajdonsag() = default;
    // The full value list in the order the record is stored; the Bools and the Word are given
    // as full words.
    CEgysegtulajdonsag(UINT eType, UINT nSoundClass, UINT nNationCode, UINT nRank, UINT bSharedModel,
                       UINT bSingleSoldier, int nDefence, int nHitPoints, float fSpeed, int nMorale,
                       int nCondition, int nMana, int nSiegeValue, UINT nFightKind, UINT nBannerStyle,
                       UINT eCategory, int nFormShare, float fRadius, int nSightRange, int nExtra1,
                       int nExtra2, int nExtra3, float fHalfWidth, float fRadiusSquared,
                       float fMinSlopeFactor, float fMaxSlopeFactor, UINT nBattleRole, UINT wExtra4,
                       int nExperienceValue, int nExperience, int nExtra5, int nExtra6, int nExtra7,
                       int nPrice, int nSoldiers, int nArcheryStrength, int nStrength, int nExtra8,
                       float fRankFactor4, float fRankFactor10, UINT bExtra9, UINT nTrampleClass,
                       VECTOR vMinScale, VECTOR vMaxScale, float fExtra10, float fExtra11, int nDefenceRating,
                       int nAttackRating, int nShootingRating, int nExtra12, int nExtra13);
    // Every field is a value (the lists own their elements), so copies are deep as they stand.
    CEgysegtulajdonsag(const CEgysegtulajdonsag& other) = default;
    CEgysegtulajdonsag& operator=(const CEgysegtulajdonsag& other) = default;
    ~CEgysegtulajdonsag() = default;

    // Stores or loads the record as the stream's direction says; a failed marker check or any
    // other failure is thrown as the failure text of the stream's convention.
    void Serialize(CSLBuffer& buffer);

    // What a step reads (the type, the fighting kind, hit points and radius first), then the rest.
    EGYSEGTIPUS m_eType = 0;
    UINT m_nFightKind = 0;
    int m_nHitPoints = 0;
    float m_fRadius = 0.0f;
    float m_fRadiusSquared = 0.0f;
    UINT m_nTrampleClass = 0;
    UINT m_eCategory = TIPUS_NONE;
    UINT m_nRank = 0;
    float m_fSpeed = 0.0f;
    float m_fHalfWidth = 0.0f;
    int m_nDefence = 0;
    int m_nExperience = 0;
    int m_nMana = 0;
    float m_fMinSlopeFactor = 0.0f;
    float m_fMaxSlopeFactor = 0.0f;
    UINT m_nSoundClass = 0;
    UINT m_nNationCode = 0;
    bool m_bSharedModel = false;
    bool m_bSingleSoldier = false;
    int m_nMorale = 0;
    int m_nCondition = 0;
    int m_nSiegeValue = 0;
    UINT m_nBannerStyle = 0;
    int m_nFormShare = 0;
    int m_nSightRange = 0;
    int m_nExtra1 = 0;
    int m_nExtra2 = 0;
    int m_nExtra3 = 0;
    UINT m_nBattleRole = 0;
    WORD m_wExtra4 = 0;
    int m_nExperienceValue = 0;
    int m_nExtra5 = 0;
    int m_nExtra6 = 0;
    int m_nExtra7 = 0;
    int m_nPrice = 0;
    int m_nSoldiers = 0;
    int m_nArcheryStrength = 0;
    int m_nStrength = 0;
    int m_nExtra8 = 0;
    float m_fRankFactor4 = 0.0f;
    float m_fRankFactor10 = 0.0f;
    bool m_bExtra9 = false;
    VECTOR m_vMinScale;
    VECTOR m_vMaxScale;
    float m_fExtra10 = 0.0f;
    float m_fExtra11 = 0.0f;
    int m_nDefenceRating = 0;
    int m_nAttackRating = 0;
    int m_nShootingRating = 0;
    int m_nExtra12 = 0;
    int m_nExtra13 = 0;
    AArray<FORMTYPE> m_aFormations;   // the formation types a form of this type may take
    AArray<FORMTYPE> m_aFormations2;  // carried and saved; nothing fills it
    AArray<EGYSEGTIPUS> m_aUnitTypes; // carried and saved; nothing fills it

private:
    // One walk over the stored items serves both directions, so the order is written once.
    void TransferMainFields(CSLBuffer& buffer);
    void TransferLists(CSLBuffer& buffer);
    void TransferTrampleFields(CSLBuffer& buffer);
    void TransferScaleAndRatings(CSLBuffer& buffer);
};
