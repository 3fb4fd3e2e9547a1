/*
 * Extends the machine's key frame recording with what the picture shows. Each method lets the base
 * class do its part first and then overwrites or adds the values a C_RenderUnit can give, so any
 * other render unit keeps the base result. One static instance registers itself during static
 * initialisation.
 */
#include "engine/models/RenderUnitKeyframes.h"

#include "engine/models/MasterUnitBase.h"
#include "engine/models/RenderUnit.h"

namespace
{
// Wherever the scene is linked in, its render units are recorded and made for movies.
const CRenderUnitKeyframes gRenderUnitKeyframes;
// Initialised after the instance above, since objects of one file are constructed in the order of
// their definition; the comma expression exists for the call to Set.
const bool gbRenderUnitKeyframes = (CKeyframeRenderUnits::Set(&gRenderUnitKeyframes), true);

void CopyVector(const D3DXVECTOR3& v, float* af)
{
    af[0] = v.x;
    af[1] = v.y;
    af[2] = v.z;
}
} // namespace

void CRenderUnitKeyframes::RecordFrame(const IRenderUnit& renderUnit, SUnitFrameData& frame) const
{
    CKeyframeRenderUnits::RecordFrame(renderUnit, frame);
    const auto* pRender = dynamic_cast<const C_RenderUnit*>(&renderUnit);
    if (!pRender || !pRender->HasPicture())
        return;
    CopyVector(pRender->GetAngles(), frame.afRotation);
    CopyVector(pRender->GetPicturePosition(), frame.afPosition);
}

void CRenderUnitKeyframes::RecordContent(const CUnit& unit, const IRenderUnit& renderUnit,
                                         SUnitContentData& content) const
{
    CKeyframeRenderUnits::RecordContent(unit, renderUnit, content);
    const auto* pRender = dynamic_cast<const C_RenderUnit*>(&renderUnit);
    // Scale and material variant are known without a picture; unit type and equipment need the
    // master unit and its model, so they wait for the check below.
    if (!pRender)
        return;
    CopyVector(pRender->GetScale(), content.afScale);
    content.nMaterialVariant = static_cast<int32_t>(pRender->GetMaterialIndex());
    if (!pRender->HasPicture())
        return;
    content.nUnitType = static_cast<int32_t>(pRender->GetMasterUnit()->GetEgysegTipus());
    for (int p = 0; p < C_RenderUnit::EQUIPMENT_PARTS; ++p)
        content.anEquipment[p] = pRender->GetEquipmentChoice(static_cast<EBodyPart>(p));
}

IRenderUnit* CRenderUnitKeyframes::MakeMovieRenderUnit(const SUnitContentData& content,
                                                       const SUnitFrameData& frame) const
{
    IRenderUnit* pRenderUnit = CKeyframeRenderUnits::MakeMovieRenderUnit(content, frame);
    // The cast gives null for a null pointer or another class, and the base result is then
    // returned as it is.
    if (auto* pRender = dynamic_cast<C_RenderUnit*>(pRenderUnit))
        pRender->KeepMovieRecords(content, frame);
    return pRenderUnit;
}
