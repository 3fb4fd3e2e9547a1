#pragma once
// CScriptMission07Corwyn: the allied hero Corwyn and his survivors. Late in the battle his form
// appears in the south-east and walks its road point by point, stepping aside near obstacles
// when the computer's forms stand near the next point, halting while the horse detachment is
// close, and leaves the field (routs) at the road's end.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission07Corwyn : public IScriptBase
{
public:
    enum EPhase : DWORD
    {
        PHASE_WAITING = 0,
        PHASE_ESCORTING = 1,
        PHASE_FINISHED = 2,
    };

    CScriptMission07Corwyn();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION07_CORWYN; }

    DWORD GetPhase() const { return m_nPhase; }
    const AArray<VECTOR>& GetRoad() const { return m_aRoad; }

private:
    bool IsDetachmentNear(const CForm* pCorwyn) const;
    bool RunWaiting();
    bool RunEscorting(CForm* pCorwyn);
    // The next road point, stepped aside towards obstacles while the computer stands near the
    // point after it.
    VECTOR TakeWayPoint();
    static CForm* CreateCorwyn();

    DWORD m_nPhase = PHASE_WAITING;
    AArray<VECTOR> m_aRoad;
    bool m_bAskedForHelp = false;
};
