#pragma once
// C_RenderUnit: a soldier's render unit with its picture. The animation machine it derives from
// decides the battle and runs exactly as it does without a scene; this class adds what is drawn:
// the master unit's updater posed at the soldier's place, the body the model's physics
// description gives, the clip sphere, the bone-following effects, the material variant and the
// equipment choice, and per frame the visibility, the level of detail, the billboard switch, the
// fade and the submission to the draw passes. None of it is allocated before a master unit is
// attached, and nothing the battle reads comes from it.

#include "engine/models/HierarchyFrame.h"
#include "platform/d3d9/Math.h"
#include "system/forces/units/RenderUnitMachine.h"

#include <memory>
#include <vector>

class CClipSphere;
class CEffectInstanceDynamicBone;
class CHierarchyAnimation;
class CHierarchyAnimationHolder;
class CHierarchyMeshUpdater;
class CMasterUnitBase;
class CPhysicsObjectBase;
class CRenderUnitBody;
struct SUnitContentData;
struct SUnitFrameData;

// The previous frame's soldiers: [0] to [2] drawn at levels 0 to 2, [3] as billboards.
extern unsigned int gRenderUnitLODCounters[4];
// What the counters take off the three level distances in the frame after they were counted.
extern float gfRenderUnitLODOffsets[3];

class C_RenderUnit : public CRenderUnitMachine
{
public:
    static constexpr int EQUIPMENT_ROWS = ANIM_TYPE_COUNT;
    static constexpr int EQUIPMENT_PARTS = BODYPART_LAST;
    static constexpr float CLOSE_SHADOW_DISTANCE = 500.0f;
    static constexpr float SHADOW_CUT_OFF = 12.0f;
    static constexpr float FORCED_VISIBLE_DISTANCE = 20.0f;
    static constexpr float DEAD_BODY_FACTOR = 0.4f;
    static constexpr float DEGRADED_FACTOR = 0.5f;
    static constexpr float IMPULSE_MULTIPLIER = 10.0f;
    static constexpr int HIPS_FRAME = 15;
    static constexpr int HORSE_HIPS_FRAME = 37;

    // The machine is made from the same arguments; the picture takes the height scale into z.
    C_RenderUnit(CUnit* pOwner, unsigned int nFlags, float fHeightScale, const VECTOR* pMinScale,
                 const VECTOR* pMaxScale);
    ~C_RenderUnit() override;
    C_RenderUnit(const C_RenderUnit&) = delete;
    C_RenderUnit& operator=(const C_RenderUnit&) = delete;

    // ---- The machine's seam, with the picture following ----
    void SetPosition(const VECTOR& p, bool bHeightFromNet, bool bRaw, bool bForce) override;
    // Final, so that without a picture these two may be made in place.
    bool SetDirection(const VECTOR& vDirection) final;
    // Without a picture the machine's; with one, the three calls, so that the picture follows.
    bool PlaceAndFace(const VECTOR& p, const VECTOR& vHeading, const VECTOR& vFacing) final;
    void SetPlacement(const VECTOR& vAngles, const VECTOR& vPosition) override;
    void Update(DWORD dwFrameMs, bool bAnimationPass) override;
    void ApplyImpulse(const VECTOR& vDirection, float fStrength) override;
    bool IsVisible() const override { return IsPictureVisible(); }

    // ---- The model ----
    // Once; null or a second master unit changes nothing.
    void SetMasterUnit(CMasterUnitBase* pMaster);
    CMasterUnitBase* GetMasterUnit() const { return m_pMasterUnit; }
    // Stores the range and draws the variant on the visual channel; returns it.
    unsigned int SetMaterialRange(unsigned int nFirst, unsigned int nCount);
    void GetMaterialRange(unsigned int* pFirst, unsigned int* pCount) const;
    void SetMaterialIndex(unsigned int nIndex) { m_nMaterialVariant = nIndex; }
    unsigned int GetMaterialIndex() const { return m_nMaterialVariant; }
    unsigned int GetFlags() const { return m_nFlags; }
    // The machine's size, or the one a movie placement gave the picture.
    D3DXVECTOR3 GetScale() const;
    // -1 without a piece (or without a model).
    int GetEquipmentChoice(EBodyPart ePart) const;
    int GetEquipmentChoiceFor(ANIMTYPE eType, EBodyPart ePart) const;
    void SetEquipmentChoices(const int* piChoices);
    bool HasPicture() const { return m_pPicture != nullptr; }

    // ---- Placement of the picture; each needs a master unit ----
    void PlacePicture(const D3DXVECTOR3& vPosition, bool bHeightFromNet, bool bRaw, bool bForce);
    bool SetPictureAngles(const D3DXVECTOR3& vAngles);
    void SetPicturePlacement(const D3DXVECTOR3& vAngles, const D3DXVECTOR3& vPosition);
    void SetPlacementScaled(const D3DXVECTOR3& vScale, const D3DXVECTOR3& vAngles, const D3DXVECTOR3& vPosition);
    // A movie's soldier: the recorded size, material variant and placement, and the recorded
    // equipment for the current type once the model is there (at once when it is).
    void KeepMovieRecords(const SUnitContentData& content, const SUnitFrameData& frame);
    // The logical position (centre height), the model origin and the angles; zero without a model.
    D3DXVECTOR3 GetPicturePosition() const;
    D3DXVECTOR3 GetRenderPosition() const;
    D3DXVECTOR3 GetAngles() const;
    float GetRadius() const;
    const D3DXMATRIX* GetWorldMatrix() const;
    const D3DXMATRIX* GetPositionWorldMatrix() const;
    const CClipSphere* GetClipSphere() const;
    D3DXVECTOR3 ProjectToScreen();

