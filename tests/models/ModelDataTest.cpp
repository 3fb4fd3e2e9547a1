// The committed model files that the model tool writes: each reads back whole with what the
// tool put in it.

#include "engine/effects/EffectBase.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "physics/PhysicsObjectBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The root folder comes from the VARANDELS_TEST_DATA macro. The tests pass c_str() of the returned
// temporary straight to a CKMFDataIO constructor, so that pointer is good only until the
// constructor returns.
std::string DataFile(const char* pszName)
{
    return std::string(VARANDELS_TEST_DATA) + "/Models/" + pszName;
}
} // namespace

TEST(ModelData, TheRigidAndTheImpostorModelsHaveOneFrameAndTheirBoxes)
{
    struct SCase
    {
        const char* pszFile;
        float fWidth;
        float fHeight;
    };
    for (const SCase& c : {SCase{"Rigid/Rigid.kmf", 1.0f, 1.5f}, SCase{"Impostor/Impostor.kmf", 20.0f, 10.0f}})
    {
        CKMFDataIO reader(DataFile(c.pszFile).c_str(), true);
        // Stops the test here, because the lines below go through m_pMesh.
        ASSERT_NE(reader.m_pMesh, nullptr) << c.pszFile;
        EXPECT_FALSE(reader.IsPartial());
        EXPECT_EQ(reader.m_pMesh->GetRoot()->GetFirstChild(), nullptr);
        EXPECT_EQ(reader.m_pMesh->GetMeshCount(), 1);
        EXPECT_FLOAT_EQ(reader.m_pMesh->GetBoxSize().x, c.fWidth);
        EXPECT_FLOAT_EQ(reader.m_pMesh->GetBoxSize().z, c.fHeight);
        EXPECT_FLOAT_EQ(reader.m_pMesh->GetBottom(), 0.0f);
    }
}

TEST(ModelData, TheSkinnedModelIndexesItsBonesWithTheirBodyParts)
{
    CKMFDataIO reader(DataFile("Skinned/Skinned.kmf").c_str(), true);
    ASSERT_NE(reader.m_pMesh, nullptr);
    const CHierarchyMesh& model = *reader.m_pMesh;
    ASSERT_EQ(model.GetIndexedFrameCount(), 5);
    // The position in this list is the frame's index in the model, so the order counts: index 2
    // must be body part 0. The count asserted above keeps the loop inside both.
    const int aiParts[] = {15, 11, 0, 3, 20};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(model.GetIndexedFrame(i)->GetBodyPart(), aiParts[i]) << i;
        // Compares addresses, not matrices: a bone has to point at the combined matrix of the
        // frame with its own index, so that posing the frame moves the bone without a copy.
        EXPECT_EQ(model.GetMesh(0)->m_pBones[static_cast<size_t>(i)].m_pFrame, &model.GetIndexedFrame(i)->m_mCombined);
    }
    EXPECT_TRUE(model.HasAnimType(45));
}

TEST(ModelData, TheAnimationsKeepTheirTypesLengthsAndEventTimes)
{
    CKMFDataIO reader(DataFile("Animated/Animated.kmf").c_str(), true);
    ASSERT_EQ(reader.m_aAnimations.size(), 2u);
    // The types run parallel to m_aAnimations: entry 0, named Walk, has type 1 and entry 1 has
    // type 10.
    EXPECT_EQ(reader.m_aAnimTypes, (std::vector<ANIMTYPE>{1, 10}));
    EXPECT_EQ(reader.m_aAnimations[0]->GetName(), "Walk");
    EXPECT_EQ(reader.m_aAnimations[0]->GetEventTime(), 40u);
    EXPECT_EQ(reader.m_aAnimations[0]->GetLength(), 119);
    EXPECT_EQ(reader.m_aAnimations[1]->GetLength(), 149);
    // The head's track ends early and holds its last pose until the end.
    const CHierarchyFrame* pHead = reader.m_aAnimations[1]->FindTrack("Model::head");
    ASSERT_NE(pHead, nullptr);
    // The last key's time, 150, is one more than the length of 149 checked above.
    EXPECT_EQ(pHead->GetKey(pHead->GetKeyCount() - 1).m_dwTime, 150u);
}

TEST(ModelData, TheLinkedModelCarriesItsEffectPhysicsAndTextLists)
{
    CKMFDataIO reader(DataFile("Linked/Linked.kmf").c_str(), true);
    EXPECT_FALSE(reader.IsPartial());
    ASSERT_EQ(reader.m_aEffects.size(), 1u);
    EXPECT_EQ(reader.m_aEffects[0]->GetData().size(), 5u);
    ASSERT_NE(reader.m_pPhysics, nullptr);
    EXPECT_EQ(reader.m_pPhysics->GetActorCount(), 1);
    std::vector<CString> aList;
    reader.GetTextList(BODYPART_HEAD, aList);
    EXPECT_EQ(aList.size(), 2u);
    // The list still holds the head's two entries here; finding exactly one afterwards shows that
    // GetTextList replaces the contents instead of appending.
    reader.GetTextList(BODYPART_RIGHT_HAND, aList);
    EXPECT_EQ(aList, std::vector<CString>{"Models/Sword/Sword.kmf"});
}
