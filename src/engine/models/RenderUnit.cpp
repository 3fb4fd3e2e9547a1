/*
 * Joins the machine's soldier to a drawn model. Until SetMasterUnit attaches a model there is no
 * picture, and CRenderUnitMachine alone handles placement and facing. Afterwards SetPosition,
 * SetPlacement and SetDirection also update the picture: angles become a rotation matrix, the
 * position becomes a drawing origin and a reference point, and scale, rotation and translation are
 * multiplied into two world matrices, one of which carries the clip sphere. Movie records may come
 * before or after the model and are applied once both are there. Without a picture, the getters of
 * picture data answer null, zero or -1.
 */
#include "engine/models/RenderUnit.h"

#include "engine/effects/EffectBase.h"
#include "engine/effects/EffectInstanceDynamicBone.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshUpdater.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/models/MasterUnitEquipment.h"
#include "engine/models/RenderUnitBody.h"
#include "engine/models/RenderUnitPicture.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClipSphere.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectUnit.h"
#include "system/battlenet/Halo.h"
#include "system/core/TimelineData.h"
#include "system/core/DisplayGlobals.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/RandomGenerator.h"

#include <algorithm>

namespace
{
// The scene's render units stand for every soldier wherever the scene is linked in.
const bool gbRenderUnitMaker = (SetRenderUnitMaker(&C_RenderUnit::Make), true);

// Rx × Ry × Rz from the simulation's own sine and cosine: the world matrix reaches the physics.
D3DXMATRIX RotationOf(const D3DXVECTOR3& v)
{
    float sx = 0.0f, cx = 1.0f, sy = 0.0f, cy = 1.0f, sz = 0.0f, cz = 1.0f;
    SimMath::sincos(v.x, &sx, &cx);
    SimMath::sincos(v.y, &sy, &cy);
    SimMath::sincos(v.z, &sz, &cz);
    const D3DXMATRIX rx(1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1);
    const D3DXMATRIX ry(cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1);
    const D3DXMATRIX rz(cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // With row vectors the leftmost matrix acts first: a turn about x, then y, then z. For v = (0,
    // 0, π/2) the point (1, 0, 0) goes to (0, 1, 0).
    return rx * ry * rz;
}

D3DXMATRIX TranslationOf(const D3DXVECTOR3& v)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, v.x, v.y, v.z);
    return m;
}

D3DXVECTOR3 ToD3D(const VECTOR& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

// The master unit makes the updater its model poses with; an inert one makes none, and its
// soldiers get a plain updater that poses nothing.
std::unique_ptr<CHierarchyMeshUpdater> MakeUpdaterFor(CMasterUnitBase& master)
{
    std::unique_ptr<CHierarchyMeshUpdater> pUpdater(master.CreateCompatibleUpdater());
    if (!pUpdater)
        pUpdater = std::make_unique<CHierarchyMeshUpdater>(master.GetMesh());
    return pUpdater;
}
} // namespace

// What a movie gives for its unit. It is stored because it can arrive before the model:
// SetMasterUnit applies it once the picture is made, KeepMovieRecords at once if there is a
// picture already.
struct C_RenderUnit::SMovieRecords
{
    int anEquipment[EQUIPMENT_PARTS];
    D3DXVECTOR3 vAngles;
    D3DXVECTOR3 vPosition;
};

IRenderUnit* C_RenderUnit::Make(CUnit* pOwner, unsigned int nFlags, float fHeightScale, const VECTOR* pMinScale,
                                const VECTOR* pMaxScale)
{
    return new C_RenderUnit(pOwner, nFlags, fHeightScale, pMinScale, pMaxScale);
}

C_RenderUnit::C_RenderUnit(CUnit* pOwner, unsigned int nFlags, float fHeightScale, const VECTOR* pMinScale,
                           const VECTOR* pMaxScale)
    : CRenderUnitMachine(pOwner, nFlags, fHeightScale, pMinScale, pMaxScale), m_nFlags(nFlags)
{
    // Without a picture the placement calls are the machine's.
    KeepPlacementInPlace(true);
}

