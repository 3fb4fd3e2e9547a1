#include "system/battlenet/Halo.h"

#include "platform/d3d9/Math.h"
#include "system/battlenet/ByPassRoad.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Transcendental.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>

namespace
{

// Rounds half up (trunc, then one more from a fraction of 0.5).
double RoundHalfUp(double v)
{
    const double t = std::trunc(v);
    return (v - t) >= 0.5 ? t + 1.0 : t;
}

// Whether v (at least 0) lies farther than fMargin (relative) from the nearest k + 0.5, where
// rounding half up changes its answer.
bool IsFractionClearOfHalf(double v, double fFraction, double fMargin)
{
    return std::fabs(fFraction - 0.5) > fMargin * (v + 1.0);
}

bool IsClearOfHalf(double v, double fMargin)
{
    return IsFractionClearOfHalf(v, v - std::trunc(v), fMargin);
}

bool IsAnyNaN(float a, float b, float c, float d)
{
    return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d);
}

// Serials are drawn from one count for every net, so that a kept answer never matches another
// net's; 0 is skipped when the count wraps.
std::uint32_t NextGroundSerial()
{
    static std::atomic<std::uint32_t> nNext{1};
    std::uint32_t nSerial = nNext.fetch_add(1, std::memory_order_relaxed);
    while (nSerial == 0)
        nSerial = nNext.fetch_add(1, std::memory_order_relaxed);
    return nSerial;
}

} // namespace

void C_Halo::NoteGroundChanged()
{
    m_nGroundSerial = NextGroundSerial();
}

C_Halo::C_Halo() : m_nGroundSerial(NextGroundSerial())
{
    m_aMapProperties.Add(0);
    SetMagicOwner(this, MAGIC_OWNER_KIND);
}

C_Halo::~C_Halo()
{
    FreeCells();
    ReleaseLineBuffers();
}

// ---------------------------------------------------------------------------------------------
// Making the net

bool C_Halo::CreateCells(int nWidth, int nHeight)
{
    FreeCells();
    if (nWidth < 2 || nHeight < 2)
        return false;
    const std::uint64_t nCount = static_cast<std::uint64_t>(nWidth) * static_cast<std::uint64_t>(nHeight);
    if (nCount * sizeof(MovementVertex) > 0xFFFFFFFFull)
        return false;
    m_pCells = std::make_unique<MovementVertex[]>(static_cast<size_t>(nCount));
    m_iWidth = nWidth;
    m_iHeight = nHeight;
    m_iCellCount = static_cast<int>(nCount);
    NoteGroundChanged();
    return true;
}

void C_Halo::FreeCells()
{
    m_pCells.reset();
    m_iWidth = 0;
    m_iHeight = 0;
    m_iCellCount = 0;
    NoteGroundChanged();
}

void C_Halo::SetBounds(float fSizeX, float fSizeY, float fMinX, float fMaxX, float fMinY, float fMaxY)
{
    m_fSizeX = fSizeX;
    m_fSizeY = fSizeY;
    m_fMinX = fMinX;
    m_fMaxX = fMaxX;
    m_fMinY = fMinY;
    m_fMaxY = fMaxY;
    NoteGroundChanged();
}

void C_Halo::SetCellSpacing(float fCellWidth, float fCellDepth)
{
    m_fCellWidth = fCellWidth;
    m_fCellDepth = fCellDepth;
    RefreshSpacingInverse();
}

void C_Halo::RefreshSpacingInverse()
{
    m_spacingInverse.fWidth = m_fCellWidth;
    m_spacingInverse.fDepth = m_fCellDepth;
    m_spacingInverse.dInvWidth = 1.0 / static_cast<double>(m_fCellWidth);
    m_spacingInverse.dInvDepth = 1.0 / static_cast<double>(m_fCellDepth);
    m_spacingInverse.fInvDepth = static_cast<float>(m_spacingInverse.dInvDepth);
    NoteGroundChanged();
}

