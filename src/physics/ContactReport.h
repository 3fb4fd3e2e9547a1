#pragma once
// The scene's contact report, registered by the handler's Init and called back inside the step's
// fetchResults: it turns touches between the ground, stones and pieces into battle events.

#include "platform/physx/NxReports.h"

class ContactReport : public NxUserContactReport
{
public:
    void onContactNotify(NxContactPair& pair, NxU32 nEvents) override;
};

inline ContactReport gContactReport;
