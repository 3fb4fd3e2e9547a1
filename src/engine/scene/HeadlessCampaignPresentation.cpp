#include "engine/scene/HeadlessCampaignPresentation.h"

namespace
{
// Installed before main, so that the campaign reaches it from the first management visit on.
[[maybe_unused]] const bool gbRegistered = []
{
    gpCampaignPresentation = &HeadlessCampaignPresentation();
    return true;
}();
} // namespace

CHeadlessCampaignPresentation& HeadlessCampaignPresentation()
{
    static CHeadlessCampaignPresentation presentation;
    return presentation;
}

CHeadlessCampaignPresentation::~CHeadlessCampaignPresentation()
{
    if (gpCampaignPresentation == this)
        gpCampaignPresentation = nullptr;
}
