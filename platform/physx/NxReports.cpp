/*
 * Walks a contact stream with three nested cursors for pair, patch and point. All start at -1,
 * before the first element, so goNextPair, goNextPatch and goNextPoint must be called in that
 * order before a point can be read. The getters go through pair(), which gives null outside the
 * stream, and then return null, zero or kZero.
 */
#include "platform/physx/NxReports.h"

namespace
{
// Returned by reference, so it has to outlive the calls.
const NxVec3 kZero;
}

const NxContactShapePair* NxContactStreamIterator::pair() const
{
    if (!m_pStream || m_nPair < 0 || m_nPair >= static_cast<int>(m_pStream->size()))
        return nullptr;
    return &(*m_pStream)[static_cast<std::size_t>(m_nPair)];
}

bool NxContactStreamIterator::goNextPair()
{
    // Moving on puts the inner cursors back before their first element.
    ++m_nPair;
    m_nPatch = -1;
    m_nPoint = -1;
    return pair() != nullptr;
}

bool NxContactStreamIterator::goNextPatch()
{
    m_nPoint = -1;
    // A pair has one patch: the first call moves -1 to 0 and succeeds, the next reaches 1 and
    // fails.
    return pair() && ++m_nPatch == 0;
}

bool NxContactStreamIterator::goNextPoint()
{
    const NxContactShapePair* p = pair();
    // With 3 points this succeeds three times and then fails.
    return p && m_nPatch == 0 && ++m_nPoint < static_cast<int>(p->points.size());
}

NxShape* NxContactStreamIterator::getShape(NxU32 i) const
{
    const NxContactShapePair* p = pair();
    return p && i < 2 ? p->shapes[i] : nullptr;
}

NxU32 NxContactStreamIterator::getNumPoints() const
{
    const NxContactShapePair* p = pair();
    return p ? static_cast<NxU32>(p->points.size()) : 0;
}

const NxVec3& NxContactStreamIterator::getPatchNormal() const
{
    const NxContactShapePair* p = pair();
    return p ? p->normal : kZero;
}

const NxVec3& NxContactStreamIterator::getPoint() const
{
    const NxContactShapePair* p = pair();
    if (!p || m_nPoint < 0 || m_nPoint >= static_cast<int>(p->points.size()))
        return kZero;
    return p->points[static_cast<std::size_t>(m_nPoint)].point;
}

NxReal NxContactStreamIterator::getSeparation() const
{
    const NxContactShapePair* p = pair();
    if (!p || m_nPoint < 0 || m_nPoint >= static_cast<int>(p->points.size()))
        return 0.0f;
    return p->points[static_cast<std::size_t>(m_nPoint)].separation;
}
