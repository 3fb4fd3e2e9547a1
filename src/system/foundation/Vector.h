#pragma once
// VECTOR: the system's own three-float vector, stored as x, y, z (12 bytes wherever it is
// written raw).

struct VECTOR
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    VECTOR() = default;
    VECTOR(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    bool operator==(const VECTOR& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const VECTOR& v) const { return !(*this == v); }
};
