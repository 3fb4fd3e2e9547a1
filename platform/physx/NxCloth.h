#pragma once
// A cloth: a soft body made from its cloth mesh's triangles, placed in world space by its
// descriptor's pose, always under gravity. Its contacts push the cloth alone: no rigid body is
// moved by it. An attached cloth keeps the vertices that lay inside the shape where the shape
// carries them. After each simulate the runtime writes its vertices (world positions) and
// normals into the mesh data given. A soft body cannot tear, so the tearable flag does nothing.

#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxEnums.h"
#include "platform/physx/NxFoundation.h"

#include <memory>
#include <vector>

class btSoftBody;
struct btSoftBodyWorldInfo;
class NxScene;
class NxShape;

class NxCloth
{
public:
    NxCloth(NxScene& scene, const NxClothDesc& desc, btSoftBodyWorldInfo& worldInfo);
    ~NxCloth();
    NxCloth(const NxCloth&) = delete;
    NxCloth& operator=(const NxCloth&) = delete;

    NxClothMesh* getClothMesh() const { return m_pMesh; }
    NxMeshData getMeshData() const { return m_meshData; }
    void setMeshData(const NxMeshData& data) { m_meshData = data; }
    NxU32 getNumberOfParticles() const;
    NxVec3 getPosition(NxU32 nVertex) const;
    NxU32 getFlags() const { return m_nFlags; }
    NxReal getThickness() const { return m_fThickness; }
    // An acceleration (or force) on one vertex through the next simulate.
    void addForceAtVertex(const NxVec3& v, NxU32 nVertex, NxForceMode mode = NX_FORCE);
    // The vertices inside the shape follow it from now on.
    void attachToShape(const NxShape* pShape, NxU32 nAttachmentFlags);
    // Vertices stay where they are as long as the shape is there.
    void detachFromShape(const NxShape* pShape);
    bool isAttachedTo(const NxShape& shape) const;

    // The scene's side.
    btSoftBody& getSoftBody() const { return *m_pBody; }
    void prepareSubstep();
    void afterSubstep();
    // After a simulate: its forces are spent.
    void finishSimulate();
    void writeMeshData() const;

    void* userData = nullptr;

private:
    struct SAnchor
    {
        const NxShape* pShape;
        int nNode;
        NxVec3 vLocal; // in the shape's frame
    };

    void build(const NxClothDesc& desc, btSoftBodyWorldInfo& worldInfo);
    void placeAnchors();

    NxClothMesh* m_pMesh;
    NxMeshData m_meshData;
    NxU32 m_nFlags;
    NxReal m_fThickness;
    std::unique_ptr<btSoftBody> m_pBody;
    std::vector<SAnchor> m_aAnchors;
    std::vector<NxVec3> m_aForces; // per vertex, of the current simulate
    bool m_bForces = false;
};
