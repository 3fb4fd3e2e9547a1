#pragma once
// CHeadlessCampaignPresentation: the campaign's screen in a game without a window: it keeps
// each figure it is asked to place, each message, panel refresh, gauge switch and message box.
// Registered for the campaign when the library is loaded.

#include "system/campaign/CampaignPresentation.h"

#include <utility>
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

    void QueueManagementMessage(unsigned int nTitleText, unsigned int nBodyText) override
    {
        m_aMessages.emplace_back(nTitleText, nBodyText);
    }
    bool IsManagementScreen() const override { return m_bManagementScreen; }
    void RefreshManagementPanels() override { ++m_nPanelRefreshes; }
    void SetLoadingGaugeActive(bool bActive) override { m_aGaugeSwitches.push_back(bActive); }
    void ShowMessageBox(unsigned int nText) override { m_aMessageBoxes.push_back(nText); }

    // Every placement so far, the figure on the map last.
    const std::vector<SMainHeroFigure>& GetFigures() const { return m_aFigures; }
    const std::vector<std::pair<unsigned int, unsigned int>>& GetMessages() const { return m_aMessages; }
    int GetPanelRefreshCount() const { return m_nPanelRefreshes; }
    const std::vector<bool>& GetGaugeSwitches() const { return m_aGaugeSwitches; }
    const std::vector<unsigned int>& GetMessageBoxes() const { return m_aMessageBoxes; }
    void SetManagementScreen(bool bShown) { m_bManagementScreen = bShown; }
    void Reset()
    {
        m_aFigures.clear();
        m_aMessages.clear();
        m_nPanelRefreshes = 0;
        m_aGaugeSwitches.clear();
        m_aMessageBoxes.clear();
        m_bManagementScreen = false;
    }

private:
    std::vector<SMainHeroFigure> m_aFigures;
    std::vector<std::pair<unsigned int, unsigned int>> m_aMessages;
    int m_nPanelRefreshes = 0;
    std::vector<bool> m_aGaugeSwitches;
    std::vector<unsigned int> m_aMessageBoxes;
    bool m_bManagementScreen = false;
};

CHeadlessCampaignPresentation& HeadlessCampaignPresentation();