C_RenderUnit::~C_RenderUnit()
{
    // Effect instances and the physics object are made together with the picture, so without one
    // there is nothing to detach.
    if (!m_pPicture)
        return;
    // The effects keep their instances; they must not reach back to a unit that is gone.
    for (CEffectInstanceDynamicBone* pInstance : m_pPicture->aEffects)
        pInstance->AttachRenderUnit(nullptr);
    ReleasePhysicsInstance();
}

// Needs a picture. The object stores are told to forget the body even if the model made no physics
// object, because the body is destroyed with the picture.
void C_RenderUnit::ReleasePhysicsInstance()
{
    CPhysicsObjectBase* pObject = m_pPicture->pPhysics;
    // Cleared before the object goes, so GetPhysicsInstance answers null during the removal and
    // not a pointer about to dangle.
    m_pPicture->pPhysics = nullptr;
    if (gpPhysicsHandler)
    {
        gpPhysicsHandler->GetLevelObjectStore()->ForgetRenderUnit(m_pPicture->pBody.get());
        gpPhysicsHandler->GetDynamicObjectStore()->ForgetRenderUnit(m_pPicture->pBody.get());
    }
    if (!pObject)
        return;
    // Taken out of the handler first, while the object still exists; the delete below ends its
    // life in either case.
    if (gpPhysicsHandler)
        gpPhysicsHandler->RemoveObject(pObject);
    delete pObject;
}

// ---- The machine's seam ----

void C_RenderUnit::SetPosition(const VECTOR& p, bool bHeightFromNet, bool bRaw, bool bForce)
{
    CRenderUnitMachine::SetPosition(p, bHeightFromNet, bRaw, bForce);
    PlacePicture(ToD3D(p), bHeightFromNet, bRaw, bForce);
}

void C_RenderUnit::SetPlacement(const VECTOR& vAngles, const VECTOR& vPosition)
{
    CRenderUnitMachine::SetPlacement(vAngles, vPosition);
    SetPicturePlacement(ToD3D(vAngles), ToD3D(vPosition));
}

bool C_RenderUnit::SetDirection(const VECTOR& vDirection)
{
    const bool bChanged = CRenderUnitMachine::SetDirection(vDirection);
    // Without a picture there is nothing to turn, and the heading's angle is not worked out.
    if (m_pPicture)
        SetPictureAngles(AnglesOfDirection(vDirection));
    // The answer is the machine's alone; whether the picture turned is not reported.
    return bChanged;
}

bool C_RenderUnit::PlaceAndFace(const VECTOR& p, const VECTOR& vHeading, const VECTOR& vFacing)
{
    if (m_pPicture)
        return PlaceAndFacePicture(p, vHeading, vFacing);
    return CRenderUnitMachine::PlaceAndFace(p, vHeading, vFacing);
}

bool C_RenderUnit::PlaceAndFacePicture(const VECTOR& p, const VECTOR& vHeading, const VECTOR& vFacing)
{
    // The qualified name calls IRenderUnit's own version without virtual dispatch. A plain
    // PlaceAndFace call would come back to this class's override and recurse for as long as there
    // is a picture.
    return IRenderUnit::PlaceAndFace(p, vHeading, vFacing);
}

void C_RenderUnit::Update(DWORD dwFrameMs, bool bAnimationPass)
{
    // The machine steps first, so the picture's movement pass works from the state that step has
    // left.
    CRenderUnitMachine::Update(dwFrameMs, bAnimationPass);
    if (!bAnimationPass)
        RunPictureMovementPass();
}

void C_RenderUnit::ApplyImpulse(const VECTOR& vDirection, float fStrength)
{
    // The model's body stands for the soldier's once it is there.
    if (GetPhysicsInstance())
        ApplyPictureImpulse(ToD3D(vDirection), fStrength);
    else
        CRenderUnitMachine::ApplyImpulse(vDirection, fStrength);
}

// ---- The model ----

