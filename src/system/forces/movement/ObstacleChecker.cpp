/*
 * Keeps lists of circular obstacles keyed by coarse grid cell, answers which list covers a ground
 * point, and saves or loads them all. A lookup turns the point into a net column and row, divides
 * these by the cell size and searches the map for the resulting key. The geometry set by SetGrid
 * or by loading must therefore match the keys the records were added under.
 */
#include "system/forces/movement/ObstacleChecker.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"

#include <stdexcept>

namespace
{
// Every failure reports the one text of the class.
[[noreturn]] void Fail()
{
    throw std::runtime_error("obstacle load");
}
} // namespace

void CObstacleChecker::Clear()
{
    m_Obstacles.clear();
    m_nCellWidth = m_nCellHeight = m_nGridWidth = m_nGridHeight = 0;
    m_fBuilt = false;
}

// Records already held keep their keys, which later lookups read against the new grid width. A
// grid width or height of zero is accepted, but then no lookup gets past the range test.
void CObstacleChecker::SetGrid(int nCellWidth, int nCellHeight, int nGridWidth, int nGridHeight)
{
    m_nCellWidth = nCellWidth;
    m_nCellHeight = nCellHeight;
    m_nGridWidth = nGridWidth;
    m_nGridHeight = nGridHeight;
    m_fBuilt = nCellWidth > 0 && nCellHeight > 0;
}

void CObstacleChecker::GetObstaclesAt(float x, float y, AArray<SObstacleData>& aObstacles) const
{
    aObstacles.RemoveAll();
    if (const AArray<SObstacleData>* pObstacles = FindObstaclesAt(x, y))
        aObstacles = *pObstacles;
}

const AArray<SObstacleData>* CObstacleChecker::FindObstaclesAt(float x, float y) const
{
    // Most battles have no records: the place test asks many times a step.
    if (m_Obstacles.empty())
        return nullptr;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    // A loaded geometry of zero cells per grid cell would divide by zero.
    if (!m_fBuilt || !pNet || m_nCellWidth <= 0 || m_nCellHeight <= 0)
        return nullptr;
    int nColumn = 0;
    int nRow = 0;
    if (!pNet->GetCellColRow(pNet->GetCellAt(x, y), nColumn, nRow))
        return nullptr;
    const int nX = nColumn / m_nCellWidth;
    const int nY = nRow / m_nCellHeight;
    // Without this test a column past the right edge would give a key of the next grid row. With
    // net cells grouped 4 by 4 and a grid width of 10, column 9 and row 6 give nX 2 and nY 1, so
    // key 12.
    if (nX >= m_nGridWidth || nY >= m_nGridHeight)
        return nullptr;
    const auto it = m_Obstacles.find(nX + nY * m_nGridWidth);
    return it != m_Obstacles.end() ? &it->second : nullptr;
}

void CObstacleChecker::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(__FILE__, "CObstacleChecker::Serialize", [&] {
        if (buffer.IsStoring())
        {
            bool bOk = buffer.PutInt(m_nCellWidth) && buffer.PutInt(m_nCellHeight) && buffer.PutInt(m_nGridWidth) &&
                       buffer.PutInt(m_nGridHeight) && buffer.PutBool(m_fBuilt) &&
                       buffer.PutInt(static_cast<int>(m_Obstacles.size()));
            for (const auto& entry : m_Obstacles)
            {
                bOk = bOk && buffer.PutInt(entry.first) && buffer.PutUInt(static_cast<UINT>(entry.second.GetCount()));
                for (const SObstacleData& obstacle : entry.second)
                    bOk = bOk && buffer.PutBlock(&obstacle, sizeof(obstacle));
            }
            if (!bOk)
                Fail();
            return;
        }
        int anGeometry[4] = {};
        bool fBuilt = false;
        int nEntries = 0;
        if (!buffer.GetInt(anGeometry[0]) || !buffer.GetInt(anGeometry[1]) || !buffer.GetInt(anGeometry[2]) ||
            !buffer.GetInt(anGeometry[3]) || !buffer.GetBool(fBuilt) || !buffer.GetInt(nEntries) || nEntries < 0 ||
            static_cast<std::uint64_t>(nEntries) > buffer.GetRemainingBits())
            Fail();
        std::map<int, AArray<SObstacleData>> obstacles;
        for (int i = 0; i < nEntries; ++i)
        {
            int nKey = 0;
            UINT nCount = 0;
            // A record takes 128 bits, so 1280 bits left admit at most 10 of them; a larger count
            // fails before any record is read.
            if (!buffer.GetInt(nKey) || !buffer.GetUInt(nCount) ||
                nCount > buffer.GetRemainingBits() / (8 * sizeof(SObstacleData)))
                Fail();
            // A key that occurs twice in the stream adds to the same list instead of replacing it.
            AArray<SObstacleData>& aList = obstacles[nKey];
            for (UINT j = 0; j < nCount; ++j)
            {
                SObstacleData obstacle;
                if (!buffer.GetFloatBlock(&obstacle, sizeof(obstacle)))
                    Fail();
                aList.Add(obstacle);
            }
        }
        // Reached only once the whole stream has been read: a failure above throws first and
        // leaves the old records and geometry as they were.
        m_Obstacles = std::move(obstacles);
        m_nCellWidth = anGeometry[0];
        m_nCellHeight = anGeometry[1];
        m_nGridWidth = anGeometry[2];
        m_nGridHeight = anGeometry[3];
        m_fBuilt = fBuilt;
    });
}
