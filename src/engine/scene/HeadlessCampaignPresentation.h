#pragma once
// CHeadlessCampaignPresentation: the management map's main hero figure in a game without a
// window: it keeps each figure it is asked to place. Registered for the campaign when the
// library is loaded.

#include "system/campaign/CampaignPresentation.h"

#include <vector>

struct SMainHeroFigure
{
    CHero* pHero = nullptr;
    int nModelType = 0;
    float fX = 0.0f;
    float fY = 0.0f;
};

class CHeadlessCampaignPresentation : public ICampaignPresentation
{
public:
    ~CHeadlessCampaignPresentation() override;

    void PlaceMainHeroFigure(CHero* pHero, int nModelType, float fX, float fY) override
    {
        m_aFigures.push_back({pHero, nModelType, fX, fY});
    }

    // Every placement so far, the figure on the map last.
    const std::vector<SMainHeroFigure>& GetFigures() const { return m_aFigures; }
    void Reset() { m_aFigures.clear(); }

private:
    std::vector<SMainHeroFigure> m_aFigures;
};

CHeadlessCampaignPresentation& HeadlessCampaignPresentation();
