#pragma once
// CEffectInstanceBase: one placed instance of an effect template, as far as the models read one:
// its kind number. The effect that holds it owns it.

class CEffectInstanceBase
{
public:
    // The kind of an instance placed on a bone of a hierarchy mesh.
    static constexpr int KIND_HIERARCHY_MESH = 5;

    explicit CEffectInstanceBase(int nKind) : m_nKind(nKind) {}
    virtual ~CEffectInstanceBase() = default;
    CEffectInstanceBase(const CEffectInstanceBase&) = delete;
    CEffectInstanceBase& operator=(const CEffectInstanceBase&) = delete;

    int GetKind() const { return m_nKind; }

private:
    int m_nKind;
};