void C_RenderUnit::SetMasterUnit(CMasterUnitBase* pMaster)
{
    // A model is attached once: a null or a second one changes nothing, so pointers into the
    // picture are not invalidated by a repeated call.
    if (!pMaster || m_pMasterUnit)
        return;
    m_pMasterUnit = pMaster;
    // The picture follows every placement from now on.
    KeepPlacementInPlace(false);
    // The model follows the soldier in the movement pass, his fall too.
    m_bMovementPass = true;
    RefreshRest();
    // The order below matters. The effect and physics steps store into the picture; the physics
    // instance is made from the updater and may be given the body. Scale, dimensions and centre
    // must be set before the placement at the end, which computes with them.
    m_pPicture = std::make_unique<SPicture>();
    SPicture& picture = *m_pPicture;
    picture.pClipSphere = std::make_unique<CClipSphere>(gpCamera);
    picture.pUpdater = MakeUpdaterFor(*pMaster);
    picture.pBody = std::make_unique<CRenderUnitBody>(*this);
    picture.pUpdater->SetOwner(picture.pBody.get());
    MakeEffectInstances();
    MakePhysicsInstance();
    for (int i = 0; i < pMaster->GetAnimCount(); ++i)
        picture.pUpdater->BindAnimation(pMaster->GetAnimByIndex(i));
    picture.pAnimTable = pMaster->GetAnimTable();
    RefreshScaleMatrix();
    picture.vHalfDimensions = pMaster->GetDimensions() * 0.5f;
    picture.vCentre = pMaster->GetCenter();
    picture.vCentreOffset = picture.vCentre;
    ChooseEquipment();
    // Movie records replace the battle's placement, hence the return. They come after
    // ChooseEquipment so that the recorded pieces overwrite the drawn ones.
    if (m_pMovieRecords)
    {
        ApplyMovieRecords();
        return;
    }
    // A soldier attached while he stands still is drawn where the battle has him.
    if (!GetUnit())
        return;
    const SPositionDir& placement = GetPlacement();
    SetPictureAngles(AnglesOfDirection(placement.m_vDirection));
    // Calls PlaceUnchecked and not PlacePicture, whose test for an unchanged position could skip
    // the first build of the matrices and the clip sphere.
    PlaceUnchecked(ToD3D(placement.m_vPosition), false, false);
}

void C_RenderUnit::KeepMovieRecords(const SUnitContentData& content, const SUnitFrameData& frame)
{
    m_pMovieRecords = std::make_unique<SMovieRecords>();
    std::copy(content.anEquipment, content.anEquipment + EQUIPMENT_PARTS, m_pMovieRecords->anEquipment);
    m_pMovieRecords->vAngles = D3DXVECTOR3(frame.afRotation[0], frame.afRotation[1], frame.afRotation[2]);
    m_pMovieRecords->vPosition = D3DXVECTOR3(frame.afPosition[0], frame.afPosition[1], frame.afPosition[2]);
    // From here on GetScale answers the recorded size and no longer the machine's.
    m_bOwnScale = true;
    m_vOwnScale = D3DXVECTOR3(content.afScale[0], content.afScale[1], content.afScale[2]);
    // A negative variant becomes 0; a bare cast would turn -1 into the largest unsigned value.
    m_nMaterialVariant = content.nMaterialVariant >= 0 ? static_cast<unsigned int>(content.nMaterialVariant) : 0;
    if (m_pPicture)
        ApplyMovieRecords();
}

void C_RenderUnit::ApplyMovieRecords()
{
    SetEquipmentChoices(m_pMovieRecords->anEquipment);
    SetPlacementScaled(m_vOwnScale, m_pMovieRecords->vAngles, m_pMovieRecords->vPosition);
}