    // ---- The frame's picture ----
    void UpdateVisibility() override;
    void SubmitForRender();
    void AddCloseShadowBound();
    bool ApplyPictureImpulse(const D3DXVECTOR3& vDirection, float fStrength);
    void PoseForRagdoll() override;
    bool IsPictureVisible() const;
    bool IsDrawnAsModel() const { return IsPictureVisible() && !IsBillboarded(); }
    bool IsBillboarded() const;
    float GetDistance() const;
    int GetLOD() const;
    float GetFade() const;
    void SetStencilMark(bool bOn);
    int* GetBoneEffectLock() { return &m_nBoneEffectLock; }
    void SetDrawnFlag(BYTE* pFlag) { m_pDrawnFlag = pFlag; }
    void SetAlwaysUpdate(bool bOn) override { m_bAlwaysUpdate = bOn; }
    // 0 until the movement pass has seen the owner dead, then -1.
    float GetBodyMark() const { return m_fBodyMark; }
    const float* GetColour() const;
    CHierarchyMeshUpdater* GetUpdater() const;
    CPhysicsObjectBase* GetPhysicsInstance() const;
    int GetEffectInstanceCount() const;
    // The current type's animation in the model, null without one.
    CHierarchyAnimation* GetCurrentModelAnimation() const;

    // The level for a distance between the near limit a and the far limit b, by the degraded
    // mode, the owner's death and the pass kind.
    static int ChooseLevel(float fDistance, float a, float b, bool bDead, bool bDegraded, int nPassKind);
    // The three level distances with the offsets the counters gave.
    static void GetEffectiveDistances(float* pE0, float* pE1, float* pE2);
    // The offsets from the counters as they stand, once a frame before the counters are zeroed.
    static void UpdateLODOffsets();
    static void ResetLODCounters();
    static unsigned int GetLODCounter(int k);
    // The billboard sheet of an animation type, and its picture's time and length.
    static int GetBillboardKind(ANIMTYPE eType);
    static void GetBillboardTime(ANIMTYPE eType, unsigned int t, unsigned int nLength, unsigned int* pTime,
                                 unsigned int* pLength);
    // The maker the scene registers: every soldier's render unit is one of these.
    static IRenderUnit* Make(CUnit* pOwner, unsigned int nFlags, float fHeightScale, const VECTOR* pMinScale,
                             const VECTOR* pMaxScale);

private:
    struct SPicture;
    struct SMovieRecords;
    friend class CRenderUnitBody;

    void MakeEffectInstances();
    void MakePhysicsInstance();
    void ChooseEquipment();
    void RefreshScaleMatrix();
    void RebuildRotation(const D3DXVECTOR3& vAngles);
    void RebuildTransforms();
    void SetClipSphere();
    void PlaceUnchecked(const D3DXVECTOR3& vPosition, bool bHeightFromNet, bool bRaw);
    static D3DXVECTOR3 AnglesOfDirection(const VECTOR& vDirection);
    void FollowRagdollHips();
    void MarkDeadBody();
    void UpdateRagdollBounds();
    void FollowWithPhysics();
    void CountLevel() const;
    void ChoosePicture();
    void PoseUpdater();
    bool SkipsShadowPass() const;
    bool IsOutOfLightReach() const;
    bool DrawsFullModel(bool bShadow) const;
    void SubmitModel(bool bShadow);
    void SubmitBillboard();
    bool IsOwnerDead() const;
    void ReleasePhysicsInstance();
    // Out of line, so that the animation pass of every frame saves no registers for it.
    [[gnu::noinline]] void RunPictureMovementPass();
    // The three calls, out of line, so that a moved soldier without a picture saves no
    // registers for them.
    [[gnu::noinline]] bool PlaceAndFacePicture(const VECTOR& p, const VECTOR& vHeading, const VECTOR& vFacing);
    void ApplyMovieRecords();

    unsigned int m_nFlags;
    bool m_bOwnScale = false; // a movie placement's scale stands for the machine's
    D3DXVECTOR3 m_vOwnScale{1.0f, 1.0f, 1.0f};
    CMasterUnitBase* m_pMasterUnit = nullptr; // not owned
    std::unique_ptr<SPicture> m_pPicture;
    std::unique_ptr<SMovieRecords> m_pMovieRecords; // a movie's soldiers only
    unsigned int m_nMaterialFirst = 0;
    unsigned int m_nMaterialCount = 0;
    unsigned int m_nMaterialVariant = 0;
    int m_nBoneEffectLock = 0;
    BYTE* m_pDrawnFlag = nullptr; // not owned
    bool m_bAlwaysUpdate = false;
    float m_fBodyMark = 0.0f;
};