void C_Halo::UpdateCellSpacingFromBounds()
{
    if (m_iWidth < 2 || m_iHeight < 2)
        return;
    m_fCellWidth = (m_fMaxX - m_fMinX) / static_cast<float>(m_iWidth - 1);
    m_fCellDepth = (m_fMaxY - m_fMinY) / static_cast<float>(m_iHeight - 1);
    RefreshSpacingInverse();
}

void C_Halo::SetActiveRect(float fMinX, float fMinY, float fMaxX, float fMaxY)
{
    m_rcActive.m_fMinX = fMinX;
    m_rcActive.m_fMinY = fMinY;
    m_rcActive.m_fMaxX = fMaxX;
    m_rcActive.m_fMaxY = fMaxY;
    NoteGroundChanged();
}

// ---------------------------------------------------------------------------------------------
// Cell lookups

bool C_Halo::GetNearestColRow(int& nColumn, int& nRow, float x, float y) const
{
    return GetNearestColRowIn(nColumn, nRow, x, y, m_bActiveRect);
}

bool C_Halo::GetNearestColRowIn(int& nColumn, int& nRow, float x, float y, bool bActiveRect) const
{
    if (!HasCells())
        return false;
    // The lookup refuses the rectangle's edges; the height queries accept them.
    if (bActiveRect && !(x > m_rcActive.m_fMinX && x < m_rcActive.m_fMaxX && y > m_rcActive.m_fMinY &&
                         y < m_rcActive.m_fMaxY))
        return false;
    if (!(x >= m_fMinX && x <= m_fMaxX && y >= m_fMinY && y <= m_fMaxY))
        return false;
    if (!(m_fCellWidth > 0.0f && m_fCellDepth > 0.0f))
        return false;
    const double dx = static_cast<double>(x) - static_cast<double>(m_fMinX);
    const double dy = static_cast<double>(y) - static_cast<double>(m_fMinY);
    if (HasSpacingInverse())
    {
        // The product by the reciprocal is within a few units in the last place of the
        // quotient: away from a half it rounds to the same cell, and the rare point near one
        // is divided as below.
        const double qx = dx * m_spacingInverse.dInvWidth;
        const double qy = dy * m_spacingInverse.dInvDepth;
        // Both are at least 0 here; below 2^30 their whole parts are ints, and the fraction
        // over the int is the fraction over the truncated double, exactly.
        constexpr double INT_RANGE = 1073741824.0;
        if (qx < INT_RANGE && qy < INT_RANGE)
        {
            const int nWholeX = static_cast<int>(qx);
            const int nWholeY = static_cast<int>(qy);
            const double fFractionX = qx - static_cast<double>(nWholeX);
            const double fFractionY = qy - static_cast<double>(nWholeY);
            if (IsFractionClearOfHalf(qx, fFractionX, 1e-9) && IsFractionClearOfHalf(qy, fFractionY, 1e-6))
            {
                nColumn = std::min(nWholeX + (fFractionX >= 0.5 ? 1 : 0), m_iWidth - 1);
                nRow = std::min(nWholeY + (fFractionY >= 0.5 ? 1 : 0), m_iHeight - 1);
                return true;
            }
        }
        else if (IsClearOfHalf(qx, 1e-9) && IsClearOfHalf(qy, 1e-6))
        {
            nColumn = ClampedIndex(RoundHalfUp(qx), m_iWidth);
            nRow = ClampedIndex(RoundHalfUp(qy), m_iHeight);
            return true;
        }
    }
    // fx in double, fy rounded to float: every build then rounds a point on a cell line alike.
    const double fx = dx / static_cast<double>(m_fCellWidth);
    const float fy = static_cast<float>(dy / static_cast<double>(m_fCellDepth));
    nColumn = ClampedIndex(RoundHalfUp(fx), m_iWidth);
    nRow = ClampedIndex(RoundHalfUp(static_cast<double>(fy)), m_iHeight);
    return true;
}

