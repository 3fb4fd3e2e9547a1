#pragma once
// CSeregForm: a form of a strategic army. Nothing makes one; the presentation's question
// whether one is marked answers no.

class CHero;
class CUnit;

class CSeregForm
{
public:
    bool IsMarked() const { return false; }
    CHero* GetHero() const { return m_pHero; }
    int GetUnitCount() const { return 0; }
    CUnit* GetUnit(int) const { return nullptr; }

private:
    CHero* m_pHero = nullptr; // not owned
};
