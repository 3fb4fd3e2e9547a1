#pragma once
// CRuin: a ruin of the strategic map; nothing makes one.

class CRuin
{
public:
    virtual ~CRuin() = default;
};
