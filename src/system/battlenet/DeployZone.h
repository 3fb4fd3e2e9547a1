#pragma once
// CDeployZone: a set of net cells on which one side may place its forms before the battle, each
// with the room a form has there, plus marker cells at which small pile models stand on the
// ground during deployment. The net keeps three arrays of zones, one per side 0, 1 and 2.
//
// The marker models are presentation: the zone only builds their placement matrices and hands
// them to a model through the narrow interface below, which the scene implements.

#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/battlenet/MovementVertex.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

class C_Halo;
class CCryptedFile;

struct SDeployZonePoint
{
    int m_nCell = 0;
    int m_nFarCell = 0;   // bounds the point's room; negative for none
    float m_fRoom = 0.0f; // ground distance from the cell to the far cell

    bool operator==(const SDeployZonePoint& other) const
    {
        return m_nCell == other.m_nCell && m_nFarCell == other.m_nFarCell && m_fRoom == other.m_fRoom;
    }
};

// A marker model as the scene holds it: its lowest z, and one draw of every subset per matrix.
class IDeployMarkerModel
{
public:
    virtual ~IDeployMarkerModel() = default;
    virtual float GetBottom() const = 0;
    virtual void DrawInstances(const AArray<D3DXMATRIX>& aMatrices) = 0;
};

// Reads a marker model file; the scene registers it. Null answers leave the marker unloaded.
class IDeployMarkerModelLoader
{
public:
    virtual ~IDeployMarkerModelLoader() = default;
    virtual IDeployMarkerModel* LoadMarkerModel(const CString& sPath) = 0;
};

// The net through which zones turn cell indexes into cells: every zone constructor sets it to
// the scene's net.
extern C_Halo* gpDeployNet;
// Owned; null until CDeployZone::LoadMarkerModels.
extern IDeployMarkerModel* gaMarkerModels[3];
extern float gfMarkerSpacing;
extern float gfMarkerJitter;
extern float gfMarkerTilt;
extern const char* const gsPileModelFiles[3];
// Not owned; null when the scene has not registered one.
extern IDeployMarkerModelLoader* gpDeployMarkerModelLoader;

class CDeployZone : public CDeviceRestorable
{
public:
    explicit CDeployZone(int nSide = 0);
    CDeployZone(const CDeployZone& other);
    CDeployZone& operator=(const CDeployZone& other);
    ~CDeployZone() override = default;
    // The markers are drawn from models the scene holds; the zone has nothing to restore.
    void OnLostDevice() override {}
    void OnRestoreDevice() override {}

    // Identity
    int GetId() const { return m_nId; }
    void SetId(int nId) { m_nId = nId; }
    int GetSide() const { return m_nSide; }
    const CString& GetName() const { return m_sName; }
    void SetName(const CString& sName) { m_sName = sName; }

    // Points
    int GetPointCount() const { return m_aPoints.GetCount(); }
    // Null for an index outside the points or a cell outside gpDeployNet.
    MovementVertex* GetPointCell(int i) const;
    // 0 for an index outside the points.
    float GetPointRoom(int i) const;
    SDeployZonePoint& GetPoint(int i) { return m_aPoints[i]; }
    bool ContainsCell(int nCell) const;
    // The first point whose cell in the scene's net is this cell; -1 when none.
    int IndexOfCell(const MovementVertex* pCell) const;
    void AddCell(int nCell);
    void ComputeRooms();

    // Markers
    AArray<int>& GetMarkerCells() { return m_aMarkerCells; }
    const AArray<D3DXMATRIX>& GetMarkerMatrices() const { return m_aMarkerMatrices; }
    bool AreMarkersBuilt() const { return m_bMarkersBuilt; }
    VECTOR& GetVector(int i) { return m_avVectors[i & 1]; }
    bool BuildMarkers();
    void RenderMarkers(int nViewingSide);
    static void LoadMarkerModels(float fSpacing, float fJitter, float fTilt);
    static void ReleaseMarkerModels();

    // The zone record of the map file's net section. A record whose counts run past the data or
    // hold more far cells than points fails the read (logged); the stream's own end-of-data
    // exception passes through.
    void Write(CCryptedFile& file) const;
    bool Read(CCryptedFile& file, BYTE nVersion);

private:
    int m_nId = -1; // the victory-location set the zone belongs to
    AArray<SDeployZonePoint> m_aPoints;
    CString m_sName = "DeployZone";
    AArray<int> m_aMarkerCells;
    VECTOR m_avVectors[2];
    AArray<D3DXMATRIX> m_aMarkerMatrices;
    bool m_bMarkersBuilt = false;
    int m_nSide = 0;
};

// One deploy point: a point of a zone of a side, where the battle start puts a form that the
// set-up left without a position.
struct SDeployPoint
{
    int m_nSide = 3;
    CDeployZone* m_pZone = nullptr; // in the net's zone array of that side
    int m_nPoint = 0;

    bool operator==(const SDeployPoint& other) const
    {
        return m_nSide == other.m_nSide && m_pZone == other.m_pZone && m_nPoint == other.m_nPoint;
    }
};
