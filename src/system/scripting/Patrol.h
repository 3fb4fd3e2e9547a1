#pragma once
// CPatrol: a sentinel that walks a route of way points, filled by its script, once or again and
// again. The script orders the next leg when the patrol stands.

#include "platform/d3d9/Math.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/Sentinel.h"

class CPatrol : public CSentinel
{
public:
    CPatrol() = default;
    CPatrol(CForm* pForm, bool bLoop) : CSentinel(pForm), m_bLoop(bLoop) {}
    CPatrol(CArmy* pArmy, bool bLoop) : CSentinel(pArmy), m_bLoop(bLoop) {}

    AArray<D3DXVECTOR2>& GetPath() { return m_aPath; }
    int GetCurrent() const { return m_nCurrent; }
    bool IsLooping() const { return m_bLoop; }
    // An open route has been walked to its end; it stays so.
    bool IsFinished() const { return m_bFinished; }

    // Orders the way point after the last one ordered (the first again after the end of a
    // looping route); at the end of an open route it orders nothing and is finished.
    void MoveToNextPoint(bool bRunning);
    void MoveToLastPoint(bool bRunning);

    // The sentinel's fields, the route, the point last ordered and both flags.
    void Serialize(CSLBuffer& buffer) override;

private:
    void MoveToCurrent(bool bRunning);

    AArray<D3DXVECTOR2> m_aPath;
    int m_nCurrent = -1;
    bool m_bLoop = false;
    bool m_bFinished = false;
};