bool C_Halo::GetCellIndex(int& nIndex, float x, float y) const
{
    int nColumn = 0;
    int nRow = 0;
    if (!GetNearestColRow(nColumn, nRow, x, y))
        return false;
    nIndex = nRow * m_iWidth + nColumn;
    return true;
}

void C_Halo::GetCellRef(MovementVertex*& pCell, float x, float y)
{
    int nIndex = 0;
    pCell = GetCellIndex(nIndex, x, y) ? &m_pCells[static_cast<size_t>(nIndex)] : nullptr;
}

MovementVertex* C_Halo::GetCellAtByDivision(float x, float y)
{
    const int nX = static_cast<int>(x) - m_lattice.nLowX;
    const int nY = static_cast<int>(y) - m_lattice.nLowY;
    if (static_cast<unsigned>(nX) > static_cast<unsigned>(m_lattice.nSpanX) ||
        static_cast<unsigned>(nY) > static_cast<unsigned>(m_lattice.nSpanY))
        return nullptr;
    const int nDX = nX + m_lattice.nLowX - m_lattice.nOriginX;
    const int nDY = nY + m_lattice.nLowY - m_lattice.nOriginY;
    const int nColumn = LatticeIndex(nDX, m_lattice.nStepX, m_iWidth);
    const int nRow = LatticeIndex(nDY, m_lattice.nStepY, m_iHeight);
    return &m_pCells[static_cast<size_t>(nRow * m_iWidth + nColumn)];
}

MovementVertex* C_Halo::GetCellAtPlain(float x, float y)
{
    if (m_lattice.nMadeSerial != m_nGroundSerial)
    {
        RefreshCellLattice();
        if (m_lattice.nTableSerial == m_nGroundSerial)
            return GetCellAt(x, y);
    }
    constexpr float WHOLE_RANGE = 8388608.0f;
    if (m_lattice.nExactSerial == m_nGroundSerial && std::fabs(x) < WHOLE_RANGE && std::fabs(y) < WHOLE_RANGE)
        return GetCellAtByDivision(x, y);
    // Toward zero, not down: (-0.7, 10.2) looks up (0, 10).
    MovementVertex* pCell = nullptr;
    GetCellRef(pCell, std::trunc(x), std::trunc(y));
    return pCell;
}

void C_Halo::RefreshFlatAtZero() const
{
    m_nFlatCheckedSerial = m_nGroundSerial;
    m_bFlatAtZero = false;
    if (!HasCells() || !(m_fCellWidth >= 1.0f && m_fCellDepth >= 1.0f))
        return;
    for (const float f : {m_fMinX, m_fMaxX, m_fMinY, m_fMaxY, m_fCellWidth, m_fCellDepth})
        if (!std::isfinite(f))
            return;
    const MovementVertex* pFirst = m_pCells.get();
    m_bFlatAtZero = std::all_of(pFirst, pFirst + m_iCellCount, [](const MovementVertex& cell) { return cell.height == 0; });
}

