#pragma once
// The runtime's basic types: integer and real aliases, 3-vectors, 3 x 3 rotations acting on
// column vectors and rigid poses (a rotation followed by a translation).

#include <cstdint>

using NxU8 = std::uint8_t;
using NxU16 = std::uint16_t;
using NxU32 = std::uint32_t;
using NxI16 = std::int16_t;
using NxI32 = std::int32_t;
using NxReal = float;
using NxF32 = float;
using NxActorGroup = NxU16;
using NxCollisionGroup = NxU16;
using NxMaterialIndex = NxU16;

constexpr NxReal NX_MAX_REAL = 3.40282347e+38f;

struct NxVec3
{
    NxReal x = 0.0f;
    NxReal y = 0.0f;
    NxReal z = 0.0f;

    NxVec3() = default;
    NxVec3(NxReal fX, NxReal fY, NxReal fZ) : x(fX), y(fY), z(fZ) {}

    NxVec3 operator+(const NxVec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    NxVec3 operator-(const NxVec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    NxVec3 operator*(NxReal f) const { return {x * f, y * f, z * f}; }
    NxVec3 operator-() const { return {-x, -y, -z}; }
    bool operator==(const NxVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    NxReal dot(const NxVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    NxVec3 cross(const NxVec3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    NxReal magnitude() const;
    // Unit length; the zero vector stays zero. Returns the length it had.
    NxReal normalize();
    bool isFinite() const;
};

// A 3 x 3 matrix acting on column vectors, kept row by row.
struct NxMat33
{
    NxReal m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    void id();
    void setRowMajor(const NxReal* p);
    void getRowMajor(NxReal* p) const;
    NxVec3 getRow(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    NxVec3 getColumn(int i) const { return {m[0][i], m[1][i], m[2][i]}; }
    void setColumn(int i, const NxVec3& v);
    NxMat33 operator*(const NxMat33& o) const;
    NxVec3 operator*(const NxVec3& v) const;
    NxMat33 transposed() const;
    bool isFinite() const;
};

// A rigid pose: points map as M p + t.
struct NxMat34
{
    NxMat33 M;
    NxVec3 t;

    void id();
    NxVec3 operator*(const NxVec3& v) const { return M * v + t; }
    // This pose after another: (*this) * o applies o first.
    NxMat34 operator*(const NxMat34& o) const;
    // The inverse of a rigid pose.
    NxMat34 inverseRT() const;
    bool isFinite() const { return M.isFinite() && t.isFinite(); }
};
