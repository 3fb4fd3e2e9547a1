#pragma once
// C_Arrow: the arrow volley of one shooting form. The form owns exactly one, made with the form
// as its owner, and stores it with its own record. The form decides every shot beforehand; the
// volley flies the arrows on game time inside the game step and, as each arrives, applies the
// shot's damage to its target unit. The flight is simulation, since it decides when a soldier
// dies; drawing the arrows is the presentation's and only reads the arrows.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CForm;
class CUnit;

// The shot record a shooting form hands to its volley, one per arrow.
struct SArrowShot
{
    CUnit* pShooter = nullptr;
    CUnit* pTarget = nullptr;
    VECTOR vTargetPoint;
    int nDamage = 0;
    bool bHasTarget = false;
    SUnitFormPlayerIndex shooterIndex;
    SUnitFormPlayerIndex targetIndex;
};

class C_Arrow : public ISerializable
{
public:
    // Saves from this version on carry the shot's target point, damage and target flag.
    static constexpr int VERSION_SHOT_FIELDS = 113;

    struct SArrowDesc
    {
        VECTOR vStart;
        VECTOR vTarget;
        VECTOR vDrawn;
        VECTOR vFlight;
        VECTOR vPreviousDrawn;
        VECTOR vRotation;
        UINT nState = 1;
        SArrowShot shot;
        float fReserved = 1.0f;
        float fLinger = -1.0f;
        bool bVisible = true;
        float fLaunchDelay = 0.0f;
    };

    explicit C_Arrow(CForm* pOwner) : m_pOwner(pOwner) {}

    void Serialize(CSLBuffer& buffer) override;

    // Starts one flight per shot whose shooter lives; ignored unless idle. Extra salvos repeat
    // every record, each salvo later by the spacing (ms).
    void Launch(const SArrowShot* pShots, int nCount, bool bBurning, bool bArc, int nExtraSalvos,
                float fSalvoSpacing);
    // Flies the arrows by the frame time (ms); nothing unless advance is set.
    void Update(float fFrameMs, bool bAdvance);
    // After a load: the units of the stored index records.
    void ResolveUnits();

    bool IsIdle() const { return m_bIdle; }
    // The arrows fly on an arc (a volley) rather than straight.
    bool IsArc() const { return m_bArc; }
    CForm* GetOwner() const { return m_pOwner; }
    AArray<SArrowDesc>& GetArrows() { return m_aArrows; }

private:
    void Arrive(SArrowDesc& arrow, int nIndex);
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);

    bool m_bInProgress = false;
    bool m_bIdle = true;
    bool m_bStarted = false;
    float m_fStartDelay = 0.0f;
    float m_fReserved = 0.0f;
    bool m_bFormNotified = false;
    CForm* m_pOwner = nullptr; // not owned
    AArray<SArrowDesc> m_aArrows;
    bool m_bEnemyVolley = false;
    bool m_bBurning = false;
    bool m_bArc = true;
};
