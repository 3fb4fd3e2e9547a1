// The net's road view: which colour each cell shows and when the view is built or released.

#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/Halo.h"

// Roads are first marked in one flag per cell, so the colouring pass asks each cell only once. The
// tests run in order of precedence: a road cell that is also a unit obstacle shows ROAD_VIEW_ROAD,
// and ROAD_VIEW_MARKED is left for cells whose flag is set though no road of the net holds them.
std::vector<DWORD> C_Halo::GetRoadViewColours() const
{
    std::vector<DWORD> aColours;
    if (!HasCells())
        return aColours;
    std::vector<bool> aOnRoad(static_cast<size_t>(m_iCellCount), false);
    for (const auto& [uId, pRoad] : m_mapByPassRoads)
    {
        for (int i = 0; i < pRoad->GetCount(); ++i)
        {
            int nIndex = 0;
            if (GetCellIndexOf(pRoad->GetCell(i), nIndex))
                aOnRoad[static_cast<size_t>(nIndex)] = true;
        }
    }
    aColours.resize(static_cast<size_t>(m_iCellCount));
    for (size_t i = 0; i < aColours.size(); ++i)
    {
        const MovementVertex& cell = m_pCells[i];
        if (aOnRoad[i])
            aColours[i] = ROAD_VIEW_ROAD;
        else if (cell.flags & MovementVertex::FLAG_BYPASS_ROAD)
            aColours[i] = ROAD_VIEW_MARKED;
        else if (cell.GetGroundCode() == TEREPTIPUS_UNIT_AKADALY)
            aColours[i] = ROAD_VIEW_UNIT_OBSTACLE;
        else if (cell.GetGroundCode() == TEREPTIPUS_FORM_AKADALY)
            aColours[i] = ROAD_VIEW_FORM_OBSTACLE;
        else
            aColours[i] = ROAD_VIEW_GROUND;
    }
    return aColours;
}

void C_Halo::SetRoadView(bool bOn)
{
    // Asking for the state already held does nothing, which is why RefreshRoadView has to switch
    // off before it switches on.
    if (bOn == m_bRoadView)
        return;
    // The flag is kept even when there are no cells to show, so a later RefreshRoadView can still
    // build the view.
    m_bRoadView = bOn;
    if (!bOn)
    {
        ReleaseLineBuffers();
        return;
    }
    if (!HasCells())
        return;
    if (!m_pDebugView && gpfnCreateNetDebugView)
        m_pDebugView = gpfnCreateNetDebugView();
    if (m_pDebugView)
        m_pDebugView->BuildLineBuffers(*this, GetRoadViewColours());
}

void C_Halo::RefreshRoadView()
{
    if (!m_bRoadView)
        return;
    SetRoadView(false);
    SetRoadView(true);
}

void C_Halo::ReleaseLineBuffers()
{
    if (m_pDebugView)
        m_pDebugView->ReleaseLineBuffers();
}

void C_Halo::RenderDebug()
{
    if (m_pDebugView)
        m_pDebugView->Render(*this);
}
