// The frame trees of a character project's frame-root section: children linked in order, the
// frame index rebuilt, and trees too deep or cut short refused with an empty model.

#include "engine/models/HierarchyMesh.h"
#include "tests/models/ModelBytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One frame in the import form, without keys or meshes.
void ImportFrame(CModelBytes& bytes, const std::string& sName)
{
    bytes.Text("Frame").Text(sName).Text(sName);
    for (int i = 0; i < 5; ++i)
        bytes.Identity();
    bytes.Int(0).Int(0).Int(0).Int(0).Byte(0);
}
} // namespace

TEST(HierarchyMeshTLCP, ReadsATreeWithItsChildrenInOrder)
{
    CModelBytes bytes;
    bytes.Byte(1);
    ImportFrame(bytes, "Root");
    bytes.Byte(1);
    ImportFrame(bytes, "Model::spine");
    bytes.Byte(1);
    ImportFrame(bytes, "Model::head");
    bytes.Byte(0).Byte(0).Byte(1); // the head's and the spine's children end
    ImportFrame(bytes, "Model::LeftFoot");
    bytes.Byte(0).Byte(0).Byte(0);
    bytes.Raw("End Frame Root\n");
    CModelFileFixture files;
    CCryptedFile* pFile = files.OpenBytes(bytes.Bytes());
    CHierarchyMesh model;
    ASSERT_TRUE(model.OpenTLCP(pFile, "Folder/"));
    EXPECT_EQ(model.GetPath(), "Folder/");
    const CHierarchyFrame* pRoot = model.GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->GetName(), "Root");
    ASSERT_NE(pRoot->GetFirstChild(), nullptr);
    EXPECT_EQ(pRoot->GetFirstChild()->GetName(), "Model::spine");
    EXPECT_NE(model.FindFrame("Model::head"), nullptr);
    const CHierarchyFrame* pFoot = model.FindFrame("Model::LeftFoot");
    ASSERT_NE(pFoot, nullptr);
    EXPECT_EQ(pRoot->GetFirstChild()->GetNextSibling(), pFoot);
    char szLine[32] = {};
    pFile->ReadLine(szLine, 31);
    EXPECT_STREQ(szLine, "End Frame Root") << "the section's zero byte ends the read";
}

TEST(HierarchyMeshTLCP, TreesTooDeepOrCutShortLeaveAnEmptyModel)
{
    CModelBytes deep;
    deep.Byte(1);
    for (int i = 0; i < 300; ++i)
    {
        ImportFrame(deep, "F");
        deep.Byte(1);
    }
    CModelBytes cut;
    cut.Byte(1);
    ImportFrame(cut, "Root");
    for (const std::string& sBytes : {deep.Bytes(), cut.Bytes().substr(0, 30)})
    {
        CCurrentLogScope log;
        CModelFileFixture files;
        CHierarchyMesh model;
        EXPECT_FALSE(model.OpenTLCP(files.OpenBytes(sBytes), ""));
        EXPECT_EQ(model.GetRoot(), nullptr);
        EXPECT_NE(ReadSystemLog().find("imported frame tree"), std::string::npos);
    }
}
