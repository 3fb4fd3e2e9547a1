#pragma once
// CSereg: a strategic army. Nothing makes one; what the presentation and the effects ask of
// one answers none.

class CHexaField;
class CSeregForm;

class CSereg
{
public:
    CHexaField* GetField() const { return nullptr; }
    int GetFormCount() const { return 0; }
    CSeregForm* GetForm(int) const { return nullptr; }
};
