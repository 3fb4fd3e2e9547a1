// Key framing and movies with the scene's render units: a battle's key frames record each
// soldier as his render unit has him, and a movie's render units built from them stand, face,
// animate and dress as the records say, with their model and without.

#include "engine/models/MasterUnitBase.h"
#include "engine/models/RenderUnit.h"
#include "engine/render/BattleCoreBase.h"
#include "platform/mfc/Archive.h"
#include "system/core/KeyframeRenderUnits.h"
#include "system/core/PublicFunctionality.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/ReplayFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int KEY_FRAMES = 10;

// Centre height 1, height 2: a soldier's raised position is 1 above the ground.
class CKeyframeModel : public CMasterUnitBase
{
public:
    // The material indexes given below, 1 + n % 3, run from 1 to 3 and so stay inside the four
    // variants set here. The type 13 is also what each soldier's record must hold.
    CKeyframeModel() : CMasterUnitBase(nullptr, 13)
    {
        m_vCenter = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        m_vDimensions = D3DXVECTOR3(2.0f, 2.0f, 2.0f);
        m_fRadius = 1.5f;
        m_iMaterialVariants = 4;
    }
};

class RenderUnitKeyframesTest : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        MakeRegularNet(m_net, 64, 64, 100.0f);
        // The core gets its net before the global makes the core visible to other code.
        m_core.m_pHalo = &m_net;
        gpRenderCore = &m_core;
    }
    void TearDown() override
    {
        // These globals outlive the fixture. gpRenderCore points at the member m_core, so it is
        // cleared before the base class tears the battle down and before the member goes.
        gReplayFlags = 0;
        gpRenderCore = nullptr;
        CBattleFixture::TearDown();
    }

    // Every form gets a soldier with the scene's render unit, every other one on the model.
    void GiveSoldiers()
    {
        // Counts the forms across all players without starting again. It is also the soldier's
        // index in m_aSoldiers, and the tests use that same index for the unit records and the
        // movie's render units.
        int n = 0;
        for (int p = 0; p < Core().GetPlayerCount(); ++p)
            for (int f = 0; f < Player(p)->GetFormCount(); ++f, ++n)
            {
                GiveSoldier(p, f);
                CUnit* pUnit = Form(p, f)->GetUnit(0);
                auto* pRender = new C_RenderUnit(pUnit, 6, 1.0f, &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE);
                pUnit->SetRenderUnit(pRender);
                // Even numbers get the model and odd ones go without, so one battle covers both
                // ways of recording.
                if (n % 2 == 0)
                {
                    pRender->SetMasterUnit(&m_model);
                    pRender->SetMaterialIndex(static_cast<unsigned int>(1 + n % 3));
                    // Unset parts are -1. The first part carries the soldier's own number and the
                    // last one a fixed 2, so a shifted, shortened or swapped row would show.
                    std::vector<int> aRow(C_RenderUnit::EQUIPMENT_PARTS, -1);
                    aRow[0] = n;
                    aRow[C_RenderUnit::EQUIPMENT_PARTS - 1] = 2;
                    pRender->SetEquipmentChoices(aRow.data());
                }
                const float fStep = static_cast<float>(n);
                // Soldiers stand 100 apart in x, number 2 at 1200, so one soldier's record cannot
                // pass for another's. The direction (0.6, -0.8, 0) has length 1.
                PlaceRenderUnit(*pRender, SPositionDir(1000.0f + 100.0f * fStep, 2000.0f, 0.0f, 0.6f, -0.8f, 0.0f));
                m_aSoldiers.push_back(pRender);
            }
    }

    AArray<CTimelineData> Keyframe()
    {
        // The length is 40 for each key frame, 400 in all, from which the test expects ten
        // records. The file is declared before the archive that reads it, so it is destroyed after
        // it.
        CMemFile file = ReplayFile(KEY_FRAMES * 40);
        CArchive ar(&file, CArchive::load);
        return m_facade.DoKeyframing(nullptr, 0, ar, 25, 0, nullptr);
    }

    // Declared before m_core, which points to it, so it is destroyed later.
    C_Halo m_net;
    CBattleCoreBase m_core;
    CKeyframeModel m_model;
    CVarandelsPublicFunctionality m_facade;
    // Plain pointers for looking up the soldiers' render units; the fixture does not delete
    // through them.
    std::vector<C_RenderUnit*> m_aSoldiers;
};

