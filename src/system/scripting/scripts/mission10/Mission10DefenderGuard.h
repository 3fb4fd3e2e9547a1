#pragma once
// What mission 10's two defender scripts do alike: the computer's forms of a post (the temple's
// or the guard tower's) made into one army that a guard keeps at its post; once they are shot
// at they take on enemies far around, still returning when drawn too far away.

#include <memory>

class CGuard;
class CSLBuffer;

namespace Mission10
{
struct SDefenders
{
    int nFirstForm;
    const char* pszCreationFailed;
    const char* pszAlarmed;
};

class CDefenderGuard
{
public:
    CDefenderGuard();
    ~CDefenderGuard();
    CDefenderGuard(const CDefenderGuard&) = delete;
    CDefenderGuard& operator=(const CDefenderGuard&) = delete;

    // One step; false ends the script.
    bool Run(const SDefenders& defenders);
    // Alarmed, has-guard, then the guard's own fields; loading makes a new guard first.
    void Serialize(CSLBuffer& buffer);

    bool IsAlarmed() const { return m_bAlarmed; }
    const CGuard* GetGuard() const { return m_pGuard.get(); }

private:
    bool m_bAlarmed = false;
    std::unique_ptr<CGuard> m_pGuard;
};
} // namespace Mission10
