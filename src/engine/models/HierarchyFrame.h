#pragma once
// CHierarchyFrame: one node of a model. In a hierarchy mesh the frames form a tree (first
// child, next sibling) and carry a local and a combined transform, the chain of meshes hung on
// them and the body part they stand for; in a hierarchy animation they form a flat list of key
// tracks, each driving the mesh frame it names. EBodyPart numbers the bones and attachment
// points that equipment, effects and updaters address; gsBoneNames holds their names, and a
// frame derives its body part from its name.

#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <memory>
#include <vector>

class CCryptedFile;
class CHierarchyMesh;
class CMesh;

enum EBodyPart : int
{
    BODYPART_HEAD = 0,
    BODYPART_RIGHT_HAND = 3,
    BODYPART_LEFT_HAND = 4,
    BODYPART_RIGHT_SHOULDER = 5,
    BODYPART_LEFT_SHOULDER = 6,
    BODYPART_RIGHT_FOREARM = 9,
    BODYPART_LEFT_FOREARM = 10,
    BODYPART_SPINE = 11,
    BODYPART_HIPS = 15,
    BODYPART_UNKNOWN = 67,
    BODYPART_LAST = 68,
};

// Indexed by EBodyPart, 0 to 68.
extern const CString gsBoneNames[BODYPART_LAST + 1];

struct SHierarchyKey
{
    DWORD m_dwTime = 0;
    D3DXMATRIX m_mMatrix;
};

class CHierarchyFrame : public CDeviceRestorable
{
public:
    // Import track counts above this read nothing.
    static constexpr int MAX_IMPORT_ENTRIES = 100000;

    explicit CHierarchyFrame(CHierarchyMesh* pOwner = nullptr);
    // A frame of that name, without an owner.
    explicit CHierarchyFrame(const CString& sName);
    // Shares the tree links; copies the keys and the mesh chain (see the hierarchy mesh's copy).
    CHierarchyFrame(const CHierarchyFrame& other);
    CHierarchyFrame& operator=(const CHierarchyFrame&) = delete;
    ~CHierarchyFrame() override;

    // The frame record; false, logged, with the frame's keys and meshes dropped when the record
    // does not fit its data. A frame without owner refuses a record that carries meshes.
    bool Open(CCryptedFile* pFile, const CString& sPath, BYTE nVersion);
    void Save(CCryptedFile* pFile, const CString& sPath, BYTE nVersion);
    // One frame of the character-project import; false, logged, when it does not fit its data.
    bool OpenTLCP(CCryptedFile* pFile, const CString& sPath);

    void SetKeyTime(DWORD dwTime);
    void UpdateLastKeyTime();
    void DetermineBodyPart();

    void SetName(const CString& sName);
    void SetAnimationFrameName(const CString& sName);
    void UpdateNameHashes();
    const CString& GetName() const { return m_sName; }
    const CString& GetAnimationFrameName() const { return m_sAnimationFrameName; }
    DWORD GetNameHash() const { return m_dwNameHash; }
    DWORD GetAnimationFrameNameHash() const { return m_dwAnimationFrameNameHash; }

    // Depth first by name hash: the frame, its child subtree, then its later siblings.
    CHierarchyFrame* FindFrame(const CString& sName);
    const CHierarchyFrame* FindFrame(const CString& sName) const;
    CHierarchyFrame* FindFrameByHash(DWORD dwHash);
    // The frame and the rest of its track list, by the animation frame name's hash.
    CHierarchyFrame* FindTrackByHash(DWORD dwHash);
    // Takes the mesh out of the first chain of the subtree that holds it; nothing is deleted
    // and the caller owns the mesh afterwards. The meshes behind it stay in their chain.
    static bool UnlinkMesh(CHierarchyFrame* pFrame, CMesh* pMesh);
    static void BuildKeyMatrix(const D3DXVECTOR3& vTranslation, const D3DXVECTOR3& vScale,
                               const D3DXQUATERNION& qRotation, D3DXMATRIX* pOut);