void C_RenderUnit::MakeEffectInstances()
{
    for (int i = 0; i < m_pMasterUnit->GetEffectAndBoneCount(); ++i)
    {
        CEffectBase* pEffect = m_pMasterUnit->GetLinkedEffect(i);
        // Links without an effect are skipped, so GetEffectInstanceCount can be lower than the
        // master unit's count.
        if (!pEffect)
            continue;
        auto* pInstance = new CEffectInstanceDynamicBone(pEffect);
        const D3DXMATRIX mOffset = m_pMasterUnit->GetOffsetOfEffect(i);
        pInstance->SetOffset(&mOffset);
        pInstance->SetOwnerUnit(GetUnit());
        pInstance->SetBone(m_pMasterUnit->GetBoneLinkedTo(i));
        pInstance->AttachRenderUnit(this);
        pEffect->AddInstance(pInstance);
        // The destructor walks this list to cut each instance's link back to this unit.
        m_pPicture->aEffects.push_back(pInstance);
    }
}

void C_RenderUnit::MakePhysicsInstance()
{
    CPhysicsObjectBase* pObject = m_pMasterUnit->CreatePhysicsInstance(m_pPicture->pUpdater.get());
    m_pPicture->pPhysics = pObject;
    // The kind is checked first because static_cast does not test the type itself; a null or an
    // object of another kind is kept without a link to the body.
    if (pObject && pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT)
        static_cast<CPhysicsObjectUnit*>(pObject)->SetRenderUnit(m_pPicture->pBody.get());
}

unsigned int C_RenderUnit::SetMaterialRange(unsigned int nFirst, unsigned int nCount)
{
    m_nMaterialFirst = nFirst;
    m_nMaterialCount = nCount;
    // The draw is an offset from nFirst: with nFirst = 4, a draw of 2 selects variant 6.
    // KeepMovieRecords writes the same field, so whichever call comes last decides.
    m_nMaterialVariant = nFirst + CRandomGenerator::GetInstance().RandUInt(RANDOM_VISUALS, nCount, __FILE__, __LINE__);
    return m_nMaterialVariant;
}

void C_RenderUnit::GetMaterialRange(unsigned int* pFirst, unsigned int* pCount) const
{
    // Either pointer may be null if the caller wants just the other value.
    if (pFirst)
        *pFirst = m_nMaterialFirst;
    if (pCount)
        *pCount = m_nMaterialCount;
}

// Fills the table of piece numbers, one row per animation type and one column per body part.
// Pieces are numbered by their k in GetExactEquipment, whose first null ends the list. A piece
// counts as generic if it has no mesh or its mesh names no animation type.
void C_RenderUnit::ChooseEquipment()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int p = 0; p < EQUIPMENT_PARTS; ++p)
    {
        const auto ePart = static_cast<EBodyPart>(p);
        std::vector<int> aGeneric;
        std::vector<CMasterUnitEquipment*> aPieces;
        for (int k = 0; CMasterUnitEquipment* pPiece = m_pMasterUnit->GetExactEquipment(ePart, k); ++k)
        {
            aPieces.push_back(pPiece);
            if (!pPiece->GetMesh() || pPiece->GetMesh()->GetAnimTypeCount() == 0)
                aGeneric.push_back(k);
        }
        // One generic piece is enough to settle the column: a single draw goes into every row, so
        // the soldier keeps the same piece whatever he does, and pieces tied to certain types are
        // passed over. With pieces 1 and 2 generic out of 0 to 2, a draw of 1 picks aGeneric[1],
        // piece 2.
        if (!aGeneric.empty())
        {
            const int nChoice =
                aGeneric[static_cast<size_t>(random.RandInt(RANDOM_VISUALS, static_cast<int>(aGeneric.size()), __FILE__, __LINE__))];
            for (int a = 0; a < EQUIPMENT_ROWS; ++a)
                m_pPicture->aaEquipment[a][p] = nChoice;
            continue;
        }
        for (int a = 0; a < EQUIPMENT_ROWS; ++a)
        {
            std::vector<int> aFitting;
            // Each piece has a mesh here, since one without would have been generic. If piece 0
            // has type 1 and piece 1 has types 1 and 2, row 1 draws from both and row 2 gets piece
            // 1.
            for (size_t k = 0; k < aPieces.size(); ++k)
                if (aPieces[k]->GetMesh()->HasAnimType(a))
                    aFitting.push_back(static_cast<int>(k));
            // A row that no piece fits is not written and keeps its earlier value.
            if (!aFitting.empty())
                m_pPicture->aaEquipment[a][p] = aFitting[static_cast<size_t>(
                    random.RandInt(RANDOM_VISUALS, static_cast<int>(aFitting.size()), __FILE__, __LINE__))];
        }
    }
}