void C_Halo::RefreshHeightBox() const
{
    SHeightBox box;
    box.nSerial = m_nGroundSerial;
    box.bFlat = IsFlatAtZero();
    box.dInvWidth = BlendInverseWidth();
    box.fInvDepth = BlendInverseDepth();
    box.fCornerY = m_avCorners[0].y;
    box.dCornerX = static_cast<double>(m_avCorners[0].x);
    m_heightBox = box;
    if (!HasCells() || !(m_fCellWidth > 0.0f && m_fCellDepth > 0.0f))
        return;
    const float fLowX = m_fMinX + m_fCellWidth;
    const float fHighX = m_fMaxX - m_fCellWidth;
    const float fLowY = m_fMinY + m_fCellDepth;
    const float fHighY = m_fMaxY - m_fCellDepth;
    const SRect& r = m_rcActive;
    if (IsAnyNaN(fLowX, fHighX, fLowY, fHighY) ||
        (m_bActiveRect && IsAnyNaN(r.m_fMinX, r.m_fMaxX, r.m_fMinY, r.m_fMaxY)))
        return;
    // Without NaNs, x >= a and x >= b hold together exactly when x >= max(a, b); so for the
    // upper bounds with min.
    m_heightBox.fLowX = m_bActiveRect ? std::max(fLowX, r.m_fMinX) : fLowX;
    m_heightBox.fHighX = m_bActiveRect ? std::min(fHighX, r.m_fMaxX) : fHighX;
    m_heightBox.fLowY = m_bActiveRect ? std::max(fLowY, r.m_fMinY) : fLowY;
    m_heightBox.fHighY = m_bActiveRect ? std::min(fHighY, r.m_fMaxY) : fHighY;
    m_heightBox.bInside = AreBoxQuadsInside(m_heightBox);
    m_heightBox.bBlendInside = m_heightBox.bInside && !m_heightBox.bFlat;
}

bool C_Halo::AreBoxQuadsInside(const SHeightBox& box) const
{
    // The blend's quotients grow with x and y (a rounded difference, then a product with a
    // positive reciprocal), so the box's corners bound those of every point it accepts.
    const double ix = box.dInvWidth;
    const float iy = box.fInvDepth;
    if (!(ix > 0.0 && iy > 0.0f && box.fLowX <= box.fHighX && box.fLowY <= box.fHighY))
        return false;
    const auto RowOf = [this, iy](float y) { return static_cast<double>((y - m_avCorners[0].y) * iy); };
    const auto ColumnOf = [this, ix](float x) {
        return (static_cast<double>(x) - static_cast<double>(m_avCorners[0].x)) * ix;
    };
    const double fLowRow = RowOf(box.fLowY);
    const double fHighRow = RowOf(box.fHighY);
    const double fLowColumn = ColumnOf(box.fLowX);
    const double fHighColumn = ColumnOf(box.fHighX);
    if (!(fLowRow > 0.0 && fHighRow < static_cast<double>(m_iHeight - 1) && fLowColumn > 0.0 &&
          fHighColumn < static_cast<double>(m_iWidth - 1)))
        return false;
    // The quad's far corner of the highest row and column is the last index the blend reads.
    const std::int64_t nFarCorner = static_cast<std::int64_t>(static_cast<int>(fHighRow) + 1) * m_iWidth +
                                    static_cast<int>(fHighColumn) + 1;
    return nFarCorner < m_iCellCount;
}

