#pragma once
// VECTOR: the system's own three-float vector, stored as x, y, z (12 bytes wherever it is
// written raw). The ground plane is XY and Z is height. It stays a plain value: arrays of it
// are stored as blocks of their bytes.

#include "platform/d3d9/Math.h"

#include <cmath>

struct VECTOR
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    VECTOR() = default;
    VECTOR(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    // Arithmetic, component-wise
    VECTOR& operator+=(const VECTOR& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    VECTOR& operator-=(const VECTOR& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    VECTOR& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    VECTOR operator+(VECTOR v) const { return VECTOR(x + v.x, y + v.y, z + v.z); }
    VECTOR operator-(VECTOR v) const { return VECTOR(x - v.x, y - v.y, z - v.z); }
    VECTOR operator-() const { return VECTOR(-x, -y, -z); }

    // Setting from another vector; the perpendiculars turn v by +-90 degrees about Z and keep
    // this vector's z.
    void SetNegative(const VECTOR& v) { *this = -v; }
    void SetPerpendicularLeft(const VECTOR& v);
    void SetPerpendicularRight(const VECTOR& v);

    bool operator==(const VECTOR& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const VECTOR& v) const { return !(*this == v); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // In place; a zero vector stays zero.
    void Normalize()
    {
        const float fLength = Length();
        if (fLength == 0.0f)
            return;
        *this *= 1.0f / fLength;
    }
};

// The ground-plane part of a vector.
D3DXVECTOR2 CopyVector2(const VECTOR& v);
