/*
 * Loads each unit type in turn through a temporary core, drops it again and shows the progress,
 * with gpRenderCore pointing at that core for the length of the run.
 */
#include "engine/render/UnitBillboardRun.h"

#include "engine/render/BattleCoreBase.h"
#include "engine/scene/CommonObjStore.h"
#include "platform/d3d9/Device.h"
#include "system/foundation/Logger.h"

#include <cstdio>

namespace
{
constexpr int MASTER_UNIT_KEY = 7;
constexpr DWORD PROGRESS_CLEAR_COLOUR = 0xFF004F00;
// This is 100 / 121, one type's share of the run: step 60 shows 49.6% and step 121 shows 100.0%.
constexpr float PERCENT_PER_TYPE = 0.8264463f;

void DrawProgress(int nStep)
{
    char szText[32];
    std::snprintf(szText, sizeof szText, "%.1f%% Done", static_cast<double>(static_cast<float>(nStep) * PERCENT_PER_TYPE));
    CoreLog(LOG_GRAPHENGINE, 100, "%s", szText);
    if (!gpD3DDevice)
        return;
    gpD3DDevice->BeginScene();
    gpD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, PROGRESS_CLEAR_COLOUR, 1.0f, 0);
    gpD3DDevice->EndScene();
}
} // namespace

int RunUnitBillboardGeneration(const std::function<void()>& pumpMessages)
{
    CBattleCoreBase core;
    // The temporary core dies with this function, so the previous pointer must be back in
    // gpRenderCore before the return.
    C_RenderCore* pKept = gpRenderCore;
    gpRenderCore = &core;
    int nLoaded = 0;
    // The loop runs one step past the last type, only to draw the closing 100% frame.
    for (int i = 0; i <= C_RenderCore::UNIT_MODEL_TYPES; ++i)
    {
        if (pumpMessages)
            pumpMessages();
        DrawProgress(i);
        if (i == C_RenderCore::UNIT_MODEL_TYPES)
            break;
        // Loading builds and caches the type's billboards; the master unit itself is not kept.
        if (core.GetOrLoadMasterUnit(i, true, false, nullptr))
        {
            ++nLoaded;
            // The store owns the unit, so the core's slot is emptied before the store is told to
            // remove it.
            core.m_apMasterUnits[i] = nullptr;
            if (CCommonObjStore* pStore = CCommonObjStore::GetInstance())
                pStore->Remove(MASTER_UNIT_KEY, i);
        }
    }
    gpRenderCore = pKept;
    return nLoaded;
}