void C_Halo::RefreshCellLattice()
{
    m_lattice = SCellLattice{};
    m_lattice.nMadeSerial = m_nGroundSerial;
    if (!HasCells())
        return;
    // Bounds and quotients below 2^22: the float quotient of the row then errs by less than
    // a quarter of the least distance, 1 / 2s, from a whole quotient to a half.
    constexpr double LIMIT = 4194304.0;
    const auto IsWhole = [](double v) { return std::fabs(v) < LIMIT && std::trunc(v) == v; };
    const double fMinX = m_fMinX;
    const double fMinY = m_fMinY;
    const double fStepX = m_fCellWidth;
    const double fStepY = m_fCellDepth;
    if (!(IsWhole(fMinX) && IsWhole(fMinY) && IsWhole(fStepX) && IsWhole(fStepY) && fStepX >= 1.0 && fStepY >= 1.0))
        return;
    if (!(std::fabs(m_fMaxX) < LIMIT && std::fabs(m_fMaxY) < LIMIT))
        return;
    // A whole n passes n >= min and n <= max of the bounds, and n > min and n < max of the
    // active rectangle.
    double fLowX = fMinX;
    double fHighX = std::floor(static_cast<double>(m_fMaxX));
    double fLowY = fMinY;
    double fHighY = std::floor(static_cast<double>(m_fMaxY));
    if (m_bActiveRect)
    {
        const SRect& r = m_rcActive;
        if (std::isnan(r.m_fMinX) || std::isnan(r.m_fMaxX) || std::isnan(r.m_fMinY) || std::isnan(r.m_fMaxY))
            return;
        fLowX = std::max(fLowX, std::floor(static_cast<double>(r.m_fMinX)) + 1.0);
        fHighX = std::min(fHighX, std::ceil(static_cast<double>(r.m_fMaxX)) - 1.0);
        fLowY = std::max(fLowY, std::floor(static_cast<double>(r.m_fMinY)) + 1.0);
        fHighY = std::min(fHighY, std::ceil(static_cast<double>(r.m_fMaxY)) - 1.0);
    }
    if (!(fLowX <= fHighX && fLowY <= fHighY && fHighX - fMinX < LIMIT && fHighY - fMinY < LIMIT))
        return;
    m_lattice.nLowX = static_cast<int>(fLowX);
    m_lattice.nSpanX = static_cast<int>(fHighX - fLowX);
    m_lattice.nLowY = static_cast<int>(fLowY);
    m_lattice.nSpanY = static_cast<int>(fHighY - fLowY);
    m_lattice.nOriginX = static_cast<int>(fMinX);
    m_lattice.nOriginY = static_cast<int>(fMinY);
    m_lattice.nStepX = static_cast<int>(fStepX);
    m_lattice.nStepY = static_cast<int>(fStepY);
    m_lattice.nExactSerial = m_nGroundSerial;
    FillLatticeTables();
}

void C_Halo::FillLatticeTables()
{
    // A map's spans are a few thousand; a net far wider keeps to the division.
    constexpr size_t MAX_ENTRIES = 1 << 18;
    const size_t nColumns = static_cast<size_t>(m_lattice.nSpanX) + 1;
    const size_t nRows = static_cast<size_t>(m_lattice.nSpanY) + 1;
    if (nColumns + nRows > MAX_ENTRIES)
        return;
    m_aLatticeTables.resize(nColumns + nRows);
    // Columns and row starts are at least 0, and their sums are cell indexes.
    std::uint32_t* pColumnOf = m_aLatticeTables.data();
    std::uint32_t* pRowStartOf = pColumnOf + nColumns;
    for (size_t i = 0; i < nColumns; ++i)
        pColumnOf[i] = static_cast<std::uint32_t>(
            LatticeIndex(m_lattice.nLowX + static_cast<int>(i) - m_lattice.nOriginX, m_lattice.nStepX, m_iWidth));
    for (size_t i = 0; i < nRows; ++i)
        pRowStartOf[i] = static_cast<std::uint32_t>(
            LatticeIndex(m_lattice.nLowY + static_cast<int>(i) - m_lattice.nOriginY, m_lattice.nStepY, m_iHeight) *
            m_iWidth);
    m_lattice.pColumnOf = pColumnOf;
    m_lattice.pRowStartOf = pRowStartOf;
    m_lattice.nTableSerial = m_nGroundSerial;
}

MovementVertex* C_Halo::GetCellByIndex(int nIndex)
{
    if (!m_pCells || nIndex < 0 || nIndex >= m_iCellCount)
        return nullptr;
    return &m_pCells[static_cast<size_t>(nIndex)];
}

MovementVertex* C_Halo::GetCellAtColRow(int nColumn, int nRow)
{
    if (!m_pCells || nColumn < 0 || nColumn >= m_iWidth || nRow < 0 || nRow >= m_iHeight)
        return nullptr;
    return &m_pCells[static_cast<size_t>(nRow) * static_cast<size_t>(m_iWidth) + static_cast<size_t>(nColumn)];
}

