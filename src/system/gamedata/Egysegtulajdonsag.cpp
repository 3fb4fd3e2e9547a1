#include "system/gamedata/Egysegtulajdonsag.h"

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
    : m_eType(eType), m_nSoundClass(nSoundClass), m_nNationCode(nNationCode), m_nRank(nRank),
      m_bSharedModel(bSharedModel != 0), m_bSingleSoldier(bSingleSoldier != 0), m_nDefence(nDefence),
      m_nHitPoints(nHitPoints), m_fSpeed(fSpeed), m_nMorale(nMorale), m_nCondition(nCondition),
      m_nMana(nMana), m_nSiegeValue(nSiegeValue), m_nFightKind(nFightKind), m_nBannerStyle(nBannerStyle),
      m_eCategory(eCategory), m_nFormShare(nFormShare), m_fRadius(fRadius), m_nSightRange(nSightRange),
      m_nExtra1(nExtra1), m_nExtra2(nExtra2), m_nExtra3(nExtra3), m_fHalfWidth(fHalfWidth),
      m_fRadiusSquared(fRadiusSquared), m_fMinSlopeFactor(fMinSlopeFactor),
      m_fMaxSlopeFactor(fMaxSlopeFactor), m_nBattleRole(nBattleRole), m_wExtra4(static_cast<WORD>(wExtra4)),
      m_nExperienceValue(nExperienceValue), m_nExperience(nExperience), m_nExtra5(nExtra5),
      m_nExtra6(nExtra6), m_nExtra7(nExtra7), m_nPrice(nPrice), m_nSoldiers(nSoldiers),
      m_nArcheryStrength(nArcheryStrength), m_nStrength(nStrength), m_nExtra8(nExtra8),
      m_fRankFactor4(fRankFactor4), m_fRankFactor10(fRankFactor10), m_bExtra9(bExtra9 != 0),
      m_nTrampleClass(nTrampleClass), m_vMinScale(vMinScale), m_vMaxScale(vMaxScale), m_fExtra10(fExtra10),
      m_fExtra11(fExtra11), m_nDefenceRating(nDefenceRating), m_nAttackRating(nAttackRating),
      m_nShootingRating(nShootingRating), m_nExtra12(nExtra12), m_nExtra13(nExtra13)
{
}

CEgysegtulajdonsag::CEgysegtulajdonsag(const CEgysegtulajdonsag& other)
{
    *this = other;
}

CEgysegtulajdonsag& CEgysegtulajdonsag::operator=(const CEgysegtulajdonsag& other)
{
    if (this == &other)
        return *this;
    m_eType = other.m_eType;
    m_nSoundClass = other.m_nSoundClass;
    m_nNationCode = other.m_nNationCode;
    m_nRank = other.m_nRank;
    m_bSharedModel = other.m_bSharedModel;
    m_bSingleSoldier = other.m_bSingleSoldier;
    m_nDefence = other.m_nDefence;
    m_nHitPoints = other.m_nHitPoints;
    m_fSpeed = other.m_fSpeed;
    m_nMorale = other.m_nMorale;
    m_nCondition = other.m_nCondition;
    m_nMana = other.m_nMana;
    m_nSiegeValue = other.m_nSiegeValue;
    m_nFightKind = other.m_nFightKind;
    m_nBannerStyle = other.m_nBannerStyle;
    m_eCategory = other.m_eCategory;
    m_nFormShare = other.m_nFormShare;
    m_fRadius = other.m_fRadius;
    m_nSightRange = other.m_nSightRange;
    m_nExtra1 = other.m_nExtra1;
    m_nExtra2 = other.m_nExtra2;
    m_nExtra3 = other.m_nExtra3;
    m_fHalfWidth = other.m_fHalfWidth;
    m_fRadiusSquared = other.m_fRadiusSquared;
    m_fMinSlopeFactor = other.m_fMinSlopeFactor;
    m_fMaxSlopeFactor = other.m_fMaxSlopeFactor;
    m_nBattleRole = other.m_nBattleRole;
    m_wExtra4 = other.m_wExtra4;
    m_nExperienceValue = other.m_nExperienceValue;
    m_nExperience = other.m_nExperience;
    m_nExtra5 = other.m_nExtra5;
    m_nExtra6 = other.m_nExtra6;
    m_nExtra7 = other.m_nExtra7;
    m_nPrice = other.m_nPrice;
    m_nSoldiers = other.m_nSoldiers;
    m_nArcheryStrength = other.m_nArcheryStrength;
    m_nStrength = other.m_nStrength;
    m_nExtra8 = other.m_nExtra8;
    m_fRankFactor4 = other.m_fRankFactor4;
    m_fRankFactor10 = other.m_fRankFactor10;
    m_bExtra9 = other.m_bExtra9;
    m_nTrampleClass = other.m_nTrampleClass;
    m_vMinScale = other.m_vMinScale;
    m_vMaxScale = other.m_vMaxScale;
    m_fExtra10 = other.m_fExtra10;
    m_fExtra11 = other.m_fExtra11;
    m_nDefenceRating = other.m_nDefenceRating;
    m_nAttackRating = other.m_nAttackRating;
    m_nShootingRating = other.m_nShootingRating;
    m_nExtra12 = other.m_nExtra12;
    m_nExtra13 = other.m_nExtra13;
    m_aFormations = other.m_aFormations;
    m_aFormations2 = other.m_aFormations2;
    m_aUnitTypes = other.m_aUnitTypes;
    return *this;
}

CEgysegtulajdonsag::~CEgysegtulajdonsag()
{
    m_aUnitTypes.RemoveAll();
    m_aFormations2.RemoveAll();
    m_aFormations.RemoveAll();
}
