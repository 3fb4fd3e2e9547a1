#pragma once
// A screen core for the strategic map's tests: it holds a real hexagonal net, answers the core
// type it is given and carries the strategic-visibility flag, and is the current screen while
// it lives.

#include "system/battlenet/HexaHalo.h"
#include "system/core/CoreFrameServices.h"

#include <memory>

class CStrategicScreen : public ICoreFrameServices
{
public:
    explicit CStrategicScreen(CHexaHalo* pNet, int nType = CORE_TYPE_MENU) : m_pNet(pNet), m_nType(nType)
    {
        m_pPrevious = gpCoreFrameServices;
        gpCoreFrameServices = this;
    }
    ~CStrategicScreen() override { gpCoreFrameServices = m_pPrevious; }
    CStrategicScreen(const CStrategicScreen&) = delete;
    CStrategicScreen& operator=(const CStrategicScreen&) = delete;

    int GetCoreType() const override { return m_nType; }
    void RenderFrame(bool, int) override {}
    CHexaHalo* GetHexNet() const override { return m_pNet; }
    bool GetStrategicVisibility() const override { return m_bVisibility; }

    bool m_bVisibility = true;

private:
    CHexaHalo* m_pNet;
    int m_nType;
    ICoreFrameServices* m_pPrevious = nullptr;
};

// A cell of the net at (x, y) of the radius, with its neighbours and its partitions.
inline std::unique_ptr<SHexaHaloField> MakeStrategicCell(float x, float y, float fRadius,
                                                         std::initializer_list<int> aNeighbours = {},
                                                         std::initializer_list<int> aPartitions = {})
{
    auto pCell = std::make_unique<SHexaHaloField>(x, y, fRadius);
    int nSlot = 0;
    for (int n : aNeighbours)
        pCell->m_anNeighbours[nSlot++] = n;
    for (int n : aPartitions)
        pCell->m_aPartitions.Add(n);
    return pCell;
}