// What a record must hold depends on the model. With one, it is the picture's angles and raised
// position. Without one, it is the placement on the ground and a rotation about z alone, taken
// from the direction. The floats are compared exactly.
void ExpectFrameOf(const SUnitFrameData& frame, const C_RenderUnit& unit, const char* pszWhat)
{
    const D3DXVECTOR3 vAngles = unit.HasPicture() ? unit.GetAngles()
                                                  : D3DXVECTOR3(0, 0, CKeyframeRenderUnits::HeadingOf(
                                                                          unit.GetPlacement().m_vDirection));
    const VECTOR& vPlaced = unit.GetPlacement().m_vPosition;
    const D3DXVECTOR3 vPosition = unit.HasPicture() ? unit.GetPicturePosition()
                                                    : D3DXVECTOR3(vPlaced.x, vPlaced.y, vPlaced.z);
    EXPECT_EQ(std::vector<float>(frame.afRotation, frame.afRotation + 3),
              (std::vector<float>{vAngles.x, vAngles.y, vAngles.z}))
        << pszWhat;
    EXPECT_EQ(std::vector<float>(frame.afPosition, frame.afPosition + 3),
              (std::vector<float>{vPosition.x, vPosition.y, vPosition.z}))
        << pszWhat;
    EXPECT_EQ(frame.nAnimationType, unit.GetAnimationType()) << pszWhat;
    EXPECT_EQ(frame.nAnimationVariant, unit.GetVariantIndex()) << pszWhat;
    EXPECT_EQ(frame.nAnimationTime, unit.GetAnimationTime()) << pszWhat;
}
} // namespace

TEST_F(RenderUnitKeyframesTest, KeyFramesRecordTheRenderUnitsAndAMovieRebuildsThemFromTheRecords)
{
    GiveSoldiers();
    const AArray<CTimelineData> aTimeline = Keyframe();
    ASSERT_EQ(aTimeline.GetCount(), KEY_FRAMES);
    const CTimelineData& first = aTimeline[0];
    const CTimelineData& last = aTimeline[KEY_FRAMES - 1];
    ASSERT_EQ(first.GetFrameCount(), static_cast<int>(m_aSoldiers.size()));
    ASSERT_EQ(first.GetContentCount(), first.GetFrameCount());

    // The last key frame was recorded after the last frame: it is the render units as they are.
    for (size_t i = 0; i < m_aSoldiers.size(); ++i)
    {
        const C_RenderUnit& unit = *m_aSoldiers[i];
        const int n = static_cast<int>(i);
        ExpectFrameOf(*last.GetUnitFrame(n), unit, unit.HasPicture() ? "with a model" : "without one");
        // 255 in a record means that no animation was recorded.
        EXPECT_NE(last.GetUnitFrame(n)->nAnimationType, 255);
        const SUnitContentData& content = *first.GetUnitContent(n);
        EXPECT_EQ(content.nUnitType, 13);
        const D3DXVECTOR3 vScale = unit.GetScale();
        EXPECT_EQ(std::vector<float>(content.afScale, content.afScale + 3),
                  (std::vector<float>{vScale.x, vScale.y, vScale.z}));
        EXPECT_EQ(content.nMaterialVariant, static_cast<int>(unit.GetMaterialIndex()));
        // Equipment choices depend on the animation type. The content comes from the first key
        // frame, so the type is taken from there too; the unit may be playing something else by
        // now.
        const ANIMTYPE eType = first.GetUnitFrame(n)->nAnimationType;
        for (int p = 0; p < C_RenderUnit::EQUIPMENT_PARTS; ++p)
            ASSERT_EQ(content.anEquipment[p], unit.GetEquipmentChoiceFor(eType, static_cast<EBodyPart>(p))) << p;
        // The record's last slot stays at -1, also for the soldiers whose last equipment part was
        // given 2.
        EXPECT_EQ(content.anEquipment[SUnitContentData::EQUIPMENT_SLOTS - 1], -1);
        if (unit.HasPicture())
        {
            EXPECT_EQ(content.anEquipment[0], n);
            EXPECT_EQ(content.nMaterialVariant, 1 + n % 3);
            EXPECT_FLOAT_EQ(last.GetUnitFrame(n)->afPosition[2], 1.0f) << "the raised position";
        }
    }

    // The movie's render units: one per soldier, without an owner, where the first key frame has them.
    CMemFile file = ReplayFile(400);
    CArchive ar(&file, CArchive::load);
    SMovieRenderProperties properties;
    m_facade.StartMovieRendering(ar, AArray<CUIReplayItem>(), aTimeline, AArray<SWeatherInterpolateData>(),
                                 properties, 0, 0, 0);
    ASSERT_EQ(m_facade.GetMovieRenderUnitCount(), first.GetFrameCount());
    EXPECT_EQ(m_facade.GetMovieRenderUnit(-1), nullptr);
    EXPECT_EQ(m_facade.GetMovieRenderUnit(first.GetFrameCount()), nullptr);
    // Sized once and never grown, because the movie's render units are given the addresses of its
    // elements. It also lives past FinishMovieRendering at the end of the test. Each unit gets a
    // model of its own.
    std::vector<CKeyframeModel> aModels(m_aSoldiers.size());
    for (int i = 0; i < first.GetFrameCount(); ++i)
    {
        auto* pMovie = dynamic_cast<C_RenderUnit*>(m_facade.GetMovieRenderUnit(i));
        ASSERT_NE(pMovie, nullptr);
        const SUnitFrameData& frame = *first.GetUnitFrame(i);
        const SUnitContentData& content = *first.GetUnitContent(i);
        EXPECT_EQ(pMovie->GetUnit(), nullptr);
        EXPECT_EQ(pMovie->GetFlags(), 2u);
        EXPECT_EQ(pMovie->GetAnimationType(), frame.nAnimationType);
        EXPECT_EQ(pMovie->GetAnimationTime(), frame.nAnimationTime);
        EXPECT_EQ(pMovie->GetMaterialIndex(), static_cast<unsigned int>(content.nMaterialVariant));
        // Read before the model is attached: the placement is the recorded position itself,
        // whether that was raised or on the ground.
        const VECTOR& vPlaced = pMovie->GetPlacement().m_vPosition;
        EXPECT_EQ(std::vector<float>({vPlaced.x, vPlaced.y, vPlaced.z}),
                  std::vector<float>(frame.afPosition, frame.afPosition + 3));
        // The recorded heading was turned into a direction and is turned back here, so it is
        // compared with a tolerance.
        EXPECT_NEAR(CKeyframeRenderUnits::HeadingOf(pMovie->GetPlacement().m_vDirection), frame.afRotation[2], 1e-5f);

        // Given its model, it is drawn at the records' placement, size and equipment.
        pMovie->SetMasterUnit(&aModels[static_cast<size_t>(i)]);
        const D3DXVECTOR3 vScale = pMovie->GetScale();
        EXPECT_EQ(std::vector<float>({vScale.x, vScale.y, vScale.z}),
                  std::vector<float>(content.afScale, content.afScale + 3));
        SUnitFrameData replayed;
        // Records the movie's unit once more, so that the replayed frame can be held against the
        // one it was built from.
        CKeyframeRenderUnits::Get().RecordFrame(*pMovie, replayed);
        EXPECT_EQ(std::vector<float>(replayed.afRotation, replayed.afRotation + 3),
                  std::vector<float>(frame.afRotation, frame.afRotation + 3));
        // A soldier recorded without a model stood where the forces put him, on the ground; his
        // model stands raised over that place.
        const bool bRecordedRaised = m_aSoldiers[static_cast<size_t>(i)]->HasPicture();
        // Only z can differ. Soldier 0 was recorded with a model at z 1 and must come back at 1;
        // soldier 1 was recorded without one at ground height and comes back 1 higher, the model's
        // centre height.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(replayed.afPosition[k], frame.afPosition[k] + (k == 2 && !bRecordedRaised ? 1.0f : 0.0f), 1e-3f)
                << "soldier " << i << " axis " << k;
        for (int p = 0; p < C_RenderUnit::EQUIPMENT_PARTS; ++p)
            ASSERT_EQ(pMovie->GetEquipmentChoice(static_cast<EBodyPart>(p)), content.anEquipment[p]) << p;
    }
    m_facade.FinishMovieRendering();
    // Finishing drops the movie's render units, so pointers taken from GetMovieRenderUnit must not
    // be used after it.
    EXPECT_EQ(m_facade.GetMovieRenderUnitCount(), 0);
}

