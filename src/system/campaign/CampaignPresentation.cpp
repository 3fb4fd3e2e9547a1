/*
 * Holds the global presentation pointer, which stays null until an implementation is registered.
 */
#include "system/campaign/CampaignPresentation.h"

ICampaignPresentation* gpCampaignPresentation = nullptr;