int C_RenderUnit::GetEquipmentChoiceFor(ANIMTYPE eType, EBodyPart ePart) const
{
    // Both indices are checked because they go straight into the table; -1 means no answer.
    if (!m_pPicture || eType < 0 || eType >= EQUIPMENT_ROWS || ePart < 0 || ePart >= EQUIPMENT_PARTS)
        return -1;
    return m_pPicture->aaEquipment[eType][ePart];
}

int C_RenderUnit::GetEquipmentChoice(EBodyPart ePart) const
{
    return GetEquipmentChoiceFor(GetAnimationType(), ePart);
}

void C_RenderUnit::SetEquipmentChoices(const int* piChoices)
{
    const ANIMTYPE eType = GetAnimationType();
    if (!m_pPicture || !piChoices || eType < 0 || eType >= EQUIPMENT_ROWS)
        return;
    // Writes just the row of the current animation type; the other rows keep their choices. The
    // source must hold EQUIPMENT_PARTS values.
    std::copy(piChoices, piChoices + EQUIPMENT_PARTS, m_pPicture->aaEquipment[eType]);
}

// The machine's variant of its type; a model with fewer variants than the table the machine
// plays by shows its first.
CHierarchyAnimation* C_RenderUnit::GetCurrentModelAnimation() const
{
    if (!m_pPicture || !m_pPicture->pAnimTable)
        return nullptr;
    const ANIMTYPE eType = GetAnimationType();
    if (eType < 0 || eType >= ANIM_TYPE_COUNT)
        return nullptr;
    const CHierarchyAnimationHolder& holder = m_pPicture->pAnimTable[eType];
    const int nVariant = GetVariantIndex();
    // A null entry at a valid variant also falls through to the first animation, as does a
    // negative variant.
    if (nVariant > 0 && nVariant < holder.GetCount())
        if (CHierarchyAnimation* pAnimation = holder.Get(nVariant))
            return pAnimation;
    return holder.Get(0);
}

// ---- Placement ----

D3DXVECTOR3 C_RenderUnit::AnglesOfDirection(const VECTOR& vDirection)
{
    // The heading of a direction, wrapped into [0, 2π): the model faces along it.
    constexpr float PI = 3.14159265358979f;
    // The sum lies between -π/2 and 3π/2. Direction (1, 0) gives π/2; (-1, -1) gives -3π/4 + π/2 =
    // -π/4, which wraps to 7π/4.
    float fHeading = SimMath::atan2(vDirection.y, vDirection.x) + PI * 0.5f;
    if (fHeading < 0.0f)
        fHeading += 2.0f * PI;
    // Catches rounding: a tiny negative heading plus 2π can round to 2π itself, which is brought
    // back to 0 to stay inside the range.
    if (fHeading >= 2.0f * PI)
        fHeading -= 2.0f * PI;
    return D3DXVECTOR3(0.0f, 0.0f, fHeading);
}

void C_RenderUnit::PlacePicture(const D3DXVECTOR3& vPosition, bool bHeightFromNet, bool bRaw, bool bForce)
{
    if (!m_pPicture)
        return;
    const SPicture& picture = *m_pPicture;
    // With the height from the net, z is not compared, as PlaceUnchecked replaces it when there is
    // a Halo; an equal x and y then skip the work unless bForce asks for a fresh height. Without
    // it, z must match too, and bForce makes no difference.
    if (vPosition.x == picture.vPosition.x && vPosition.y == picture.vPosition.y &&
        ((!bHeightFromNet && vPosition.z == picture.vPosition.z) || (bHeightFromNet && !bForce)))
        return;
    PlaceUnchecked(vPosition, bHeightFromNet, bRaw);
}

