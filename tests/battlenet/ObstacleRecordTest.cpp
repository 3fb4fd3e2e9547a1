// An obstacle's outline, bounds and box test, and its map-file record at each version.

#include "system/battlenet/Obstacle.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The scene's cast record is opaque to the obstacle; the tests give it a body of their own.
namespace
{
// The obstacles only point to casts; tests give them addresses of their own.
STerrainMeshCastInfo* CastAddress(int& n)
{
    // The result serves only as an identity: the fakes compare it and never read through it, so an
    // int is enough behind it.
    return reinterpret_cast<STerrainMeshCastInfo*>(&n);
}

AArray<D3DXVECTOR2> Points(std::initializer_list<D3DXVECTOR2> list)
{
    AArray<D3DXVECTOR2> a;
    for (const D3DXVECTOR2& p : list)
        a.Add(p);
    return a;
}

// Two objects of two casts each, addressed by (object, cast).
class CFakeCasts : public IObstacleCastSource
{
public:
    // Only the addresses of the slots matter, not their values. They are mutable because the const
    // Cast() must hand out non-const pointers, and the object has to outlive every obstacle that
    // points into it.
    mutable int aCastSlots[2][2]{};
    STerrainMeshCastInfo* Cast(int i, int k) const { return CastAddress(aCastSlots[i][k]); }

    // Cast (1, 0) alone answers yes, so a loaded obstacle that resolves to another cast fails the
    // round trip test.
    bool CastHasEnemyObjects(const STerrainMeshCastInfo* pCast) const override { return pCast == Cast(1, 0); }
    bool IsRockCast(const STerrainMeshCastInfo*) const override { return false; }
    VECTOR GetCastCentre(const STerrainMeshCastInfo* pCast) const override
    {
        return VECTOR(1.0f, 2.0f, 3.0f);
    }
    bool FindCastIndexes(const STerrainMeshCastInfo* pCast, int& nObject, int& nCast) const override
    {
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k)
                if (pCast == Cast(i, k))
                {
                    nObject = i;
                    nCast = k;
                    return true;
                }
        // An unknown cast gives -1 for both indexes, a pair that GetCastAt turns back into
        // nullptr.
        nObject = nCast = -1;
        return false;
    }
    STerrainMeshCastInfo* GetCastAt(int nObject, int nCast) const override
    {
        // The check comes before Cast(), which would otherwise index past the 2 x 2 array for
        // pairs such as (5, 0) or (0, 2).
        if (nObject < 0 || nObject > 1 || nCast < 0 || nCast > 1)
            return nullptr;
        return Cast(nObject, nCast);
    }
    void BuildRockObstacles(CRock&) override {}
};

// Installs a cast source for the length of a block. Declare it after the source so that it is
// destroyed first and the global never points to a dead object. It resets to nullptr, not to an
// earlier source, so scopes must not be nested.
class CCastSourceScope
{
public:
    explicit CCastSourceScope(IObstacleCastSource* p) { gpObstacleCastSource = p; }
    ~CCastSourceScope() { gpObstacleCastSource = nullptr; }
};

std::vector<unsigned char> ReadBytes(const std::string& sPath)
{
    CCryptedFile file;
    // EXPECT is used because the fatal ASSERT macros only compile in functions that return void.
    // Mode 1 opens for reading, mode 0 for writing.
    EXPECT_TRUE(file.Open(sPath.c_str(), 1));
    std::vector<unsigned char> bytes(file.GetSize());
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Writes the raw bytes of the value, so T fixes the width of the field: Put<BYTE>(file, 1) writes
// one byte, while a deduced int would write four.
template <typename T> void Put(CCryptedFile& file, T value)
{
    file.Write(&value, sizeof(T));
}
} // namespace

TEST(ObstacleOutline, BoundsFollowThePointsAndEmptyOutlineHasZeroBounds)
{
    CObstacle obstacle;
    EXPECT_EQ(obstacle.GetBounds(), (SObstacleBounds{0, 0, 0, 0}));
    obstacle.SetOutline(Points({{5, 7}, {-2, 9}, {8, -4}, {1, 1}}));
    // The order is min x, min y, max x, max y. The second point gives -2 and 9, the third gives 8
    // and -4.
    EXPECT_EQ(obstacle.GetBounds(), (SObstacleBounds{-2, -4, 8, 9}));
    EXPECT_EQ(obstacle.GetVertexCount(), 4);
    EXPECT_EQ(obstacle.GetVertex(2), D3DXVECTOR2(8, -4));
    // Outside the outline a shared origin point answers.
    EXPECT_EQ(obstacle.GetVertex(4), D3DXVECTOR2(0, 0));
    EXPECT_EQ(obstacle.GetVertex(-1), D3DXVECTOR2(0, 0));
    // An empty outline set over a filled one must also clear the old bounds.
    obstacle.SetOutline(AArray<D3DXVECTOR2>());
    EXPECT_EQ(obstacle.GetBounds(), (SObstacleBounds{0, 0, 0, 0}));
}

