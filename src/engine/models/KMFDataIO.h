#pragma once
// CKMFDataIO: one model file read whole into memory objects that the caller then takes over one
// by one, or written from objects placed in its fields: the header line, the hierarchy mesh
// record, the animations with their types, the effect templates, the physics description and
// keyed text lists. A reader never throws: a file cut inside its header or mesh record gives an
// empty reader, and after the mesh record a failure keeps what was complete, marks the model
// partial and logs its path and offset. A writer owns nothing it writes.

#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/forces/units/RenderUnit.h"
#include "system/foundation/files/CryptedFile.h"

#include <map>
#include <vector>

class CEffectBase;
class CHierarchyAnimation;
class CHierarchyMesh;
class CPhysicsObjectBase;

class CKMFDataIO : public CDeviceRestorable
{
public:
    CKMFDataIO(const CString& sPath, bool bRead, bool bEncrypt = false, bool bCompress = false);
    CKMFDataIO(const CKMFDataIO&) = delete;
    CKMFDataIO& operator=(const CKMFDataIO&) = delete;
    ~CKMFDataIO() override;

    // Reads or writes the whole file once; false when that was done before or the file did not
    // open, and for a writer whose file could not be stored whole.
    bool Serialize();

    void DetachHierarchyMesh(CHierarchyMesh** ppMesh);
    void DetachPhysicsObject(CPhysicsObjectBase** ppPhysics);
    // The first effect, null when there is none.
    void DetachEffect(CEffectBase** ppEffect);
    // The first animation and its type; null and ANIM_TYPE_COUNT when there is none.
    void DetachAnimation(ANIMTYPE* pType, CHierarchyAnimation** ppAnimation);
    // The list under the key; empty when there is none.
    void GetTextList(int nKey, std::vector<CString>& aList) const;

    // Something after the mesh record could not be read.
    bool IsPartial() const { return m_bPartial; }
    const CString& GetFileName() const { return m_sFileName; }
    const CString& GetDirectory() const { return m_sDirectory; }

    // The objects of the file; a writer's are placed here before it writes.
    CHierarchyMesh* m_pMesh = nullptr;
    std::vector<CHierarchyAnimation*> m_aAnimations;
    std::vector<ANIMTYPE> m_aAnimTypes;
    std::vector<CEffectBase*> m_aEffects;
    CPhysicsObjectBase* m_pPhysics = nullptr;
    std::map<int, std::vector<CString>> m_mapTextLists;

private:
    bool Read();
    bool Write();
    void ReadAfterMesh(BYTE nVersion);
    void ReadAnimations(BYTE nVersion);
    void ReadEffects(BYTE nVersion);
    void ReadPhysics(BYTE nVersion);
    void ReadTextLists();
    void FreeAll();

    bool m_bWriting;
    bool m_bDone = true;
    bool m_bPartial = false;
    CCryptedFile m_File;
    CString m_sFileName;
    CString m_sDirectory;
};
