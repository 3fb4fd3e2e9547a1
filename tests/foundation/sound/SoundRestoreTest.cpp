/*
 * Checks that CSound::RestoreLostBuffer gives up on a buffer that stays lost and reports the
 * outcome in both its result and its flag. A fake buffer scripts the answers of Restore and counts
 * the calls, so no sound device is needed.
 */
#include "system/foundation/sound/Sound.h"

#include "system/foundation/sound/RiffWaveFile.h"

#include <gtest/gtest.h>

namespace
{
// A buffer that is always lost and whose restore answers as the case says.
class CLostBuffer final : public IDirectSoundBuffer
{
public:
    // A negative nLostRestores makes each Restore return hrRestore; otherwise the first
    // nLostRestores calls do and later ones succeed. With 3, the fourth call is the first to
    // return S_OK.
    explicit CLostBuffer(HRESULT hrRestore, int nLostRestores = -1)
        : m_hrRestore(hrRestore), m_nLostRestores(nLostRestores)
    {
    }
    ~CLostBuffer() override = default;

    int m_nRestores = 0;

    HRESULT GetStatus(DWORD* pStatus) override
    {
        *pStatus = DSBSTATUS_BUFFERLOST;
        return S_OK;
    }
    HRESULT Restore() override
    {
        ++m_nRestores;
        if (m_nLostRestores < 0 || m_nRestores <= m_nLostRestores)
            return m_hrRestore;
        return S_OK;
    }
    HRESULT Play(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    HRESULT GetCurrentPosition(DWORD*, DWORD*) override { return S_OK; }
    HRESULT SetCurrentPosition(DWORD) override { return S_OK; }
    HRESULT GetVolume(LONG*) override { return S_OK; }
    HRESULT SetVolume(LONG) override { return S_OK; }
    HRESULT GetPan(LONG*) override { return S_OK; }
    HRESULT SetPan(LONG) override { return S_OK; }
    HRESULT GetFrequency(DWORD*) override { return S_OK; }
    HRESULT SetFrequency(DWORD) override { return S_OK; }
    HRESULT GetFormat(WAVEFORMATEX*, DWORD, DWORD*) override { return S_OK; }
    HRESULT SetFormat(const WAVEFORMATEX*) override { return S_OK; }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return E_FAIL; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return S_OK; }

private:
    HRESULT m_hrRestore;
    int m_nLostRestores;
};
} // namespace

TEST(SoundRestore, ARestoreThatFailsEndsTheLoopAndIsReported)
{
    // A sound with no buffers and no wave is enough, because the buffer to restore is passed in.
    CSound sound(static_cast<LPDIRECTSOUNDBUFFER*>(nullptr), 0, 0, nullptr, 0);
    struct SCase
    {
        const char* pszCase;
        HRESULT hrRestore;
        int nLostRestores;
        bool bRestored;
    };
    const SCase aCases[] = {
        {"lost for ever", DSERR_BUFFERLOST, -1, false},
        {"restore fails otherwise", E_FAIL, -1, false},
        {"back after three tries", DSERR_BUFFERLOST, 3, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        CLostBuffer buffer(c.hrRestore, c.nLostRestores);
        bool bRestored = false;
        const HRESULT hr = sound.RestoreLostBuffer(&buffer, &bRestored);
        EXPECT_EQ(SUCCEEDED(hr), c.bRestored);
        EXPECT_EQ(bRestored, c.bRestored);
        // The cap keeps a buffer that is lost for ever from looping without end. The case that
        // comes back after three tries needs four calls, so the limit must allow at least that
        // many.
        EXPECT_LE(buffer.m_nRestores, CSound::RESTORE_TRIES + 1);
    }
}