MovementVertex* C_Halo::GetNeighbourCell(const MovementVertex* pCell, int nDirection, WORD nDistance)
{
    int c = 0;
    int r = 0;
    if (!GetCellColRow(pCell, c, r))
        return nullptr;
    const int d = nDistance;
    static constexpr int aiStep[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    const int nStep = (nDirection >= 1 && nDirection <= 8) ? nDirection : 0;
    return GetCellAtColRow(c + aiStep[nStep][0] * d, r + aiStep[nStep][1] * d);
}

float C_Halo::GetCellDistance(const MovementVertex* pA, const MovementVertex* pB)
{
    if (!pA || !pB)
        return 0.0f;
    VECTOR d = pB->GetPosition() - pA->GetPosition();
    return d.Length();
}

// ---------------------------------------------------------------------------------------------
// Heights

float C_Halo::GetHeightClamped(float x, float y) const
{
    // The box of the look-up by serial lies within one cell in from the bounds, so the clamps
    // below leave a point it accepts as it is: such a point is blended at once.
    const SHeightBox& box = HeightBox();
    if (box.bInside && box.Accepts(x, y))
        return BlendHeightInside(x, y, box);
    if (!HasCells() || !(m_fCellWidth > 0.0f && m_fCellDepth > 0.0f))
        return 0.0f;
    // Lower bound first, so a net narrower than two spacings answers at its upper bound.
    x = std::min(std::max(x, m_fMinX + m_fCellWidth), m_fMaxX - m_fCellWidth);
    y = std::min(std::max(y, m_fMinY + m_fCellDepth), m_fMaxY - m_fCellDepth);
    if (std::isnan(x) || std::isnan(y))
        return 0.0f;
    // The box follows the net's bounds, corners, spacing and active rectangle, which change the
    // serial; inside it the quads lie inside the net and the blend needs no clamps. The heights
    // are read afresh either way.
    if (box.bInside && box.Accepts(x, y))
        return BlendHeightInside(x, y, box);
    return InterpolateHeight(x, y);
}

float C_Halo::GetHeightAtFraction(float u, float v) const
{
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return 0.0f;
    const float x = u * static_cast<float>(m_iWidth) * m_fCellWidth + m_fMinX;
    const float y = v * static_cast<float>(m_iHeight) * m_fCellDepth + m_fMinY;
    return GetHeightClamped(x, y);
}

float C_Halo::GetCellHeight(float x, float y) const
{
    if (!HasCells() || !(m_fSizeX > 0.0f && m_fSizeY > 0.0f))
        return HEIGHT_OFF_NET;
    if (m_bActiveRect && !IsInActiveRectInclusive(x, y))
        return HEIGHT_OFF_NET;
    // Half a cell of extent / count, not of the spacing: the last half cell before the upper
    // bound is off the net.
    const float xs = x + (m_fSizeX / static_cast<float>(m_iWidth)) * 0.5f;
    const float ys = y + (m_fSizeY / static_cast<float>(m_iHeight)) * 0.5f;
    if (!(xs >= m_fMinX && xs <= m_fMaxX && ys >= m_fMinY && ys <= m_fMaxY))
        return HEIGHT_OFF_NET;
    const int nRow = ClampedIndex(static_cast<float>(m_iHeight - 1) / m_fSizeY * (ys - m_fMinY), m_iHeight);
    const int nColumn = ClampedIndex(static_cast<float>(m_iWidth - 1) / m_fSizeX * (xs - m_fMinX), m_iWidth);
    return static_cast<float>(m_pCells[static_cast<size_t>(nRow * m_iWidth + nColumn)].height);
}

// ---------------------------------------------------------------------------------------------
// Picking

bool C_Halo::IsQuadHit(int nColumn, int nRow, const VECTOR& vOrigin, const VECTOR& vDirection)
{
    const MovementVertex* pA = GetCellAtColRow(nColumn - 1, nRow - 1);
    const MovementVertex* pB = GetCellAtColRow(nColumn + 1, nRow - 1);
    const MovementVertex* pC = GetCellAtColRow(nColumn + 1, nRow + 1);
    const MovementVertex* pD = GetCellAtColRow(nColumn - 1, nRow + 1);
    if (!pA || !pB || !pC || !pD)
        return false;
    const auto Corner = [](const MovementVertex* pCell) {
        const VECTOR v = pCell->GetPosition();
        return D3DXVECTOR3(v.x, v.y, v.z);
    };
    const D3DXVECTOR3 a = Corner(pA);
    const D3DXVECTOR3 b = Corner(pB);
    const D3DXVECTOR3 c = Corner(pC);
    const D3DXVECTOR3 d = Corner(pD);
    const D3DXVECTOR3 origin(vOrigin.x, vOrigin.y, vOrigin.z);
    const D3DXVECTOR3 direction(vDirection.x, vDirection.y, vDirection.z);
    float u = 0.0f;
    float v = 0.0f;
    float fDistance = 0.0f;
    return D3DXIntersectTri(&a, &b, &c, &origin, &direction, &u, &v, &fDistance) ||
           D3DXIntersectTri(&a, &c, &d, &origin, &direction, &u, &v, &fDistance);
}

bool C_Halo::PickCell(const VECTOR& vOrigin, const VECTOR& vDirection, MovementVertex*& pCell)
{
    D3DXVECTOR2 step(vDirection.x, vDirection.y);
    D3DXVec2Normalize(&step, &step);
    step *= static_cast<float>(m_uPickStep);

    int nAnswer = -1;
    int c0 = 0;
    int r0 = 0;
    if (GetNearestColRowIn(c0, r0, vOrigin.x, vOrigin.y, false))
    {
        if (step.x == 0.0f && step.y == 0.0f)
        {
            nAnswer = r0 * m_iWidth + c0;
        }
        else
        {
            // The walk leaves the bounds after about span / step points; the bound only stops a
            // walk whose points no longer move (bounds far beyond float precision).
            const double fSpan = std::fabs(static_cast<double>(m_fMaxX) - m_fMinX) +
                                 std::fabs(static_cast<double>(m_fMaxY) - m_fMinY);
            const double fSteps = fSpan / static_cast<double>(m_uPickStep) + 4.0;
            const std::int64_t nMaxSteps = fSteps < 4194304.0 ? static_cast<std::int64_t>(fSteps) : 4194304;
            D3DXVECTOR2 p(vOrigin.x, vOrigin.y);
            int nBest = -1;
            int nPreviousColumn = -1;
            int nPreviousRow = -1;
            for (std::int64_t n = 0; n < nMaxSteps; ++n, p += step)
            {
                int c = 0;
                int r = 0;
                if (!GetNearestColRowIn(c, r, p.x, p.y, false))
                    break;
                if (c == nPreviousColumn && r == nPreviousRow)
                    continue;
                nPreviousColumn = c;
                nPreviousRow = r;
                if (!IsQuadHit(c, r, vOrigin, vDirection))
                    continue;
                const int e = (c - c0) * (c - c0) + (r - r0) * (r - r0);
                if (nBest < 0 || e < nBest)
                {
                    nBest = e;
                    nAnswer = r * m_iWidth + c;
                }
            }
        }
    }

    if (nAnswer < 0)
    {
        pCell = GetCellByIndex(0);
        return false;
    }
    pCell = GetCellByIndex(nAnswer);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Retreat points

void C_Halo::RefreshRetreatPointHeights()
{
    for (VECTOR& vPoint : m_avRetreatPoints)
        vPoint.z = GetHeight(vPoint.x, vPoint.y);
}

float GetElevationAngleDelta(VECTOR a, VECTOR b)
{
    const float fA = SimMath::atan2(a.z, FastSqrt(a.x * a.x + a.y * a.y));
    const float fB = SimMath::atan2(b.z, FastSqrt(b.x * b.x + b.y * b.y));
    return fB - fA;
}
