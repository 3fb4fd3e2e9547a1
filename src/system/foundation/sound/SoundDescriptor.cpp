/*
 * Controls one playing instance of a sound through a DirectSound buffer handed in at construction.
 * The base part starts, stops and pauses the buffer and turns volume levels into attenuations; the
 * 3-D kind adds a position that DirectSound evaluates, and the pseudo-3-D kind stores position and
 * distances while its loudness is set from outside. Failures are reported as false, and a missing
 * buffer is tolerated throughout.
 */
#include "system/foundation/sound/SoundDescriptor.h"

#include "system/foundation/CoreServices.h"
#include "system/foundation/Logger.h"
#include "system/foundation/time/RandomGenerator.h"

namespace
{
const char* const kSourcePath = "System/Sm/SoundDescriptor";

constexpr BYTE kMaxLevel = 10;
// Attenuations in hundredths of a decibel, indexed by level. Level 0 is DirectSound's minimum and
// level 10 is -10 dB.
constexpr LONG kLevelAttenuation[kMaxLevel + 1] = {-10000, -6600, -5600, -4700, -3900, -3200,
                                                   -2600,  -2100, -1700, -1300, -1000};
} // namespace

// The scale stops at level 10: a higher level is no louder, where it would otherwise jump to
// full volume, 10 dB above the loudest regular level.
LONG VolumeToAttenuation(BYTE nLevel)
{
    return kLevelAttenuation[nLevel > kMaxLevel ? kMaxLevel : nLevel];
}

LONG LevelToAttenuation(int nFineLevel)
{
    // The two early returns keep c between 0 and 9, so c + 1 stays within the table.
    if (nFineLevel >= kMaxLevel * 10)
        return VolumeToAttenuation(kMaxLevel);
    if (nFineLevel <= 0)
        return DSBVOLUME_MIN;
    const int c = nFineLevel / 10;
    const int r = nFineLevel % 10;
    const LONG a = VolumeToAttenuation(static_cast<BYTE>(c));
    const LONG b = VolumeToAttenuation(static_cast<BYTE>(c + 1));
    // Interpolates linearly between neighbouring levels. For 55, c is 5 and r is 5, which gives
    // -3200 + 600 * 5 / 10 = -2900.
    return a + (b - a) * r / 10;
}

CSoundDescriptorBase::CSoundDescriptorBase(DWORD dwId, LPDIRECTSOUNDBUFFER pBuffer, bool bPausable)
    : m_pBuffer(pBuffer), m_pLogger(GetCoreServices() ? GetCoreServices()->GetLogger() : nullptr),
      m_dwId(dwId), m_bPausable(bPausable)
{
}

bool CSoundDescriptorBase::Play(bool bLoop)
{
    if (!m_pBuffer)
        return false;
    // Only a loop has its start position set here. A one-shot starts at the buffer's current
    // position, which Stop rewinds and Pause keeps.
    if (bLoop)
    {
        const int nOffset =
            CRandomGenerator::GetInstance().RandRange(RANDOM_SOUND, 0, 4, kSourcePath, __LINE__);
        if (FAILED(m_pBuffer->SetCurrentPosition(static_cast<DWORD>(nOffset))))
        {
            if (m_pLogger)
                m_pLogger->Log(LOG_SOUND, 0, "Error: could not set random position");
            return false;
        }
    }
    if (FAILED(m_pBuffer->Play(0, 0, bLoop ? DSBPLAY_LOOPING : 0)))
    {
        if (m_pLogger)
            m_pLogger->Log(LOG_SOUND, 0, "Error: could not play sound");
        return false;
    }
    // Recorded only after a successful start, so a failed call leaves the earlier value.
    m_bLooping = bLoop;
    return true;
}

void CSoundDescriptorBase::SetVolumeLevel(BYTE nLevel)
{
    if (m_pBuffer)
        m_pBuffer->SetVolume(VolumeToAttenuation(nLevel));
}

bool CSoundDescriptorBase::IsPlaying() const
{
    DWORD dwStatus = 0;
    return m_pBuffer && SUCCEEDED(m_pBuffer->GetStatus(&dwStatus)) && (dwStatus & DSBSTATUS_PLAYING);
}

void CSoundDescriptorBase::Stop()
{
    // A buffer that is not playing, for example after Pause, keeps its position.
    if (!IsPlaying())
        return;
    m_pBuffer->Stop();
    m_pBuffer->SetCurrentPosition(0);
}

void CSoundDescriptorBase::Pause()
{
    if (IsPlaying())
        m_pBuffer->Stop();
}

C3DSoundDescriptor::C3DSoundDescriptor(DWORD dwId, LPDIRECTSOUNDBUFFER pBuffer,
                                       LPDIRECTSOUND3DBUFFER p3DBuffer, bool bPausable)
    : CSoundDescriptorBase(dwId, pBuffer, bPausable), m_p3DBuffer(p3DBuffer)
{
}

C3DSoundDescriptor::~C3DSoundDescriptor()
{
    // Releases the 3-D interface only; the plain buffer is not released here.
    if (m_p3DBuffer)
        m_p3DBuffer->Release();
}

bool C3DSoundDescriptor::Set3DPosition(float x, float y, float z)
{
    return m_p3DBuffer && SUCCEEDED(m_p3DBuffer->SetPosition(x, y, z, DS3D_IMMEDIATE));
}

bool C3DSoundDescriptor::Play3D(float x, float y, float z, int nMinDistance, int nMaxDistance, bool bLoop)
{
    // Also guards the calls below, because setting the position fails when there is no 3-D
    // interface.
    if (!Set3DPosition(x, y, z))
        return false;
    m_p3DBuffer->SetMinDistance(static_cast<float>(nMinDistance), DS3D_IMMEDIATE);
    m_p3DBuffer->SetMaxDistance(static_cast<float>(nMaxDistance), DS3D_IMMEDIATE);
    return Play(bLoop);
}

CPseudo3DSoundDescriptor::CPseudo3DSoundDescriptor(DWORD dwId, LPDIRECTSOUNDBUFFER pBuffer, bool bPausable)
    : CSoundDescriptorBase(dwId, pBuffer, bPausable)
{
}

bool CPseudo3DSoundDescriptor::PlayAt(float x, float y, float z, int nMinDistance, int nMaxDistance,
                                      bool bLoop)
{
    // Stores the distances and position but sets no volume; that goes through SetAttenuation.
    m_nMinDistance = nMinDistance;
    m_nMaxDistance = nMaxDistance;
    SetPosition(x, y, z);
    return Play(bLoop);
}

// Takes hundredths of a decibel as DirectSound does, not a level from 0 to 10.
void CPseudo3DSoundDescriptor::SetAttenuation(LONG nAttenuation)
{
    if (m_pBuffer)
        m_pBuffer->SetVolume(nAttenuation);
}
