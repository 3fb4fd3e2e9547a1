#pragma once
// CBATPatternBase: one rule object of a tactic's pattern chain. Each pattern recognises one
// situation of an AI army and acts on it; the tactic offers every army to the chain and the
// first pattern that takes it ends the offer. The base also holds the helpers that make AI
// armies and convert them between kinds: a converted army is never reused, it gives its forms to
// a new army of the wanted kind and waits, marked, for the tactic to delete it.

#include "system/ai/battleai/tactics/VLPlan.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

class CAISeregBase;
class CArmy;
class CBATPatternSet;
class CForm;
class CKeszenletiSereg;
class CLevel0AI;
class COrzoSereg;
class CVLTamadoSereg;

class CBATPatternBase
{
public:
    // The AI, the set and the tactic's army and plan lists are the tactic's; the pattern owns
    // nothing.
    CBATPatternBase(CLevel0AI* pAI, CBATPatternSet* pSet, AArray<CAISeregBase*>* pSeregs,
                    AArray<SVLPlan>* pVLPlans);
    virtual ~CBATPatternBase() = default;

    CBATPatternBase(const CBATPatternBase&) = delete;
    CBATPatternBase& operator=(const CBATPatternBase&) = delete;

    // Offers one army: true when the pattern took it in this step. Every Handle asks
    // IsApplicable first and answers false when it says no.
    virtual bool Handle(CAISeregBase* pSereg) = 0;
    virtual bool IsApplicable(CAISeregBase* pSereg) = 0;

    // Where an army stands and what it is made of. Null arguments throw.
    int GetSeregVL(const CAISeregBase* pSereg) const;
    // The nearest location when the army stands strictly inside its capture radius, else -1.
    int GetVLAtSereg(const CAISeregBase* pSereg) const;
    CForm* GetFastestForm(const CAISeregBase* pSereg) const;

    // Army making: a new identifier, the log line, the army appended to the tactic's list. The
    // caller's form list is not changed.
    COrzoSereg* CreateOrzoSereg(const AArray<CForm*>& aForms, int nVL);
    CVLTamadoSereg* CreateVLTamadoSereg(const AArray<CForm*>& aForms);
    CVLTamadoSereg* CreateVLTamadoSeregOfArmy(CArmy* pArmy);
    CVLTamadoSereg* CreateVLTamadoSeregFromForm(CForm* pForm);
    CKeszenletiSereg* CreateKeszenletiSereg(const AArray<CForm*>& aForms);

    // Conversions: the army itself when it already is of the kind, else a new one with its forms.
    CVLTamadoSereg* MakeVLTamadoSereg(CAISeregBase* pSereg);
    CKeszenletiSereg* MakeKeszenletiSereg(CAISeregBase* pSereg);
    // The forms faster than the limit as a new VL attacker when some but not all are; else null.
    CVLTamadoSereg* SplitFastForms(CAISeregBase* pSereg);
    // The fastest form as a new VL attacker (the whole army for a one-form army).
    CVLTamadoSereg* DetachFastestForm(CAISeregBase* pSereg);

protected:
    CLevel0AI* GetAI() const { return m_pAI; }
    CBATPatternSet* GetSet() const { return m_pSet; }
    AArray<CAISeregBase*>& Seregs() const { return *m_pSeregs; }
    AArray<SVLPlan>& VLPlans() const { return *m_pVLPlans; }
    // The owning tactic's mode; offensive for a set without a tactic.
    int GetTacticMode() const;
    // The absolute difference of the two directions' headings on the ground, in [0, pi].
    static float GetHeadingDifference(const VECTOR& vFirst, const VECTOR& vSecond);

private:
    template <class TSereg> TSereg* Adopt(TSereg* pSereg, const char* pszCreated);

    CLevel0AI* m_pAI;                 // not owned
    CBATPatternSet* m_pSet;           // not owned
    AArray<CAISeregBase*>* m_pSeregs; // the tactic's
    AArray<SVLPlan>* m_pVLPlans;      // the tactic's
};
