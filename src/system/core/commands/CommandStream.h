#pragma once
// Stream helpers shared by the command item's and the index form's stream forms: a read that
// comes up short, or a count that the bits left cannot hold, ends the load.

#include "system/foundation/math/Motion.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <cmath>
#include <cstdint>

namespace CommandStream
{
// Thrown inside a guarded Serialize; the guard turns it into "Unexpected exception in ...".
struct SShortStream
{
};

inline void Require(bool bRead)
{
    if (!bRead)
        throw SShortStream{};
}

// Every entry costs at least one bit, so a count beyond the bits left is a broken stream.
inline int ReadCount(CSLBuffer& buffer)
{
    int nCount = 0;
    Require(buffer.GetInt(nCount));
    Require(nCount >= 0 && static_cast<std::uint64_t>(nCount) <= buffer.GetRemainingBits());
    return nCount;
}

// Position then orientation, six floats in one block of 24 bytes.
inline bool PutPositionDir(CSLBuffer& buffer, const SPositionDir& pos)
{
    const float af[6] = {pos.m_vPosition.x,  pos.m_vPosition.y,  pos.m_vPosition.z,
                         pos.m_vDirection.x, pos.m_vDirection.y, pos.m_vDirection.z};
    return buffer.PutBlock(af, sizeof(af));
}

// No place or direction of an order is infinite or no number.
inline void RequireFinite(const float* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        Require(std::isfinite(pValues[i]));
}

inline void GetPositionDir(CSLBuffer& buffer, SPositionDir& pos)
{
    float af[6] = {};
    Require(buffer.GetBlock(af, sizeof(af)));
    RequireFinite(af, 6);
    pos = SPositionDir(af[0], af[1], af[2], af[3], af[4], af[5]);
}

inline bool PutVectorBlock(CSLBuffer& buffer, const VECTOR& v)
{
    const float af[3] = {v.x, v.y, v.z};
    return buffer.PutBlock(af, sizeof(af));
}

inline void GetVectorBlock(CSLBuffer& buffer, VECTOR& v)
{
    float af[3] = {};
    Require(buffer.GetBlock(af, sizeof(af)));
    RequireFinite(af, 3);
    v = VECTOR(af[0], af[1], af[2]);
}

// Two runs of members that both stream forms write alike, each where its own layout puts it:
// the order's type with its timing and motion, then its formation and place.
template <typename T> void PutTypeAndMotion(CSLBuffer& buffer, const T& order)
{
    buffer.PutULong(order.cmdType);
    buffer.PutInt(order.nPatrolPlaceIndex);
    buffer.PutInt(order.nSeconds);
    buffer.PutInt(order.nVarfal);
    buffer.PutBool(order.fRunning);
    buffer.PutFloat(order.flSpeed);
    buffer.PutBool(order.fImmediateExecution);
}

template <typename T> void GetTypeAndMotion(CSLBuffer& buffer, T& order)
{
    Require(buffer.GetULong(order.cmdType));
    Require(buffer.GetInt(order.nPatrolPlaceIndex));
    Require(buffer.GetInt(order.nSeconds));
    Require(buffer.GetInt(order.nVarfal));
    Require(buffer.GetBool(order.fRunning));
    Require(buffer.GetFloat(order.flSpeed));
    Require(buffer.GetBool(order.fImmediateExecution));
}

template <typename T> void PutFormationAndPlace(CSLBuffer& buffer, const T& order)
{
    buffer.PutULong(order.nFormType);
    buffer.PutULong(order.nSeregType);
    buffer.PutULong(order.nSpecialArrangement);
    PutPositionDir(buffer, order.posOrient);
    PutVectorBlock(buffer, order.vDirection);
    buffer.PutString(order.sName);
}

template <typename T> void GetFormationAndPlace(CSLBuffer& buffer, T& order)
{
    Require(buffer.GetULong(order.nFormType));
    Require(buffer.GetULong(order.nSeregType));
    Require(buffer.GetULong(order.nSpecialArrangement));
    GetPositionDir(buffer, order.posOrient);
    GetVectorBlock(buffer, order.vDirection);
    Require(buffer.GetString(order.sName));
}
} // namespace CommandStream
