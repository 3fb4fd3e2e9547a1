/*
 * Builds the value record for one kind of soldier from a single long argument list. The arguments
 * come in storage order, while the initializer list repeats the order in which the header declares
 * the members, so the two are matched by name and not by place. The three lists at the end of the
 * record are not arguments and start empty.
 */
#include "system/gamedata/Egysegtulajdonsag.h"

// Many neighbouring arguments share a type, so two swapped values still compile. The Bool words
// become true for any value but 0, so 2 counts as true, and wExtra4 keeps only its low 16 bits, so
// 65537 becomes 1. Nothing is checked or derived: fRadiusSquared is stored as given, not worked
// out from fRadius.
CEgysegtulajdonsag::CEgysegtulajdonsag(
    UINT eType, UINT nSoundClass, UINT nNationCode, UINT nRank, UINT bSharedModel, UINT bSingleSoldier,
    int nDefence, int nHitPoints, float fSpeed, int nMorale, int nCondition, int nMana, int nSiegeValue,
    UINT nFightKind, UINT nBannerStyle, UINT eCategory, int nFormShare, float fRadius, int nSightRange,
    int nExtra1, int nExtra2, int nExtra3, float fHalfWidth, float fRadiusSquared, float fMinSlopeFactor,
    float fMaxSlopeFactor, UINT nBattleRole, UINT wExtra4, int nExperienceValue, int nExperience, int nExtra5,
    int nExtra6, int nExtra7, int nPrice, int nSoldiers, int nArcheryStrength, int nStrength, int nExtra8,
    float fRankFactor4, float fRankFactor10, UINT bExtra9, UINT nTrampleClass, VECTOR vMinScale,
    VECTOR vMaxScale, float fExtra10, float fExtra11, int nDefenceRating, int nAttackRating,
    int nShootingRating, int nExtra12, int nExtra13)
    : m_eType(eType), m_nFightKind(nFightKind), m_nHitPoints(nHitPoints), m_fRadius(fRadius),
      m_fRadiusSquared(fRadiusSquared), m_nTrampleClass(nTrampleClass), m_eCategory(eCategory),
      m_nRank(nRank), m_fSpeed(fSpeed), m_fHalfWidth(fHalfWidth), m_nDefence(nDefence),
      m_nExperience(nExperience), m_nMana(nMana), m_fMinSlopeFactor(fMinSlopeFactor),
      m_fMaxSlopeFactor(fMaxSlopeFactor), m_nSoundClass(nSoundClass), m_nNationCode(nNationCode),
      m_bSharedModel(bSharedModel != 0), m_bSingleSoldier(bSingleSoldier != 0), m_nMorale(nMorale),
      m_nCondition(nCondition), m_nSiegeValue(nSiegeValue), m_nBannerStyle(nBannerStyle),
      m_nFormShare(nFormShare), m_nSightRange(nSightRange), m_nExtra1(nExtra1), m_nExtra2(nExtra2),
      m_nExtra3(nExtra3), m_nBattleRole(nBattleRole), m_wExtra4(static_cast<WORD>(wExtra4)),
      m_nExperienceValue(nExperienceValue), m_nExtra5(nExtra5), m_nExtra6(nExtra6), m_nExtra7(nExtra7),
      m_nPrice(nPrice), m_nSoldiers(nSoldiers), m_nArcheryStrength(nArcheryStrength), m_nStrength(nStrength),
      m_nExtra8(nExtra8), m_fRankFactor4(fRankFactor4), m_fRankFactor10(fRankFactor10),
      m_bExtra9(bExtra9 != 0), m_vMinScale(vMinScale), m_vMaxScale(vMaxScale), m_fExtra10(fExtra10),
      m_fExtra11(fExtra11), m_nDefenceRating(nDefenceRating), m_nAttackRating(nAttackRating),
      m_nShootingRating(nShootingRating), m_nExtra12(nExtra12), m_nExtra13(nExtra13)
{
}
