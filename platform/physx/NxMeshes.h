#pragma once
// The SDK's shared geometry: convex meshes (a hull's vertices), cloth meshes (points and 32-bit
// triangles), continuous-collision skeletons and heightfields (16-bit samples, row by row).
// Each counts the shapes and cloths that use it; the SDK releases one only when none does.

#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxFoundation.h"

#include <vector>

class NxStream;

class NxConvexMesh
{
public:
    // The cooked form: a vertex count and the hull's vertices. False for a malformed one.
    bool load(const NxStream& stream);
    NxU32 getCount(NxU32 nSubmesh, NxInternalArray array) const;
    const void* getBase(NxU32 nSubmesh, NxInternalArray array) const;
    NxU32 getStride(NxU32 nSubmesh, NxInternalArray array) const;
    bool saveToDesc(NxConvexMeshDesc& desc) const;
    NxU32 getReferenceCount() const { return m_nReferences; }
    const std::vector<NxVec3>& getVertices() const { return m_aVertices; }
    // The hull's volume (by a fan of tetrahedra about the centroid).
    NxReal getVolume() const { return m_fVolume; }

    void addReference() { ++m_nReferences; }
    void removeReference() { --m_nReferences; }

private:
    std::vector<NxVec3> m_aVertices;
    std::vector<NxU32> m_aTriangles;
    NxReal m_fVolume = 0.0f;
    NxU32 m_nReferences = 0;
};

class NxClothMesh
{
public:
    bool load(const NxStream& stream);
    // Points and 32-bit triangles; they stay the mesh's.
    bool saveToDesc(NxClothMeshDesc& desc) const;
    NxU32 getReferenceCount() const { return m_nReferences; }
    const std::vector<NxVec3>& getPoints() const { return m_aPoints; }
    const std::vector<NxU32>& getTriangles() const { return m_aTriangles; }

    void addReference() { ++m_nReferences; }
    void removeReference() { --m_nReferences; }

private:
    std::vector<NxVec3> m_aPoints;
    std::vector<NxU32> m_aTriangles;
    NxU32 m_nReferences = 0;
};

// The points of a small inner mesh a fast shape is swept with.
class NxCCDSkeleton
{
public:
    explicit NxCCDSkeleton(const NxSimpleTriangleMesh& mesh);
    // Half the skeleton's smallest extent: the swept sphere that stays inside it.
    NxReal getInnerRadius() const { return m_fInnerRadius; }
    NxU32 getReferenceCount() const { return m_nReferences; }
    void addReference() { ++m_nReferences; }
    void removeReference() { --m_nReferences; }

private:
    NxReal m_fInnerRadius = 0.0f;
    NxU32 m_nReferences = 0;
};

class NxHeightField
{
public:
    explicit NxHeightField(const NxHeightFieldDesc& desc);
    NxU32 getNbRows() const { return m_nRows; }
    NxU32 getNbColumns() const { return m_nColumns; }
    NxI16 getHeight(NxU32 nRow, NxU32 nColumn) const { return m_aHeights[nRow * m_nColumns + nColumn]; }
    // Heights column-major (index column x rows + row), the order the collision shape reads.
    const std::vector<NxI16>& getColumnMajorHeights() const { return m_aColumnMajor; }
    NxI16 getMinHeight() const { return m_nMin; }
    NxI16 getMaxHeight() const { return m_nMax; }
    NxU32 getReferenceCount() const { return m_nReferences; }
    void addReference() { ++m_nReferences; }
    void removeReference() { --m_nReferences; }

private:
    NxU32 m_nRows;
    NxU32 m_nColumns;
    std::vector<NxI16> m_aHeights;
    std::vector<NxI16> m_aColumnMajor;
    NxI16 m_nMin = 0;
    NxI16 m_nMax = 0;
    NxU32 m_nReferences = 0;
};