    // Tree and track links; the frame owns what it is given.
    CHierarchyFrame* AddChild(std::unique_ptr<CHierarchyFrame> pChild);
    CHierarchyFrame* AddTrack(std::unique_ptr<CHierarchyFrame> pTrack);
    CHierarchyFrame* GetFirstChild() const { return m_pFirstChild.get(); }
    CHierarchyFrame* GetNextSibling() const { return m_pNextSibling.get(); }
    CHierarchyFrame* GetNextTrack() const { return m_pNextTrack.get(); }
    // Hands the child links over (the hierarchy mesh's tree copy replaces them).
    std::unique_ptr<CHierarchyFrame> ReleaseFirstChild() { return std::move(m_pFirstChild); }
    std::unique_ptr<CHierarchyFrame> ReleaseNextSibling() { return std::move(m_pNextSibling); }

    // The mesh chain; AddMesh takes ownership and points the mesh at this frame.
    void AddMesh(std::unique_ptr<CMesh> pMesh);
    int GetMeshCount() const { return static_cast<int>(m_aMeshes.size()); }
    CMesh* GetMesh(int i) const;
    CMesh* GetFirstMesh() const { return GetMesh(0); }

    // Keys; AddKey appends in time order and does not step the track.
    void AddKey(DWORD dwTime, const D3DXMATRIX& m);
    void SetKeys(std::vector<SHierarchyKey> aKeys);
    int GetKeyCount() const { return static_cast<int>(m_aKeys.size()); }
    const SHierarchyKey& GetKey(int i) const { return m_aKeys[static_cast<size_t>(i)]; }
    const D3DXMATRIX* GetCurrentKey() const { return m_pCurrentKey; }
    int GetCurrentKeyIndex() const;
    DWORD GetLastKeyTime() const { return m_dwLastKeyTime; }

    CHierarchyMesh* GetOwner() const { return m_pOwner; }
    void SetOwner(CHierarchyMesh* pOwner) { m_pOwner = pOwner; }
    int GetFrameIndex() const { return m_iFrameIndex; }
    void SetFrameIndex(int i) { m_iFrameIndex = i; }
    EBodyPart GetBodyPart() const { return m_eBodyPart; }
    void SetBodyPart(EBodyPart e) { m_eBodyPart = e; }
    bool GetUpdateTransform() const { return m_bUpdateTransform; }
    void SetUpdateTransform(bool b) { m_bUpdateTransform = b; }

    const D3DXMATRIX& GetCombined() const { return m_mCombined; }
    void SetCombined(const D3DXMATRIX& m) { m_mCombined = m; }
    // m_mLocal = m_mTransform1 × m_mTransform3 × m_mTransform2.
    void ComposeLocal();

    D3DXMATRIX m_mTransform1;
    D3DXMATRIX m_mTransform2;
    D3DXMATRIX m_mTransform3;
    D3DXMATRIX m_mTransform4;
    D3DXMATRIX m_mCombined;
    D3DXMATRIX m_mLocal;

private:
    void ReadRecord(CCryptedFile& file, const CString& sPath, BYTE nVersion);
    void ReadImport(CCryptedFile& file, const CString& sPath);
    void ReadMeshChain(CCryptedFile& file, const CString& sPath, BYTE nVersion);
    void ReadImportMeshes(CCryptedFile& file, const CString& sPath);
    void ClearContent();
    void AfterLoad();

    CString m_sName{"Unnamed Frame"};
    CString m_sAnimationFrameName{"Unnamed Animation Frame"};
    CHierarchyMesh* m_pOwner = nullptr;
    int m_iFrameIndex = -1;
    DWORD m_dwNameHash = 0;
    DWORD m_dwAnimationFrameNameHash = 0;
    std::vector<std::unique_ptr<CMesh>> m_aMeshes;
    const D3DXMATRIX* m_pCurrentKey = nullptr;
    std::vector<SHierarchyKey> m_aKeys;
    std::unique_ptr<CHierarchyFrame> m_pNextTrack;
    std::unique_ptr<CHierarchyFrame> m_pNextSibling;
    std::unique_ptr<CHierarchyFrame> m_pFirstChild;
    DWORD m_dwLastKeyTime = 0;
    EBodyPart m_eBodyPart = BODYPART_UNKNOWN;
    bool m_bUpdateTransform = true;
};