TEST(ObstacleOutline, SegmentMayCrossRejectsOnlySegmentsThatMissTheBox)
{
    CObstacle obstacle;
    obstacle.SetOutline(Points({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    struct SCase
    {
        VECTOR a, b;
        bool bMay;
    } cases[] = {
        {{-5, 2, 0}, {-1, 8, 0}, false},   // left of the box
        {{-5, -5, 0}, {20, -1, 0}, false}, // below it
        {{2, 20, 0}, {8, 11, 0}, false},   // above it
        {{20, 2, 0}, {11, 8, 0}, false},   // right of it
        {{2, 2, 0}, {8, 8, 0}, true},      // inside
        {{-5, 5, 0}, {15, 5, 0}, true},    // straight through (dy = 0)
        {{5, -5, 0}, {5, 15, 0}, true},    // straight through (dx = 0)
        {{-5, 8, 0}, {8, -5, 0}, true},    // across the lower left corner
        {{-5, 4, 0}, {4, -5, 0}, false},   // just outside that corner
        {{-5, 12, 0}, {12, -5, 0}, true},  // diagonal through
        {{-5, 20, 0}, {20, 14, 0}, false}, // passes above the top right corner
    };
    // The corner cases need more than a comparison of ranges. The segment from (-5, 4) to (4, -5)
    // overlaps the box in x and in y, yet it lies on x + y = -1 and misses the corner (0, 0); the
    // one on x + y = 3 cuts it.
    for (const SCase& c : cases)
        EXPECT_EQ(obstacle.SegmentMayCross(c.a, c.b), c.bMay) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
}

TEST(ObstacleRecord, CurrentRecordRoundTripsWithItsCast)
{
    CTempDir dir;
    CFakeCasts casts;
    CCastSourceScope scope(&casts);

    CObstacle obstacle;
    obstacle.SetOutline(Points({{1.5f, 2.5f}, {3, 4}, {-7, 8.25f}}));
    obstacle.SetRoadId(42);
    obstacle.SetCast(casts.Cast(1, 0));
    obstacle.SetDynamic(true);
    {
        // The block ends the writer's life before the file is opened again for reading.
        CCryptedFile file;
        ASSERT_TRUE(file.Open(dir.File("o.bin").c_str(), 0));
        obstacle.Save(file);
        ASSERT_TRUE(file.Close());
    }
    // 4 + 3 x 8 + 4 + 4 + 4 + 1 bytes
    const std::vector<unsigned char> bytes = ReadBytes(dir.File("o.bin"));
    // The terms are the point count, three points of two floats, the road id, the object index,
    // the cast index and the dynamic flag.
    ASSERT_EQ(bytes.size(), 41u);

    CCryptedFile file;
    ASSERT_TRUE(file.Open(dir.File("o.bin").c_str(), 1));
    CObstacle loaded;
    ASSERT_TRUE(loaded.Load(file, 125));
    EXPECT_TRUE(loaded == obstacle);
    // The 41 bytes hold no bounds, so loading has to work them out from the points again.
    EXPECT_EQ(loaded.GetBounds(), (SObstacleBounds{-7, 2.5f, 3, 8.25f}));
    EXPECT_TRUE(loaded.CastHasEnemyObjects());
    EXPECT_EQ(file.GetPosition(), file.GetSize());
}

TEST(ObstacleRecord, SavedWithoutSceneWritesNoCastAndLoadsWithoutOne)
{
    CTempDir dir;
    CFakeCasts casts;
    CObstacle obstacle;
    obstacle.SetOutline(Points({{0, 0}, {1, 1}}));
    // The obstacle does have a cast, but no source is installed yet to turn it into indexes, so
    // Save writes -1 for both.
    obstacle.SetCast(casts.Cast(0, 1));
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open(dir.File("o.bin").c_str(), 0));
        obstacle.Save(file);
        ASSERT_TRUE(file.Close());
    }
    const std::vector<unsigned char> bytes = ReadBytes(dir.File("o.bin"));
    int nObject = 0, nCast = 0;
    // The object index follows the count (4), two points (16) and the road id (4), at byte 24; the
    // cast index is at byte 28.
    std::memcpy(&nObject, &bytes[4 + 16 + 4], 4);
    std::memcpy(&nCast, &bytes[4 + 16 + 8], 4);
    EXPECT_EQ(nObject, -1);
    EXPECT_EQ(nCast, -1);

    // The source is installed before loading, so the null cast below comes from the stored -1
    // indexes and not from a missing source.
    CCastSourceScope scope(&casts);
    CCryptedFile file;
    ASSERT_TRUE(file.Open(dir.File("o.bin").c_str(), 1));
    CObstacle loaded;
    ASSERT_TRUE(loaded.Load(file, 125));
    EXPECT_EQ(loaded.GetCast(), nullptr);
}

TEST(ObstacleRecord, OlderVersionsReadOnlyTheirFields)
{
    CTempDir dir;
    CFakeCasts casts;
    CCastSourceScope scope(&casts);
    // The record carries no version of its own; the caller passes it to Load. The road id appears
    // from 117, the indexes from 122 and the dynamic flag from 124, and 116, 121 and 123 are the
    // last versions before each change.
    struct SCase
    {
        BYTE nVersion;
        bool bRoad, bIndexes, bDynamic;
    } cases[] = {
        {116, false, false, false},
        {117, true, false, false},
        {121, true, false, false},
        {122, true, true, false},
        {123, true, true, false},
        {124, true, true, true},
    };
    for (const SCase& c : cases)
    {
        CCryptedFile bytes;
        ASSERT_TRUE(bytes.Open(dir.File("o.bin").c_str(), 0));
        Put<DWORD>(bytes, 2);
        for (float f : {1.0f, 2.0f, 3.0f, 4.0f})
            Put(bytes, f);
        if (c.bRoad)
            Put<int>(bytes, 9);
        if (c.bIndexes)
        {
            Put<int>(bytes, 0);
            Put<int>(bytes, 1);
        }
        if (c.bDynamic)
            Put<BYTE>(bytes, 1);
        // A marker behind the record shows that the reader stopped at its end.
        Put<DWORD>(bytes, 0xDEADBEEF);
        ASSERT_TRUE(bytes.Close());

        CCryptedFile file;
        ASSERT_TRUE(file.Open(dir.File("o.bin").c_str(), 1));
        CObstacle loaded;
        ASSERT_TRUE(loaded.Load(file, c.nVersion)) << int(c.nVersion);
        EXPECT_EQ(loaded.GetVertexCount(), 2);
        EXPECT_EQ(loaded.GetVertex(1), D3DXVECTOR2(3, 4));
        // A field that the version lacks keeps its default: road -1, no cast, not dynamic.
        EXPECT_EQ(loaded.GetRoadId(), c.bRoad ? 9 : -1) << int(c.nVersion);
        EXPECT_EQ(loaded.GetCast(), c.bIndexes ? casts.Cast(0, 1) : nullptr) << int(c.nVersion);
        EXPECT_EQ(loaded.IsDynamic(), c.bDynamic) << int(c.nVersion);
        DWORD nMarker = 0;
        file.ReadDWord(nMarker);
        EXPECT_EQ(nMarker, 0xDEADBEEFu) << int(c.nVersion);
    }
}

TEST(ObstacleRecord, CountsPastTheDataAndIndexesOutsideTheListsAreRefused)
{
    CTempDir dir;
    CFakeCasts casts;
    CCastSourceScope scope(&casts);
    // Behind the count lie 29 bytes. Three points take 24 of them and leave 5 for the 13 bytes of
    // road id, indexes and flag, so that record runs out behind its points. 0x20000000 points of 8
    // bytes make 2^32, which is 0 in 32 bits.
    struct SCase
    {
        DWORD nCount;
        int nObject, nCast;
        bool bLoads;
    } cases[] = {
        {2, 5, 0, true},         // object index outside: no cast
        {2, 0, 2, true},         // cast index outside: no cast
        {3, 0, 0, false},        // one point more than the data holds
        {0x20000000, 0, 0, false}, // a count whose byte size wraps 32 bits
        {0xFFFFFFFF, 0, 0, false},
    };
    for (const SCase& c : cases)
    {
        CCryptedFile bytes;
        ASSERT_TRUE(bytes.Open(dir.File("o.bin").c_str(), 0));
        Put<DWORD>(bytes, c.nCount);
        for (float f : {1.0f, 2.0f, 3.0f, 4.0f})
            Put(bytes, f);
        Put<int>(bytes, 9);
        Put<int>(bytes, c.nObject);
        Put<int>(bytes, c.nCast);
        Put<BYTE>(bytes, 0);
        ASSERT_TRUE(bytes.Close());

        CCryptedFile file;
        ASSERT_TRUE(file.Open(dir.File("o.bin").c_str(), 1));
        CObstacle loaded;
        // The obstacle starts with one point, so a count of 0 after a refused load shows that the
        // old outline was dropped.
        loaded.SetOutline(Points({{7, 7}}));
        EXPECT_EQ(loaded.Load(file, 125), c.bLoads) << c.nCount;
        EXPECT_EQ(loaded.GetCast(), nullptr);
        if (!c.bLoads)
        {
            EXPECT_EQ(loaded.GetVertexCount(), 0);
        }
    }
}
