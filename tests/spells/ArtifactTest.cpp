// Artifacts: the registry, the kinds' values and texts, and moving an artifact between holders.

#include "system/spells/Artifact.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks the artifact registry and the two-way link between an artifact and its holder. Each test
// starts with a newly created registry and releases it at the end, so pointers from
// FindArtifactById hold only until the release. Adding and removing must change the holder's list
// and the artifact's holder pointer together.
class ArtifactTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateArtifactRegistry(); }
    void TearDown() override { ReleaseArtifactRegistry(); }
};

TEST_F(ArtifactTest, RegistryHoldsTheThreeKinds)
{
    struct SCase
    {
        int nId;
        int nSlotKind;
        const char* pszName;
        const char* pszDescription;
    };
    const SCase aCases[] = {
        {0, 3, "Jeskard axe", "Jeskard axe description."},
        {1, 1, "Relic1 name", "Relic1 description"},
        {49, 4, "Amulet of The Great Protector", "+40 Magic Resistace "},
    };
    EXPECT_EQ(gArtifactRegistry.size(), 3u);
    for (const SCase& c : aCases)
    {
        CArtifact* pArtifact = FindArtifactById(c.nId);
        ASSERT_NE(pArtifact, nullptr) << c.nId;
        EXPECT_EQ(pArtifact->GetId(), c.nId);
        EXPECT_EQ(pArtifact->GetSlotKind(), c.nSlotKind);
        EXPECT_EQ(pArtifact->GetName(), c.pszName);
        EXPECT_EQ(pArtifact->GetDescription(), c.pszDescription);
        EXPECT_EQ(pArtifact->Hook1(), 0);
        EXPECT_EQ(pArtifact->Hook2(), 0);
        EXPECT_EQ(pArtifact->GetHolder(), nullptr);
    }
    EXPECT_NE(dynamic_cast<CJeskardAxe*>(FindArtifactById(0)), nullptr);
    EXPECT_EQ(FindArtifactById(2), nullptr);
    EXPECT_EQ(FindArtifactById(-1), nullptr);

    // TearDown releases once more after this, so releasing an empty registry has to work.
    ReleaseArtifactRegistry();
    EXPECT_EQ(FindArtifactById(0), nullptr);
}

TEST_F(ArtifactTest, AddingMovesTheArtifactBetweenHolders)
{
    CArtifactHolder a;
    CArtifactHolder b;
    CArtifact* pAmulet = FindArtifactById(49);
    EXPECT_FALSE(a.AddArtifact(nullptr));
    ASSERT_TRUE(a.AddArtifact(pAmulet));
    EXPECT_EQ(pAmulet->GetHolder(), &a);
    // There is no removal from a first: adding to b must itself take the amulet out of the old
    // list.
    ASSERT_TRUE(b.AddArtifact(pAmulet));
    EXPECT_EQ(a.GetArtifacts().GetCount(), 0);
    ASSERT_EQ(b.GetArtifacts().GetCount(), 1);
    EXPECT_EQ(b.GetArtifacts()[0], pAmulet);
    EXPECT_EQ(pAmulet->GetHolder(), &b);

    // Adding again to the same holder keeps one entry.
    b.AddArtifact(pAmulet);
    // A second entry would leave a stale pointer behind after one removal.
    EXPECT_EQ(b.GetArtifacts().GetCount(), 1);

    a.RemoveArtifact(pAmulet); // not a's: nothing happens
    EXPECT_EQ(pAmulet->GetHolder(), &b);
    b.RemoveArtifact(pAmulet);
    EXPECT_EQ(b.GetArtifacts().GetCount(), 0);
    EXPECT_EQ(pAmulet->GetHolder(), nullptr);
}

TEST_F(ArtifactTest, NeitherSideIsLeftPointingAtTheOtherWhenOneGoes)
{
    CArtifact* pAxe = FindArtifactById(0);
    {
        CArtifactHolder holder;
        holder.AddArtifact(pAxe);
    }
    // The inner block destroyed the holder, which must clear the artifact's pointer to it.
    EXPECT_EQ(pAxe->GetHolder(), nullptr);

    CArtifactHolder holder;
    holder.AddArtifact(FindArtifactById(1));
    holder.AddArtifact(pAxe);
    // The opposite order: the artifacts go first, and the holder still in scope must drop both
    // entries.
    ReleaseArtifactRegistry();
    EXPECT_EQ(holder.GetArtifacts().GetCount(), 0);
}
} // namespace
