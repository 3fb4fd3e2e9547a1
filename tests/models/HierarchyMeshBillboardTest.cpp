// Impostor billboards: picture sizes from the model's box, the capacity, and the cache file
// names with hostile model names refused.

#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshBillboard.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

TEST(HierarchyMeshBillboard, PictureHeightsKeepTheAspectInMultiplesOfFour)
{
    struct SCase
    {
        float fWidth;
        float fHeight;
        int iImageHeight;
    };
    for (const SCase& c : {SCase{20, 10, 32}, SCase{30, 10, 24}, SCase{10, 10, 64}, SCase{10, 20, 128},
                           SCase{64, 1, 4}, SCase{0, 10, 64}, SCase{10, 0, 64}, SCase{NAN, 10, 64},
                           SCase{10, NAN, 64}, SCase{INFINITY, INFINITY, 64}, SCase{1e-30f, 1e30f, 4096}})
        EXPECT_EQ(CHierarchyMeshBillboard::ImageHeightFor(c.fWidth, c.fHeight), c.iImageHeight)
            << c.fWidth << " x " << c.fHeight;
}

TEST(HierarchyMeshBillboard, AModelsBillboardTakesItsSizeAndTwoMoreEntriesThanAskedFor)
{
    CHierarchyMesh model;
    auto* pRoot = new CHierarchyFrame(&model);
    auto pMesh = std::make_unique<CMesh>();
    pMesh->m_vCenter = D3DXVECTOR3(0, 0, 5);
    pMesh->m_vSize = D3DXVECTOR3(20, 4, 10);
    pRoot->AddMesh(std::move(pMesh));
    model.SetRoot(pRoot);
    model.CreateBillboard(10);
    ASSERT_NE(model.GetBillboard(), nullptr);
    EXPECT_EQ(model.GetBillboard()->GetCapacity(), 12);
    EXPECT_EQ(model.GetBillboard()->GetImageHeight(), 32);
    EXPECT_FLOAT_EQ(model.GetBillboard()->GetAspect(), 2.0f);
    EXPECT_FLOAT_EQ(model.GetBillboard()->GetHalfSize().x, 10.0f);
    model.SetBillboardCapacity(3);
    EXPECT_EQ(model.GetBillboard()->GetCapacity(), 5);
}

TEST(HierarchyMeshBillboard, CacheFilesLieBesideTheModelAndHostileNamesAreRefused)
{
    CTempDir dir;
    CCurrentLogScope log;
    CString sFile;
    ASSERT_TRUE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", "Tower", 0, sFile));
    EXPECT_EQ(sFile, "Models/Tower/Cache/Billboard/TBB_TowerDefault.bmp");
    ASSERT_TRUE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", "Tower", 12, sFile));
    EXPECT_EQ(sFile, "Models/Tower/Cache/Billboard/TBB_TowerSpecial_5.bmp");
    ASSERT_TRUE(CHierarchyMeshBillboard::CacheFileName("", "Tower", 3, sFile));
    EXPECT_EQ(sFile, "Cache/Billboard/TBB_TowerNight.bmp");
    for (const char* pszName : {"../../etc/passwd", "/abs", "a\\..\\b", "C:x", ".."})
    {
        sFile = "kept";
        EXPECT_FALSE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", pszName, 0, sFile)) << pszName;
        EXPECT_EQ(sFile, "kept");
    }
    EXPECT_FALSE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", "Tower", 13, sFile));
    EXPECT_FALSE(CHierarchyMeshBillboard::CacheFileName("Models/Tower/", "Tower", -1, sFile));
    EXPECT_NE(ReadSystemLog().find("would leave its cache folder"), std::string::npos);
}
