#pragma once
// What the campaign reaches of the screen: the main hero's figure on the management map, the
// management screen's pop-up messages and panels, the loading gauge and the message box. The
// presentation registers its implementation; without one the campaign runs and nothing is
// shown.

class CHero;

class ICampaignPresentation
{
public:
    virtual ~ICampaignPresentation() = default;

    // The hero's figure, with the model of the hero type given, in place of the one he had:
    // a render unit of kind 4 standing at (x, y) on the current screen's net, facing nowhere,
    // in animation set 0 without timed idle animations.
    virtual void PlaceMainHeroFigure(CHero* pHero, int nModelType, float fX, float fY) = 0;
    // A pop-up message of the management screen: title and body text numbers.
    virtual void QueueManagementMessage(unsigned int nTitleText, unsigned int nBodyText) = 0;
    // True while the management screen is the current screen.
    virtual bool IsManagementScreen() const = 0;
    virtual void RefreshManagementPanels() = 0;
    virtual void SetLoadingGaugeActive(bool bActive) = 0;
    // The current screen's message box with the OK button only.
    virtual void ShowMessageBox(unsigned int nText) = 0;
};

// Null while no screen shows the campaign; not owned.
extern ICampaignPresentation* gpCampaignPresentation;

inline ICampaignPresentation* GetCampaignPresentation()
{
    return gpCampaignPresentation;
}