void C_RenderUnit::PlaceUnchecked(const D3DXVECTOR3& vPosition, bool bHeightFromNet, bool bRaw)
{
    SPicture& picture = *m_pPicture;
    RefreshScaleMatrix();
    const D3DXVECTOR3 vScale = GetScale();
    D3DXVECTOR3 vOrigin = vPosition;
    // Without a render core or a Halo the z passed in stands.
    if (bHeightFromNet && gpRenderCore && gpRenderCore->m_pHalo)
        vOrigin.z = gpRenderCore->m_pHalo->GetHeight(vOrigin.x, vOrigin.y);
    picture.vPosition = vOrigin;
    if (!bRaw)
    {
        // The model's bottom stands 1 below the ground; the position is the middle of its height.
        vOrigin.x -= vScale.x * picture.vCentreOffset.x;
        vOrigin.y -= vScale.y * picture.vCentreOffset.y;
        vOrigin.z -= vScale.z * picture.vCentre.z;
        // Here u is half the scaled height. With ground 10, scale 0.5, and centre and half height
        // both 90, u is 45: the origin ends at 10 - 45 - 1 + 45 = 9 and the position at 10 + 45 =
        // 55. A raw placement skips this, leaving origin and position equal.
        const float u = picture.vHalfDimensions.z * vScale.z;
        vOrigin.z = vOrigin.z - 1.0f + u;
        picture.vPosition.z += u;
    }
    picture.vOrigin = vOrigin;
    RebuildTransforms();
    SetClipSphere();
}

void C_RenderUnit::RebuildTransforms()
{
    SPicture& picture = *m_pPicture;
    picture.mOriginTranslation = TranslationOf(picture.vOrigin);
    picture.mPositionTranslation = TranslationOf(picture.vPosition);
    // Scale acts first, then rotation, then translation, so the size applies along the model's own
    // axes and the translation is neither scaled nor turned. Scale and rotation must be up to date
    // before this call.
    picture.mWorld = picture.mScale * picture.mRotation * picture.mOriginTranslation;
    picture.mPositionWorld = picture.mScale * picture.mRotation * picture.mPositionTranslation;
}

void C_RenderUnit::SetClipSphere()
{
    SPicture& picture = *m_pPicture;
    // Uses the position matrix, not the drawing one: the sphere's centre is given as zero, and for
    // a placement that is not raw the position's z is already raised by half the height.
    picture.pClipSphere->Set(D3DXVECTOR3(0.0f, 0.0f, 0.0f), m_pMasterUnit->GetDimensions(),
                             2.0f * m_pMasterUnit->GetRadius(), &picture.mPositionWorld);
}

D3DXVECTOR3 C_RenderUnit::GetScale() const
{
    // Set by movie records or SetPlacementScaled; later changes of the machine's size then no
    // longer reach the picture.
    if (m_bOwnScale)
        return m_vOwnScale;
    const VECTOR& v = CRenderUnitMachine::GetScale();
    return D3DXVECTOR3(v.x, v.y, v.z);
}

// The size is the machine's, which a load may replace after the render unit was made.
void C_RenderUnit::RefreshScaleMatrix()
{
    const D3DXVECTOR3 vScale = GetScale();
    D3DXMatrixScaling(&m_pPicture->mScale, vScale.x, vScale.y, vScale.z);
}

void C_RenderUnit::RebuildRotation(const D3DXVECTOR3& vAngles)
{
    SPicture& picture = *m_pPicture;
    RefreshScaleMatrix();
    picture.vAngles = vAngles;
    picture.mRotation = RotationOf(vAngles);
    const D3DXMATRIX mScaleRotation = picture.mScale * picture.mRotation;
    // Finds where the centre lies once the model is turned. At scale 1 a centre of (10, 0, 90) and
    // a heading of π/2 give (0, 10, 90). The scale matrix was refreshed above because this product
    // uses it.
    D3DXVec3TransformCoord(&picture.vCentreOffset, &picture.vCentre, &mScaleRotation);
}

