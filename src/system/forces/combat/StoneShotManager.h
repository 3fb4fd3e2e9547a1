#pragma once
// CStoneShotManager: the catapult stones in flight. A catapult form fires one stone per crew
// unit; the stone flies on game time inside the game step and, where it comes down, wounds the
// soldiers it falls among or wears down the map object it was aimed at. The flight decides who
// is hurt, so it is simulation; the scene only draws it. One manager per process.
//
// Stones name their shooter and target by index records and names, never by pointer, so that a
// battle that ends with stones in the air leaves nothing dangling.

#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <memory>
#include <vector>

class CFormEnemy;
class CPhysicsObjectBase;
class CUnit;

class CStoneShotManager
{
public:
    // Radius around the landing point within which a stone wounds soldiers.
    static constexpr float IMPACT_RADIUS = 60.0f;
    // The physics description of a stone that lands (the stone and its pieces), with the
    // description's version as its first byte.
    static constexpr const char* IMPACT_FILE = "Models\\Catapult_golyo\\StoneImpact.phd";
    // The speed along the impact vector.
    static constexpr float IMPACT_SPEED = 1000.0f;

    CStoneShotManager();
    ~CStoneShotManager();
    CStoneShotManager(const CStoneShotManager&) = delete;
    CStoneShotManager& operator=(const CStoneShotManager&) = delete;

    struct SStoneShotDesc
    {
        SUnitFormPlayerIndex shooter;
        SFormPlayerIndex targetForm; // -1 for a map object
        CString sTargetObject;
        VECTOR vTargetPosition; // the object's position; zero for a form
        VECTOR vOffset;         // the miss offset
        VECTOR vStart;
        int nDamage = 0;
        DWORD nElapsed = 0;
        DWORD nDuration = 5000;
    };

    // Launches a stone of the shooter at the record's form or object, missing by a random
    // offset of length a x b / 100 (drawn on the simulation channel); false, logged, without a
    // shooter or target.
    bool Fire(CUnit* pShooter, CFormEnemy* pTarget, int nSpreadA, float fSpreadB, bool bUnused);
    // Flies the stones by the frame time (ms) and lands those whose flight is over.
    void Update(DWORD nFrameMs);
    // Drops every stone in flight and every shatter asked for.
    void Clear()
    {
        m_aStones.RemoveAll();
        m_aShatters.clear();
    }
    // The stones in flight with the battle save, between two markers. A load replaces the
    // list only when the whole record was read; a failure throws "StoneShotManager::<line>".
    void Serialize(CSLBuffer& buffer);
    const AArray<SStoneShotDesc>& GetStones() const { return m_aStones; }

    // A copy of the impact description at the point in the physics' dynamic store, its bodies
    // flying along the impact vector; nothing without physics or a description.
    void SpawnImpact(const VECTOR& vPoint, const VECTOR& vImpact);
    // Read from IMPACT_FILE on first use; none when it cannot be read (logged once).
    const CPhysicsObjectBase* GetImpactDescription();

    // A collapsing building's placement at the matrix is to break into rubble over the time.
    // The rubble is the scene's, which draws nothing yet: the requests are kept, oldest first.
    struct SShatterRequest
    {
        D3DXMATRIX mWorld;
        DWORD nMs = 0;
    };
    void ShatterAt(const D3DXMATRIX& mWorld, DWORD nMs) { m_aShatters.push_back({mWorld, nMs}); }
    const std::vector<SShatterRequest>& GetShatterRequests() const { return m_aShatters; }

private:
    void Land(const SStoneShotDesc& stone, DWORD nFrameMs);

    AArray<SStoneShotDesc> m_aStones;
    std::unique_ptr<CPhysicsObjectBase> m_pImpact;
    bool m_bImpactRead = false;
    std::vector<SShatterRequest> m_aShatters;
};

// The debug key's stone: from the eye along the viewing direction x the impact speed. It acts
// only in a single-player battle that is neither recorded nor replayed, since a key of one
// machine must not change a battle that a peer or a recording reproduces; elsewhere it logs.
void FireStoneFromCamera(const VECTOR& vEye, const VECTOR& vViewDirection);

CStoneShotManager* GetStoneShotManager();

// The flights of one game step: every form's arrows, then the stones.
void StepMissileFlights(DWORD nFrameMs);
