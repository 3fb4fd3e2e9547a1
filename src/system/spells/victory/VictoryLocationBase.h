#pragma once
// CVictoryLocationBase: a capturable place of the battle map, a centre with a radius built from
// one record of the battle net's active victory-location set. A side that stands alone in the
// radius long enough takes it; its holder then earns victory points at a fixed period. Forms
// and units in range also feel the kind's effect, through the location event hook or the
// per-refresh work on the forms in range (the 26 kinds, VictoryLocationKinds.h).
//
// Capture times and awards run on game time. The save keeps them relative to the clock, so a
// battle loaded against another clock keeps its elapsed times; the players are kept by index
// and linked again once the whole battle is loaded.

#include "platform/mfc/String.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

class CForm;
class CPlayer;
class CSLBuffer;
class CUnit;

class CVictoryLocationBase
{
public:
    // Kind codes 0 to KIND_COUNT - 1 have a class.
    static constexpr int KIND_COUNT = 26;
    // Every kind's capture and effect radius.
    static constexpr float KIND_RADIUS = 1000.0f;
    // Sounds the local player hears when it gains or loses a location.
    static constexpr long SOUND_LOCATION_GAINED = 50;
    static constexpr long SOUND_LOCATION_LOST = 51;

    // Copies centre, importance and guard data from the net's record at that index, when the
    // net and the record exist; everything else starts empty.
    explicit CVictoryLocationBase(int nNetIndex);
    virtual ~CVictoryLocationBase() = default;

    CVictoryLocationBase(const CVictoryLocationBase&) = delete;
    CVictoryLocationBase& operator=(const CVictoryLocationBase&) = delete;

    // Virtual operations, in the order every kind shares
    // May change the value behind pOut for a form or unit of that player standing at the position.
    virtual void OnLocationEvent(CPlayer* pPlayer, const VECTOR& vPosition, int nCode, int nValue1, int nValue2,
                                 void* pOut, void* pOut2);
    // The kind's effect on the forms in range, at the end of every refresh.
    virtual void ApplyToFormsInRange();
    // The kind's own fields, after the base record.
    virtual void SerializeExtra(CSLBuffer& buffer);

    // Accessors
    int GetKind() const { return m_nKind; }
    CString GetName() const { return m_sName; }
    int GetNetIndex() const { return m_nNetIndex; }
    void GetPosition(VECTOR& vPosition) const { vPosition = m_vPosition; }
    float GetRadius() const { return m_flRadius; }
    float GetRadiusSquared() const { return m_flRadiusSquared; }
    int GetVictoryPoints() const { return m_nVictoryPoints; }
    int GetImportance() const { return m_nImportance; }
    bool HasGuardPoint() const { return m_bHasGuardPoint; }
    const VECTOR& GetGuardPoint() const { return m_vGuardPoint; }
    const AArray<VECTOR>& GetGuardPoints() const { return m_aGuardPoints; }
    int GetGuardPointCount() const { return m_aGuardPoints.GetCount(); }
    int GetDistanceClassA() const { return m_nDistanceClassA; }
    int GetDistanceClassB() const { return m_nDistanceClassB; }
    CPlayer* GetOwner() const { return m_pOwner; }
    CPlayer* GetCapturingPlayer() const { return m_pCapturingPlayer; }

    // Capture and scoring
    // One capture and award step; the core calls it once a second of game time.
    void Refresh();
    // What one award is worth now: the points after the owner's, the core's, the net's and the
    // owner's forms' spells; 0 without an owner.
    float GetEffectiveVictoryPoints();
    // Living, not routed forms of every player whose centre lies in the radius (ground plane),
    // in player order and then form order.
    AArray<CForm*> GetFormsInRange() const;
    // Share of the base capture time since the running capture began (no factors applied).
    float GetCaptureProgress() const;
    // True when the point lies in the radius in the ground plane.
    bool IsInRange(const VECTOR& vPoint) const;
    void AddVictoryPoints(int nAmount) { m_nVictoryPoints += nAmount; }
    // Distance classes 5 (near) to 1 (far) of a point, measured against the net's extent.
    void ComputeDistanceClassA(const VECTOR& vPoint) { m_nDistanceClassA = ComputeDistanceClass(vPoint); }
    void ComputeDistanceClassB(const VECTOR& vPoint) { m_nDistanceClassB = ComputeDistanceClass(vPoint); }

    // Persistence: the times relative to the clock, the classes and the players by index.
    void Serialize(CSLBuffer& buffer);
    int GetPendingCapturingIndex() const { return m_nPendingCapturingIndex; }
    int GetPendingOwnerIndex() const { return m_nPendingOwnerIndex; }
    void SetCapturingPlayer(CPlayer* pPlayer) { m_pCapturingPlayer = pPlayer; }
    void SetOwner(CPlayer* pPlayer) { m_pOwner = pPlayer; }

protected:
    // Sets what every kind's constructor sets: radius, points, name text and kind code.
    void SetUpKind(int nKind, int nVictoryPoints, unsigned int nNameText);
    void CompleteCapture(unsigned int nNow);
    void MakeAwards(unsigned int nNow);
    int ComputeDistanceClass(const VECTOR& vPoint) const;

    int m_nPendingCapturingIndex = -1;
    int m_nPendingOwnerIndex = -1;
    int m_nKind = 0;
    CString m_sName;
    int m_nNetIndex = 0;
    VECTOR m_vPosition;
    float m_flRadius = 0.0f;
    float m_flRadiusSquared = 0.0f;
    int m_nVictoryPoints = 0;
    int m_nImportance = 0;
    bool m_bHasGuardPoint = false;
    VECTOR m_vGuardPoint;
    AArray<VECTOR> m_aGuardPoints;
    int m_nDistanceClassA = 0;
    int m_nDistanceClassB = 0;
    CPlayer* m_pOwner = nullptr;           // not owned
    CPlayer* m_pCapturingPlayer = nullptr; // not owned
    unsigned int m_nCaptureStart = 0;      // game ms
    unsigned int m_nLastAward = 0;         // game ms
};

// The core's list of locations, which owns them.
using CVictoryLocationList = AArray<CVictoryLocationBase*>;

// A new location of the kind for that net record, appended to the list; null (and nothing
// appended) for a kind code outside 0 to 25.
CVictoryLocationBase* CreateVictoryLocation(CVictoryLocationList& list, int nKind, int nNetIndex);
void DeleteVictoryLocations(CVictoryLocationList& list);
void RefreshVictoryLocations(CVictoryLocationList& list);
// Count, then kind code, net index and record of each location. Loading replaces the list; a
// kind code without a class fails the load and leaves the list empty.
void SerializeVictoryLocations(CVictoryLocationList& list, CSLBuffer& buffer);
// Hands a location event to every location of the list whose radius covers the position, in
// list order; each sees the value as the one before left it.
void RaiseLocationEvent(CVictoryLocationList& list, CPlayer* pPlayer, const VECTOR& vPosition, int nCode,
                        int nValue1, int nValue2, void* pOut, void* pOut2);

// The game clock's time in milliseconds; 0 without a core or a clock.
unsigned int VictoryLocationClock();