bool C_RenderUnit::SetPictureAngles(const D3DXVECTOR3& vAngles)
{
    // An exact comparison, so repeating the same angles costs no rebuild; false means that nothing
    // was turned.
    if (!m_pPicture || vAngles == m_pPicture->vAngles)
        return false;
    RebuildRotation(vAngles);
    SPicture& picture = *m_pPicture;
    // The translations are those of the last placement, so a turn alone does not move the model;
    // the new centre offset counts from the next PlaceUnchecked.
    picture.mWorld = picture.mScale * picture.mRotation * picture.mOriginTranslation;
    picture.mPositionWorld = picture.mScale * picture.mRotation * picture.mPositionTranslation;
    SetClipSphere();
    return true;
}

void C_RenderUnit::SetPicturePlacement(const D3DXVECTOR3& vAngles, const D3DXVECTOR3& vPosition)
{
    if (!m_pPicture)
        return;
    SPicture& picture = *m_pPicture;
    const D3DXVECTOR3 vOffsetBefore = picture.vCentreOffset;
    RebuildRotation(vAngles);
    const D3DXVECTOR3 vOffsetAfter = picture.vCentreOffset;
    // This placement is computed with the centre offset from before the call, while the matrices
    // already carry the new rotation. The new offset is put back afterwards and serves later
    // placements.
    picture.vCentreOffset = vOffsetBefore;
    PlaceUnchecked(vPosition, true, false);
    picture.vCentreOffset = vOffsetAfter;
    SetClipSphere();
}

void C_RenderUnit::SetPlacementScaled(const D3DXVECTOR3& vScale, const D3DXVECTOR3& vAngles,
                                      const D3DXVECTOR3& vPosition)
{
    if (!m_pPicture)
        return;
    // The scale must be stored first, because the rebuild that follows reads it through GetScale.
    // Without a picture the call returns above and the scale is not kept.
    m_bOwnScale = true;
    m_vOwnScale = vScale;
    SetPicturePlacement(vAngles, vPosition);
}

D3DXVECTOR3 C_RenderUnit::GetPicturePosition() const
{
    // This is the reference point, raised by half the height unless placed raw; GetRenderPosition
    // gives the origin the model is drawn from.
    return m_pPicture ? m_pPicture->vPosition : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

D3DXVECTOR3 C_RenderUnit::GetRenderPosition() const
{
    return m_pPicture ? m_pPicture->vOrigin : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

D3DXVECTOR3 C_RenderUnit::GetAngles() const
{
    return m_pPicture ? m_pPicture->vAngles : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

float C_RenderUnit::GetRadius() const { return m_pMasterUnit ? m_pMasterUnit->GetRadius() : 0.0f; }

// The pointer leads into the picture, so later placements and turns change the matrix behind it.
const D3DXMATRIX* C_RenderUnit::GetWorldMatrix() const { return m_pPicture ? &m_pPicture->mWorld : nullptr; }

const D3DXMATRIX* C_RenderUnit::GetPositionWorldMatrix() const
{
    return m_pPicture ? &m_pPicture->mPositionWorld : nullptr;
}

const CClipSphere* C_RenderUnit::GetClipSphere() const
{
    return m_pPicture ? m_pPicture->pClipSphere.get() : nullptr;
}

CHierarchyMeshUpdater* C_RenderUnit::GetUpdater() const { return m_pPicture ? m_pPicture->pUpdater.get() : nullptr; }

CPhysicsObjectBase* C_RenderUnit::GetPhysicsInstance() const { return m_pPicture ? m_pPicture->pPhysics : nullptr; }

int C_RenderUnit::GetEffectInstanceCount() const
{
    return m_pPicture ? static_cast<int>(m_pPicture->aEffects.size()) : 0;
}

D3DXVECTOR3 C_RenderUnit::ProjectToScreen()
{
    if (!m_pPicture || !gpCamera)
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    // The position is already in world space, hence the identity as world matrix. The result is
    // also kept in the picture; the early return above leaves that stored value as it was.
    D3DXVec3Project(&m_pPicture->vScreen, &m_pPicture->vPosition, &gViewport, &gpCamera->GetProjection(),
                    &gpCamera->GetView(), &mIdentity);
    return m_pPicture->vScreen;
}
