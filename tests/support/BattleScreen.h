#pragma once
// CBattleScreen: the presentation's frame services as a battle screen that draws nothing. The
// obstacle set it hands the route search is the one a test or benchmark gives it (none unless
// set). Header-only, so that the benchmarks use it too.

#include "system/core/CoreFrameServices.h"

class CRock;

class CBattleScreen : public ICoreFrameServices
{
public:
    int GetCoreType() const override { return CORE_TYPE_BATTLE; }
    void RenderFrame(bool, int) override {}
    CRock* GetObstacleSet() const override { return m_pRock; }

    CRock* m_pRock = nullptr;
};
