#pragma once
// CVLTamadoSereg: an attacking army whose target is a victory location. Until its state machine
// is written it keeps its location, way points and flags, answers the tactic's questions about
// them and marches on the location.

#include "platform/d3d9/Math.h"
#include "system/ai/armies/TamadoSereg.h"

class CVLTamadoSereg : public CTamadoSereg
{
public:
    CVLTamadoSereg(int nId, CLevel0AI* pAI);
    CVLTamadoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms);
    CVLTamadoSereg(int nId, CLevel0AI* pAI, CArmy* pArmy);

    void Serialize(CSLBuffer& buffer) override;
    CString GetStateText() const override;
    void Reset() override;

    void AttackVL(int nVL);
    void SupportVL(int nVL);
    void ReinforceVL(int nVL);
    void AttackVLByRoute(int nVL, const AArray<D3DXVECTOR2>& aWayPoints);
    // -1 while idle.
    int GetTargetVL() const { return IsIdle() ? -1 : m_nTargetVL; }
    bool IsSupportingVL() const { return m_bSupportingVL; }
    bool IsReinforcingVL() const { return m_bReinforcingVL; }
    bool IsNearTargetVL() const;
    bool IsCloseToTargetVL() const;
    const AArray<D3DXVECTOR2>& GetWayPoints() const { return m_aWaypoints; }

protected:
    MovementVertex* GetGoal() const override;

private:
    bool IsWithin(float fDistance) const;

    int m_nTargetVL = -1;
    bool m_bSupportingVL = false;
    bool m_bReinforcingVL = false;
    AArray<D3DXVECTOR2> m_aWaypoints;
};