TEST_F(RenderUnitKeyframesTest, AMovieRenderUnitPlaysTheRecordedAnimationOrTheFirstVariantItKnows)
{
    // The first three values go into the record and the last two are what the unit must play. Type
    // and variant are ints here and are narrowed to the record's bytes below, where 255 still
    // fits.
    struct SCase
    {
        int nType, nVariant;
        unsigned int nTime;
        ANIMTYPE eType;
        unsigned int nPlayedTime;
    };
    // An unknown variant costs only the variant: Idle 3 at 700 plays variant 0 at 700, and Walk
    // with 255 keeps its time of 20. A missing type drops the time as well, so 90 becomes 0.
    const SCase aCases[] = {
        {ANIM_ATTACK, 0, 50, ANIM_ATTACK, 50},
        {ANIM_IDLE, 3, 700, ANIM_IDLE, 700}, // an owner-less machine knows one variant per type
        {ANIM_WALK, 255, 20, ANIM_WALK, 20},
        {255, 255, 90, ANIM_IDLE, 0}, // no animation recorded
    };
    for (const SCase& c : aCases)
    {
        SUnitFrameData frame;
        frame.nAnimationType = static_cast<uint8_t>(c.nType);
        frame.nAnimationVariant = static_cast<uint8_t>(c.nVariant);
        frame.nAnimationTime = c.nTime;
        // The caller owns the unit that MakeMovieRenderUnit returns; pRender below is only a view
        // of it.
        const std::unique_ptr<IRenderUnit> pMovie(
            CKeyframeRenderUnits::Get().MakeMovieRenderUnit(SUnitContentData(), frame));
        auto* pRender = dynamic_cast<C_RenderUnit*>(pMovie.get());
        ASSERT_NE(pRender, nullptr);
        EXPECT_EQ(pRender->GetAnimationType(), c.eType) << c.nType;
        EXPECT_EQ(pRender->GetVariantIndex(), 0) << c.nType;
        EXPECT_EQ(pRender->GetAnimationTime(), c.nPlayedTime) << c.nType;
        // Content left at its defaults gives a scale of 1 on each axis.
        EXPECT_EQ(pRender->GetScale(), D3DXVECTOR3(1, 1, 1));
    }
}
