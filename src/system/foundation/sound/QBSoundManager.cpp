/*
 * Plays the game's sounds and music through DirectSound. Loaded sounds sit in a map keyed by id
 * and in the form, effect and battle-noise tables, and own the buffers; playing one wraps a free
 * buffer in a descriptor, which joins the active list once it has started. SetHead moves the
 * listener to the camera, recomputes the distance volumes and now and then deletes finished
 * descriptors. Music stays outside that list, in its own member, so pausing and clean-up do not
 * touch it. InitializeSound has to succeed before sounds can be loaded or played, and descriptors
 * must go before the sounds whose buffers they use.
 */
#include "system/foundation/sound/QBSoundManager.h"

#include "platform/win32/PathResolver.h"
#include "system/foundation/math/Geometry.h"

#include "system/foundation/CoreServices.h"
#include "system/foundation/Logger.h"
#include "system/foundation/SceneServices.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/RiffWaveFile.h"
#include "system/foundation/sound/Sound.h"
#include "system/foundation/sound/SoundDescriptor.h"
#include "system/foundation/sound/SoundDevice.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <span>
#include <utility>

namespace
{
const char* const kSourcePath = "System/Sm/QBSoundManager";
constexpr BYTE kFadeOverflow = 200;
// At or below this music level a switch of music skips the fade and starts the new piece at once.
constexpr BYTE kFadeDipFloor = 3;

// The game core's logger, on which volumes, playing, music and descriptors are reported.
CLogger* CoreLogger()
{
    const ICoreServices* pCore = GetCoreServices();
    return pCore ? pCore->GetLogger() : nullptr;
}

// Null while there is no core services object, so callers test the result before using the log.
CTimeLog* CoreTimeLog()
{
    const ICoreServices* pCore = GetCoreServices();
    return pCore ? pCore->GetTimeLog() : nullptr;
}

// The listener's eye, look-at point and up vector; false before the scene has a camera.
bool ListenerView(D3DXVECTOR3& vEye, D3DXVECTOR3& vLookAt, D3DXVECTOR3& vUp)
{
    return gpSceneServices && gpSceneServices->GetCameraVectors(vEye, vLookAt, vUp);
}

// Constants are read from the table when it exists; the defaults stand in before it does.
int ConstInt(int nIndex, int nDefault)
{
    // The table is looked up on each call, so a value read through here at the point of use
    // follows the table, while one copied into a member stays as it was.
    return gpConstArray ? gpConstArray->GetInt(nIndex) : nDefault;
}
unsigned int ConstUInt(int nIndex, unsigned int nDefault)
{
    return gpConstArray ? gpConstArray->GetUInt(nIndex) : nDefault;
}
float ConstFloat(int nIndex, float fDefault)
{
    return gpConstArray ? gpConstArray->GetFloat(nIndex) : fDefault;
}

BYTE ClampLevel(BYTE nLevel)
{
    return std::min(nLevel, CQBSoundManager::MAX_VOLUME);
}
} // namespace

// The distances and the rolloff are read once, here. If the constant table is created later, the
// defaults 100, 2500 and 2.0 stay in force for this object. The window handle is not used;
// InitializeSound gets its own.
CQBSoundManager::CQBSoundManager(HWND, CLogger* pLogger)
    : m_pLogger(pLogger), m_nFormSoundMinDistance(ConstInt(SOUND_FORM_CSILLAPODAS_MINIMALIS_TAVOLSAG, 100)),
      m_nFormSoundMaxDistance(ConstInt(SOUND_FORM_CSILLAPODAS_MAXIMALIS_TAVOLSAG, 2500)),
      m_fRolloff(ConstFloat(SOUND_GLOBAL_CSILLAPODAS_MERTEKE, 2.0f))
{
    if (CTimeLog* pTimeLog = CoreTimeLog())
        pTimeLog->Add(TIMELOG_COUNTER);
}

CQBSoundManager::~CQBSoundManager()
{
    // A fade tick after this point would reach a manager that no longer exists.
    if (m_nFadeTimer)
        KillTimer(nullptr, m_nFadeTimer);
    // Order matters from here on: stopping a looping descriptor still reaches the buffer of its
    // sound, so the descriptors go before the sounds, and the device that made the buffers goes
    // last.
    DeleteAllDescriptors();
    delete m_pMusic;
    ClearPreloadedSounds();
    ClearSoundTables();
    delete m_pDevice;
}

// Life and set-up

bool CQBSoundManager::InitializeSound(HWND hWnd)
{
    m_pDevice = new CSoundDevice();
    LPDIRECTSOUND3DLISTENER pListener = nullptr;
    // The || chain stops at the first failure, so the listener is requested only from a device
    // that was initialized and took the 2-channel, 22050 Hz, 16-bit format.
    if (FAILED(m_pDevice->Initialize(hWnd, DSSCL_PRIORITY)) ||
        FAILED(m_pDevice->SetPrimaryBufferFormat(2, 22050, 16)) ||
        FAILED(m_pDevice->Get3DListenerInterface(&pListener)))
    {
        delete m_pDevice;
        // The loaders test m_pDevice, so a null here makes them refuse their work instead of using
        // a deleted device.
        m_pDevice = nullptr;
        if (m_pLogger)
            m_pLogger->Log(LOG_SOUND, 0,
                           "[CQBSoundManager::InitializeSound] Error initializing DirectSound.");
        return false;
    }
    DS3DLISTENER params{};
    // DirectSound checks dwSize to recognise the structure, so it has to be set before
    // GetAllParameters.
    params.dwSize = sizeof(DS3DLISTENER);
    pListener->GetAllParameters(&params);
    params.vPosition = {0.0f, 0.0f, 0.0f};
    params.vOrientFront = {0.0f, 0.0f, 1.0f};
    params.vOrientTop = {0.0f, 1.0f, 0.0f};
    // The distance factor is in metres per world unit: at 0.1, a distance of 2500 units counts as
    // 250 metres.
    params.flDistanceFactor = 0.1f;
    params.flRolloffFactor = m_fRolloff;
    // A Doppler factor of zero switches off pitch shifts caused by movement.
    params.flDopplerFactor = 0.0f;
    pListener->SetAllParameters(&params, DS3D_IMMEDIATE);
    // The interface was handed over with a reference, which is given back here; SetHead asks for
    // the listener again each time it runs.
    pListener->Release();
    m_bInitialized = true;
    return true;
}

// Does the regular upkeep and has to be called repeatedly: without it, distance volumes go stale
// as the camera moves and finished one-shots pile up in the active list.
void CQBSoundManager::SetHead()
{
    if (!m_bInitialized)
        return;
    LPDIRECTSOUND3DLISTENER pListener = nullptr;
    if (FAILED(m_pDevice->Get3DListenerInterface(&pListener)))
    {
        if (m_pLogger)
            m_pLogger->Log(LOG_SOUND, 0, "[CQBSoundManager::SetHead] Can't get listener");
        return;
    }
    D3DXVECTOR3 vEye, vAt, vUp;
    if (ListenerView(vEye, vAt, vUp))
    {
        pListener->SetPosition(vEye.x, vEye.y, vEye.z, DS3D_IMMEDIATE);
        // The front vector is a direction, not a point, so the eye is subtracted from the look-at
        // point. Eye (10, 0, 5) looking at (10, 20, 5) gives (0, 20, 0).
        pListener->SetOrientation(vAt.x - vEye.x, vAt.y - vEye.y, vAt.z - vEye.z, vUp.x, vUp.y, vUp.z,
                                  DS3D_IMMEDIATE);
    }
    pListener->Release();
    UpdatePseudo3DVolumes();
    CTimeLog* pTimeLog = CoreTimeLog();
    DWORD dwRunTime = 0;
    // Clean-up waits until the counter has passed the refresh time, and it is skipped during a
    // pause. A paused one-shot reports that it is not playing, so DeleteFinishedDescriptors would
    // take it for finished and ResumeSounds would have nothing left to restart.
    if (!pTimeLog || m_bPaused || !pTimeLog->Exists(TIMELOG_COUNTER) ||
        !pTimeLog->QueryRunTime(TIMELOG_COUNTER, dwRunTime) ||
        dwRunTime <= ConstUInt(SOUND_DELETE_STOPPED_REFRESH_TIME, 1000))
        return;
    if (m_pMusic)
        m_pMusic->SetVolumeLevel(m_nMusicVolume);
    DeleteFinishedDescriptors();
    pTimeLog->Reset(TIMELOG_COUNTER);
}

void CQBSoundManager::DeleteFinishedDescriptors()
{
    // Runs backwards because DeleteListedDescriptor removes entry i; the entries that shift down
    // have already been visited.
    for (int i = m_aActiveDescriptors.GetCount() - 1; i >= 0; --i)
    {
        CSoundDescriptorBase* pDescriptor = m_aActiveDescriptors[i];
        // Looping descriptors are kept even when silent, because their pointers were handed to
        // callers, who end them through StopAndDelete.
        if (!pDescriptor->IsLooping() && !pDescriptor->IsPlaying())
            DeleteListedDescriptor(i);
    }
}

void CQBSoundManager::SetPaused(bool bPaused)
{
    // A repeated call with the same state must do nothing: a second pause would have no new work,
    // and a second resume would find its list already emptied.
    if (bPaused == m_bPaused)
        return;
    m_bPaused = bPaused;
    if (bPaused)
        PauseSounds();
    else
        ResumeSounds();
}

void CQBSoundManager::PauseSounds()
{
    for (CSoundDescriptorBase* pDescriptor : m_aActiveDescriptors)
    {
        // Sounds that are already silent are left out, so the paused list holds just those that
        // this pause interrupted.
        if (!pDescriptor->IsPausable() || !pDescriptor->IsPlaying())
            continue;
        pDescriptor->Pause();
        m_aPausedDescriptors.push_back(pDescriptor);
    }
}

// Only what the pause stopped plays again: a one-shot that had ended before the pause, still
// listed until the next clean-up, is not replayed.
void CQBSoundManager::ResumeSounds()
{
    for (CSoundDescriptorBase* pDescriptor : m_aPausedDescriptors)
    {
        // The volume settings may have changed during the pause, so the level is worked out again
        // before the sound is heard.
        pDescriptor->SetVolumeLevel(VolumeFor(static_cast<LONG>(pDescriptor->GetId())));
        pDescriptor->Play(pDescriptor->IsLooping());
    }
    m_aPausedDescriptors.clear();
}

// Volumes

void CQBSoundManager::SetSoundVolume(BYTE nLevel)
{
    m_nSoundVolume = ClampLevel(nLevel);
    // Placed sounds mix the level with distance, so those already playing need their attenuation
    // computed anew.
    UpdatePseudo3DVolumes();
}

void CQBSoundManager::SetTerrainSoundVolume(BYTE nLevel)
{
    m_nTerrainVolume = ClampLevel(nLevel);
    UpdatePseudo3DVolumes();
}

// With bStore the level becomes the one that PlayMusic returns to; fade steps pass false, so the
// level from before the fade survives. The result is 0 in every case.
int CQBSoundManager::SetMusicVolume(BYTE nLevel, bool bStore)
{
    CLogger* pLogger = CoreLogger();
    if (nLevel > MAX_VOLUME)
    {
        if (pLogger)
            pLogger->Log(LOG_SOUND, 0, "Volume can't be greater then 10");
        nLevel = MAX_VOLUME;
    }
    m_nMusicVolume = nLevel;
    if (m_pMusic)
        m_pMusic->SetVolumeLevel(nLevel);
    if (bStore)
        m_nStoredMusicVolume = nLevel;
    if (pLogger)
        pLogger->Log(LOG_SOUND, 1, "Music volume set to %d", nLevel);
    return 0;
}

// Turns level and distance into an attenuation: silent beyond the maximum distance, the plain
// level inside the minimum, and a linear fall divided by the rolloff in between.
void CQBSoundManager::UpdatePseudo3DVolume(CPseudo3DSoundDescriptor* pDescriptor)
{
    const BYTE nLevel = VolumeFor(static_cast<LONG>(pDescriptor->GetId()));
    const VECTOR vPosition = pDescriptor->GetPosition();
    // Before the scene has a camera, every placed sound counts as next to the listener.
    D3DXVECTOR3 vEye, vAt, vUp;
    // The eye's z is replaced by 0, so moving the camera along z alone does not change how loud a
    // placed sound is.
    const float fDistance =
        ListenerView(vEye, vAt, vUp) ? PointDistance(VECTOR(vEye.x, vEye.y, 0.0f), vPosition) : 0.0f;
    const float fMin = static_cast<float>(pDescriptor->GetMinDistance());
    const float fMax = static_cast<float>(pDescriptor->GetMaxDistance());
    LONG nAttenuation = 0;
    if (fDistance > fMax)
        nAttenuation = DSBVOLUME_MIN;
    else if (fDistance < fMin || fMax <= fMin)
        nAttenuation = VolumeToAttenuation(nLevel);
    else
    {
        // Fine levels are cut to the scale's range before the conversion, so an odd rolloff
        // constant (zero, or tiny) cannot overflow it.
        const float fFine = (1.0f - (fDistance - fMin) / (fMax - fMin)) / m_fRolloff * nLevel * 10.0f;
        // NaN, which 0 / 0 yields when the rolloff is zero, needs its own test: comparisons with
        // NaN are false, so std::clamp would pass it through and the cast to int would be
        // undefined.
        const float fClamped = std::isnan(fFine) ? 255.0f : std::clamp(fFine, 0.0f, 255.0f);
        nAttenuation = LevelToAttenuation(static_cast<int>(fClamped));
    }
    pDescriptor->SetAttenuation(nAttenuation);
}

void CQBSoundManager::UpdatePseudo3DVolumes()
{
    for (CSoundDescriptorBase* pDescriptor : m_aActiveDescriptors)
        if (auto* pPseudo3D = dynamic_cast<CPseudo3DSoundDescriptor*>(pDescriptor))
            UpdatePseudo3DVolume(pPseudo3D);
}

// Loading

// Sound names come from data (tables, scripts, set-ups): a name that is absolute or leads out of
// the data folder is refused before anything is opened.
bool CQBSoundManager::IsDataSoundName(const char* pszFile) const
{
    std::string sResolved;
    const EPathVerdict eVerdict = ResolvePath(pszFile, EPathOrigin::Data, sResolved);
    if (eVerdict == EPathVerdict::Ok)
        return true;
    if (m_pLogger)
        m_pLogger->Log(LOG_SOUND, 0, "[CQBSoundManager] Refused sound file name %s: %s", pszFile ? pszFile : "",
                       DescribePathVerdict(eVerdict));
    return false;
}

// Checks the format and keeps nothing: the file object is local, and LoadWaveSound3D lets the
// device read the file again. The result of Open is not looked at; a missing format stands for any
// failure to read.
bool CQBSoundManager::Load(const char* pszFile)
{
    CRiffWaveFile file;
    file.Open(pszFile, nullptr, CRiffWaveFile::WAVEFILE_READ);
    const WAVEFORMATEX* pwfx = file.GetFormat();
    // Stays null when the file passes; otherwise it is a log format with one %s for the file name.
    // The missing-format test comes first because the others read through pwfx.
    const char* pszProblem = nullptr;
    if (!pwfx)
        pszProblem = "[CQBSoundManager::Load] Invalid wave file format. Filename=%s";
    else if (pwfx->nChannels >= 2)
        pszProblem = "[CQBSoundManager::Load] Wave file must be mono for 3D control. Filename=%s";
    else if (pwfx->wFormatTag != WAVE_FORMAT_PCM)
        pszProblem = "[CQBSoundManager::Load] Wave file must be PCM for 3D control. Filename=%s";
    if (pszProblem && m_pLogger)
        m_pLogger->Log(LOG_SOUND, 0, pszProblem, pszFile ? pszFile : "");
    return pszProblem == nullptr;
}

// On success the caller owns the new sound. dwBuffers sets how many copies exist to play from, so
// that one sound can overlap itself.
bool CQBSoundManager::LoadWaveSound(CSound** ppSound, const char* pszFile, DWORD dwBuffers)
{
    if (!m_pDevice || !IsDataSoundName(pszFile))
        return false;
    if (SUCCEEDED(m_pDevice->Create(ppSound, pszFile, DSBCAPS_CTRLVOLUME, DS3DALG_DEFAULT, dwBuffers)))
        return true;
    if (m_pLogger)
        m_pLogger->Log(LOG_SOUND, 0, "Unknown error loading %s", pszFile ? pszFile : "");
    return false;
}

// A sound that fails after it was made is deleted again, so a failed load leaves nothing behind.
bool CQBSoundManager::LoadWaveSound3D(CSound** ppSound, const char* pszFile, DWORD dwBuffers)
{
    if (!m_pDevice || !ppSound || !IsDataSoundName(pszFile) || !Load(pszFile))
        return false;
    CSound* pSound = nullptr;
    const HRESULT hr =
        m_pDevice->Create(&pSound, pszFile, DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_MUTE3DATMAXDISTANCE,
                          DS3DALG_NO_VIRTUALIZATION, dwBuffers);
    // Compares with S_OK rather than using SUCCEEDED, because DS_NO_VIRTUALIZATION is itself a
    // success code and is treated as a failed load here.
    bool bOk = hr == S_OK;
    if (hr == DS_NO_VIRTUALIZATION && m_pLogger)
        m_pLogger->Log(LOG_SOUND, 0, "3D Virtualization is not supported on this computer.");
    // bOk is tested before GetBufferCount, since pSound may be null when the creation failed.
    for (DWORD i = 0; bOk && i < pSound->GetBufferCount(); ++i)
    {
        LPDIRECTSOUND3DBUFFER p3DBuffer = nullptr;
        if (FAILED(pSound->Query3DBuffer(i, &p3DBuffer)))
        {
            if (m_pLogger)
                m_pLogger->Log(LOG_SOUND, 0, "ERROR: Could not get 3D buffer.");
            delete pSound;
            return false;
        }
        p3DBuffer->SetMode(DS3DMODE_NORMAL, DS3D_IMMEDIATE);
        p3DBuffer->Release();
    }
    if (!bOk)
    {
        delete pSound;
        if (m_pLogger)
            m_pLogger->Log(LOG_SOUND, 0, "Unknown error loading %s", pszFile ? pszFile : "");
        return false;
    }
    *ppSound = pSound;
    return true;
}

bool CQBSoundManager::LoadOggFile(CSound** ppSound, const char* pszFile)
{
    if (!m_pDevice || !IsDataSoundName(pszFile))
        return false;
    m_pDevice->CreateFromOgg(ppSound, pszFile, DSBCAPS_CTRLVOLUME);
    if (!*ppSound && m_pLogger)
        m_pLogger->Log(LOG_SOUND, 0, "Unknown error loading %s", pszFile ? pszFile : "");
    return true;
}

bool CQBSoundManager::PreloadSound(const char* pszFile, LONG nId, bool bSeveral)
{
    CSound* pSound = nullptr;
    if (!LoadWaveSound(&pSound, pszFile, bSeveral ? 5 : 1))
        return false;
    // The lookup adds an empty entry for a new id, and deleting null does nothing. For a known id
    // the old sound is deleted only after the new one has loaded, so a failed load keeps the old
    // one.
    CSound*& pEntry = m_preloadedSounds[nId];
    delete pEntry;
    pEntry = pSound;
    return true;
}

// Returns NO_SOUND without an initialized device and 0 when the file cannot be loaded.
// GetPreloadedSound refuses id 0, so that result finds no sound later.
LONG CQBSoundManager::LoadSound(const char* pszFile, bool bSeveral)
{
    if (!m_bInitialized)
        return NO_SOUND;
    if (!PreloadSound(pszFile, m_nNextDynamicId, bSeveral))
        return 0;
    // The counter moves on only after a successful load, so a failure uses up no id.
    return m_nNextDynamicId++;
}

LONG CQBSoundManager::LoadOggSound(const char* pszFile)
{
    if (!m_bInitialized)
        return NO_SOUND;
    CSound* pSound = nullptr;
    LoadOggFile(&pSound, pszFile);
    m_preloadedSounds[m_nNextDynamicId] = pSound;
    return m_nNextDynamicId++;
}

// Returns the lower-case text after the last dot, or an empty string without one:
// "Battle.Theme.WAV" gives "wav".
CString CQBSoundManager::GetFileExtension(const char* pszFile)
{
    const CString sFile(pszFile);
    const int nDot = sFile.ReverseFind('.');
    if (nDot < 0)
        return CString();
    CString sExtension = sFile.Mid(nDot + 1);
    sExtension.MakeLower();
    return sExtension;
}

LONG CQBSoundManager::LoadMusic(const char* pszFile)
{
    const CString sExtension = GetFileExtension(pszFile);
    if (sExtension == "wav")
        return LoadSound(pszFile, false);
    if (sExtension == "ogg")
        return LoadOggSound(pszFile);
    return NO_SOUND;
}

CSound* CQBSoundManager::GetPreloadedSound(LONG nId)
{
    // Id 0 is treated as not found without a lookup, matching the value LoadSound returns on
    // failure.
    const auto it = nId == 0 ? m_preloadedSounds.end() : m_preloadedSounds.find(nId);
    if (it != m_preloadedSounds.end())
        return it->second;
    if (m_pLogger)
        m_pLogger->Log(LOG_SOUND, 0, "Error: could not find preloaded sound. ID = %ld",
                       static_cast<long>(nId));
    return nullptr;
}

// Does nothing while a buffer of the sound is playing, so callers such as StopMusic have to stop
// it first. An entry may hold a null sound, hence the test before the buffers are asked.
void CQBSoundManager::UnloadSound(LONG nId)
{
    const auto it = nId == 0 ? m_preloadedSounds.end() : m_preloadedSounds.find(nId);
    if (it == m_preloadedSounds.end() || (it->second && it->second->IsAnyBufferPlaying()))
        return;
    delete it->second;
    m_preloadedSounds.erase(it);
}

// Replaces the slot's sound only after the new one has loaded; on failure the slot keeps what it
// had. The slot owns its sound until it is replaced or ClearSoundTables runs.
bool CQBSoundManager::LoadTableSound(CSound*& pSlot, bool b3D, const char* pszFile)
{
    CSound* pSound = nullptr;
    const bool bLoaded = b3D ? LoadWaveSound3D(&pSound, pszFile, 5) : LoadWaveSound(&pSound, pszFile, 5);
    if (!bLoaded)
        return false;
    delete pSlot;
    pSlot = pSound;
    return true;
}

namespace
{
// The upper bound is excluded, as for array indexes: with a count of 3, the values 0, 1 and 2
// pass.
bool InRange(int nValue, int nCount)
{
    return nValue >= 0 && nValue < nCount;
}
} // namespace

// All four indexes are checked before the slot is addressed, because LoadTableSound gets a
// reference to it and cannot tell a bad one.
bool CQBSoundManager::LoadFormSound(bool b3D, int nSoundClass, int nActivity, int nSize, int nVariant,
                                    const char* pszFile)
{
    if (!m_bInitialized || !InRange(nSoundClass, SOUND_CLASSES) || !InRange(nActivity, ACTIVITIES) ||
        !InRange(nSize, TROOP_SIZES) || !InRange(nVariant, VARIANTS))
        return false;
    return LoadTableSound(m_apFormSounds[nSoundClass][nActivity][nSize][nVariant], b3D, pszFile);
}

bool CQBSoundManager::LoadEffectSound(bool b3D, int nKind, int nSize, int nVariant, const char* pszFile)
{
    if (!m_bInitialized || !InRange(nKind, EFFECT_KINDS) || !InRange(nSize, TROOP_SIZES) ||
        !InRange(nVariant, VARIANTS))
        return false;
    return LoadTableSound(m_apEffectSounds[nKind][nSize][nVariant], b3D, pszFile);
}

bool CQBSoundManager::LoadBattleNoise(bool b3D, int nSoundClass, int nKind, int nSize, int nVariant,
                                      const char* pszFile)
{
    if (!m_bInitialized || !InRange(nSoundClass, SOUND_CLASSES) || !InRange(nKind, NOISE_KINDS) ||
        !InRange(nSize, TROOP_SIZES) || !InRange(nVariant, VARIANTS))
        return false;
    return LoadTableSound(m_apBattleNoises[nSoundClass][nKind][nSize][nVariant], b3D, pszFile);
}

void CQBSoundManager::ClearPreloadedSounds()
{
    for (auto& [nId, pSound] : m_preloadedSounds)
        delete pSound;
    m_preloadedSounds.clear();
}

void CQBSoundManager::ClearSoundTables()
{
    // Views the multi-dimensional table as one run of pointers whose length comes from sizeof, so
    // changing a dimension needs no change here. Each slot is set to null as its sound is deleted,
    // so a second call deletes nothing twice.
    for (CSound*& pSound : std::span(&m_apFormSounds[0][0][0][0], sizeof(m_apFormSounds) / sizeof(CSound*)))
        delete std::exchange(pSound, nullptr);
    for (CSound*& pSound : std::span(&m_apEffectSounds[0][0][0], sizeof(m_apEffectSounds) / sizeof(CSound*)))
        delete std::exchange(pSound, nullptr);
    for (CSound*& pSound :
         std::span(&m_apBattleNoises[0][0][0][0], sizeof(m_apBattleNoises) / sizeof(CSound*)))
        delete std::exchange(pSound, nullptr);
}

// Descriptors

CSoundDescriptorBase* CQBSoundManager::CreateDescriptor(LONG nId, bool bPausable)
{
    if (!m_bInitialized)
        return nullptr;
    CSound* pSound = GetPreloadedSound(nId);
    LPDIRECTSOUNDBUFFER pBuffer =
        pSound ? pSound->GetBufferAt(static_cast<DWORD>(pSound->PickFreeBufferIndex())) : nullptr;
    return pBuffer ? new CSoundDescriptorBase(static_cast<DWORD>(nId), pBuffer, bPausable) : nullptr;
}

CPseudo3DSoundDescriptor* CQBSoundManager::CreatePseudo3DDescriptor(CSound* pSound, bool bPausable, LONG nId)
{
    if (!m_bInitialized || !pSound)
        return nullptr;
    LPDIRECTSOUNDBUFFER pBuffer = pSound->GetBufferAt(static_cast<DWORD>(pSound->PickFreeBufferIndex()));
    return pBuffer ? new CPseudo3DSoundDescriptor(static_cast<DWORD>(nId), pBuffer, bPausable) : nullptr;
}

C3DSoundDescriptor* CQBSoundManager::Create3DDescriptor(CSound* pSound, bool bPausable, LONG nId)
{
    if (!m_bInitialized || !pSound)
        return nullptr;
    // The index is picked once and used for both interfaces, so that the plain and the 3D pointer
    // belong to the same buffer.
    const int nIndex = pSound->PickFreeBufferIndex();
    LPDIRECTSOUNDBUFFER pBuffer = pSound->GetBufferAt(static_cast<DWORD>(nIndex));
    LPDIRECTSOUND3DBUFFER p3DBuffer = nullptr;
    if (!pBuffer || FAILED(pSound->Query3DBuffer(static_cast<DWORD>(nIndex), &p3DBuffer)) || !p3DBuffer)
        return nullptr;
    return new C3DSoundDescriptor(static_cast<DWORD>(nId), pBuffer, p3DBuffer, bPausable);
}

// Gives nothing during a pause, when a descriptor that is not playing may just be held: starting
// it again would take it away from ResumeSounds.
CSoundDescriptorBase* CQBSoundManager::FindReusableDescriptor(LONG nId) const
{
    if (m_bPaused)
        return nullptr;
    for (CSoundDescriptorBase* pDescriptor : m_aActiveDescriptors)
        if (pDescriptor->GetId() == static_cast<DWORD>(nId) && !pDescriptor->IsPlaying())
            return pDescriptor;
    return nullptr;
}

bool CQBSoundManager::HasActiveDescriptor(CSoundDescriptorBase* pDescriptor) const
{
    return m_aActiveDescriptors.Contains(pDescriptor);
}

// Stops the sound first, since deleting the descriptor does not silence a buffer it does not own.
// The paused list is cleared of the pointer as well, or ResumeSounds would use a deleted object.
void CQBSoundManager::DeleteListedDescriptor(int nIndex)
{
    CSoundDescriptorBase* pDescriptor = m_aActiveDescriptors[nIndex];
    pDescriptor->Stop();
    m_aActiveDescriptors.RemoveAt(nIndex);
    std::erase(m_aPausedDescriptors, pDescriptor);
    delete pDescriptor;
}

// The pointer is looked up in the list before it is used, so null or an unlisted descriptor just
// returns false. Music is not listed and has to be ended with StopMusic.
bool CQBSoundManager::StopAndDelete(CSoundDescriptorBase* pDescriptor)
{
    const int nIndex = pDescriptor ? m_aActiveDescriptors.Find(pDescriptor) : -1;
    if (nIndex < 0)
        return false;
    DeleteListedDescriptor(nIndex);
    return true;
}

// Loops are stopped; a one-shot plays on to its end from its sound's buffer, which the
// descriptor never owned, so its record can go at once.
void CQBSoundManager::ReleaseDescriptors()
{
    for (CSoundDescriptorBase* pDescriptor : m_aActiveDescriptors)
    {
        if (pDescriptor->IsLooping())
            pDescriptor->Stop();
        delete pDescriptor;
    }
    m_aActiveDescriptors.RemoveAll();
    m_aPausedDescriptors.clear();
}

void CQBSoundManager::DeleteAllDescriptors()
{
    ReleaseDescriptors();
}

// Counts neither the music, which is not listed, nor sounds that are held by a pause.
int CQBSoundManager::CountPlayingSounds() const
{
    return static_cast<int>(std::count_if(m_aActiveDescriptors.begin(), m_aActiveDescriptors.end(),
                                          [](const CSoundDescriptorBase* p) { return p->IsPlaying(); }));
}

// Playing

void CQBSoundManager::PlaySound(LONG nId)
{
    CLogger* pLogger = CoreLogger();
    CSoundDescriptorBase* pDescriptor = FindReusableDescriptor(nId);
    if (!pDescriptor)
        pDescriptor = CreateDescriptor(nId, false);
    if (!pDescriptor)
    {
        if (pLogger)
            pLogger->Log(LOG_SOUND, 0, "Can't get descriptor for sound( ID %d )", nId);
        return;
    }
    const bool bJingle = nId == VICTORY_JINGLE || nId == DEFEAT_JINGLE;
    // Jingles follow the stored music level rather than the current one, which a fade may have
    // brought down to 0 by the time they play.
    pDescriptor->SetVolumeLevel(bJingle ? m_nStoredMusicVolume : VolumeFor(nId));
    if (!pDescriptor->Play(false))
    {
        if (pLogger)
            pLogger->Log(LOG_SOUND, 0, "play sound( ID %d ) failed", nId);
        // A reused descriptor still belongs to the active list; only one made in this call may be
        // deleted here.
        if (!HasActiveDescriptor(pDescriptor))
            delete pDescriptor;
        return;
    }
    // AddUnique, because a reused descriptor is already listed, and a second entry would lead to
    // it being deleted twice.
    m_aActiveDescriptors.AddUnique(pDescriptor);
}

// Makes a fresh descriptor each time, so several loops of one id can run side by side. The caller
// keeps the pointer to end the loop with StopAndDelete.
CSoundDescriptorBase* CQBSoundManager::PlaySoundLooped(LONG nId)
{
    CLogger* pLogger = CoreLogger();
    CSoundDescriptorBase* pDescriptor = CreateDescriptor(nId, false);
    if (!pDescriptor)
    {
        if (pLogger)
            pLogger->Log(LOG_SOUND, 0, "Can't get descriptor for sound( ID %d )", nId);
        return nullptr;
    }
    pDescriptor->SetVolumeLevel(VolumeFor(nId));
    if (!pDescriptor->Play(true))
    {
        if (pLogger)
            pLogger->Log(LOG_SOUND, 0, "play sound( ID %d ) failed", nId);
        delete pDescriptor;
        return nullptr;
    }
    m_aActiveDescriptors.AddUnique(pDescriptor);
    return pDescriptor;
}

// Takes over the descriptor: it ends up in the active list or is deleted. Null is accepted, so the
// result of CreatePseudo3DDescriptor can be passed straight in.
CPseudo3DSoundDescriptor* CQBSoundManager::PlayPseudo3D(CPseudo3DSoundDescriptor* pDescriptor, float x,
                                                        float y, float z, int nMin, int nMax, bool bLoop)
{
    if (!pDescriptor)
        return nullptr;
    if (!pDescriptor->PlayAt(x, y, z, nMin, nMax, bLoop))
    {
        delete pDescriptor;
        return nullptr;
    }
    // Has to follow PlayAt, which receives the position and range that this calculation reads back
    // from the descriptor.
    UpdatePseudo3DVolume(pDescriptor);
    m_aActiveDescriptors.Add(pDescriptor);
    return pDescriptor;
}

CPseudo3DSoundDescriptor* CQBSoundManager::PlaySoundAt(LONG nId, float x, float y, float z, int nMin,
                                                       int nMax, bool bPausable)
{
    if (!m_bInitialized)
        return nullptr;
    return PlayPseudo3D(CreatePseudo3DDescriptor(GetPreloadedSound(nId), bPausable, nId), x, y, z, nMin, nMax,
                        true);
}

// Reports success only, since a one-shot's descriptor may be deleted by the next clean-up.
bool CQBSoundManager::PlaySoundAtOnce(LONG nId, float x, float y, float z, int nMin, int nMax, bool bPausable)
{
    if (!m_bInitialized)
        return false;
    return PlayPseudo3D(CreatePseudo3DDescriptor(GetPreloadedSound(nId), bPausable, nId), x, y, z, nMin, nMax,
                        false) != nullptr;
}

C3DSoundDescriptor* CQBSoundManager::PlayDescriptor3D(C3DSoundDescriptor* pDescriptor, float x, float y,
                                                      float z, int nMin, int nMax, bool bLoop)
{
    if (!pDescriptor)
        return nullptr;
    // Just the level is set here; the fall with distance is left to DirectSound's 3D buffer,
    // unlike for the pseudo-3D sounds.
    pDescriptor->SetVolumeLevel(VolumeFor(static_cast<LONG>(pDescriptor->GetId())));
    if (!pDescriptor->Play3D(x, y, z, nMin, nMax, bLoop))
    {
        delete pDescriptor;
        return nullptr;
    }
    m_aActiveDescriptors.Add(pDescriptor);
    return pDescriptor;
}

C3DSoundDescriptor* CQBSoundManager::PlaySound3D(LONG nId, float x, float y, float z, int nMin, int nMax,
                                                 bool bPausable)
{
    if (!m_bInitialized)
        return nullptr;
    return PlayDescriptor3D(Create3DDescriptor(GetPreloadedSound(nId), bPausable, nId), x, y, z, nMin, nMax,
                            true);
}

// A variant is drawn; an empty slot falls back to the variants below it.
CPseudo3DSoundDescriptor* CQBSoundManager::PlayTableSound(CSound* const* apVariants, float x, float y,
                                                          float z, bool bLoop, bool bPausable)
{
    if (!m_bInitialized)
        return nullptr;
    int nVariant = CRandomGenerator::GetInstance().RandInt(RANDOM_SOUND, VARIANTS, kSourcePath, __LINE__);
    // A draw of 2 with slots 2 and 1 empty plays slot 0. The search never goes up, so with only
    // slot 2 filled a draw of 0 or 1 plays nothing; variants should be filled from slot 0.
    while (!apVariants[nVariant])
    {
        if (nVariant == 0)
            return nullptr;
        --nVariant;
    }
    CPseudo3DSoundDescriptor* pDescriptor =
        PlayPseudo3D(CreatePseudo3DDescriptor(apVariants[nVariant], bPausable, NO_SOUND), x, y, z,
                     m_nFormSoundMinDistance, m_nFormSoundMaxDistance, bLoop);
    // A one-shot gives null even when it plays, so null does not mean failure there; its
    // descriptor may soon be deleted by the clean-up and must not be kept.
    return bLoop ? pDescriptor : nullptr;
}

CPseudo3DSoundDescriptor* CQBSoundManager::PlayFormSound(float x, float y, float z, int nSoundClass,
                                                         int nActivity, int nSize, bool bLoop, bool bPausable)
{
    if (!InRange(nSoundClass, SOUND_CLASSES) || !InRange(nActivity, ACTIVITIES) ||
        !InRange(nSize, TROOP_SIZES))
        return nullptr;
    // Three indexes leave a row of VARIANTS slots, the length PlayTableSound expects of its array.
    return PlayTableSound(m_apFormSounds[nSoundClass][nActivity][nSize], x, y, z, bLoop, bPausable);
}

CPseudo3DSoundDescriptor* CQBSoundManager::PlayEffectSound(float x, float y, float z, int nKind, int nSize,
                                                           bool bLoop, bool bPausable)
{
    if (!InRange(nKind, EFFECT_KINDS) || !InRange(nSize, TROOP_SIZES))
        return nullptr;
    return PlayTableSound(m_apEffectSounds[nKind][nSize], x, y, z, bLoop, bPausable);
}

CPseudo3DSoundDescriptor* CQBSoundManager::PlayBattleNoise(float x, float y, float z, int nSoundClass,
                                                           int nKind, int nSize, bool bLoop, bool bPausable)
{
    if (!InRange(nSoundClass, SOUND_CLASSES) || !InRange(nKind, NOISE_KINDS) || !InRange(nSize, TROOP_SIZES))
        return nullptr;
    return PlayTableSound(m_apBattleNoises[nSoundClass][nKind][nSize], x, y, z, bLoop, bPausable);
}

// Moves the sound without computing its volume; the new distance is heard after the next
// UpdatePseudo3DVolumes, which SetHead runs.
void CQBSoundManager::SetDescriptorPosition(CPseudo3DSoundDescriptor* pDescriptor, float x, float y, float z)
{
    if (pDescriptor)
        pDescriptor->SetPosition(x, y, z);
}

void CQBSoundManager::SetDescriptor3DPosition(C3DSoundDescriptor* pDescriptor, float x, float y, float z)
{
    if (pDescriptor)
        pDescriptor->Set3DPosition(x, y, z);
}

// Music

CSoundDescriptorBase* CQBSoundManager::PlayMusic(LONG nId, bool bLoop)
{
    // A fade may have left the current level below the stored one; the new music starts at the
    // stored level.
    if (m_nMusicVolume != m_nStoredMusicVolume)
        SetMusicVolume(m_nStoredMusicVolume, true);
    // StopMusic also unloads the sound that was playing, so nId has to be another id than that of
    // the current music.
    StopMusic();
    CSoundDescriptorBase* pDescriptor = CreateDescriptor(nId, false);
    if (!pDescriptor)
        return nullptr;
    pDescriptor->SetVolumeLevel(m_nMusicVolume);
    if (!pDescriptor->Play(bLoop))
    {
        delete pDescriptor;
        return nullptr;
    }
    m_pMusic = pDescriptor;
    m_nMusicId = nId;
    return pDescriptor;
}

void CQBSoundManager::StopMusic()
{
    if (m_pMusic)
    {
        // UnloadSound refuses a sound that is still playing, so the stop has to come first or the
        // sound would stay loaded.
        m_pMusic->Stop();
        UnloadSound(m_nMusicId);
        delete m_pMusic;
        m_pMusic = nullptr;
    }
    m_nMusicId = NO_SOUND;
}

// Only sets the fade up; MusicFadeTimerProc then moves the volume one level per tick. The timer
// belongs to the calling thread, which must keep handling messages for the ticks to arrive.
// Returns 0 if no timer could be made.
UINT_PTR CQBSoundManager::StartMusicFade(BYTE nTarget, UINT nPeriod)
{
    CLogger* pLogger = CoreLogger();
    // A target this high is taken as a BYTE that went below zero: 2 - 4 arrives as 254 and becomes
    // 0. Values between MAX_VOLUME and this limit are cut to MAX_VOLUME instead.
    if (nTarget > kFadeOverflow)
    {
        if (pLogger)
            pLogger->Log(LOG_SOUND, 0, "Volume overflow!");
        nTarget = 0;
    }
    else if (nTarget > MAX_VOLUME)
    {
        if (pLogger)
            pLogger->Log(LOG_SOUND, 0, "Volume can't be greater then 10");
        nTarget = MAX_VOLUME;
    }
    // One fade at a time: a second timer would tick the same fade and outlive it.
    if (m_nFadeTimer)
        KillFadeTimer("Could not kill timer!");
    m_nFadeTarget = nTarget;
    // Remembers the level before the first step, so that PlayMusic can return to it after the
    // fade.
    m_nStoredMusicVolume = m_nMusicVolume;
    // Without a window, the system ignores the id passed in and returns a new one, which KillTimer
    // needs later.
    m_nFadeTimer = SetTimer(nullptr, 0, nPeriod, MusicFadeTimerProc);
    if (!m_nFadeTimer && pLogger)
        pLogger->Log(LOG_SOUND, 0, "Failed to create music fade in/out timer");
    return m_nFadeTimer;
}

void CQBSoundManager::KillFadeTimer(const char* pszFailure)
{
    if (!KillTimer(nullptr, m_nFadeTimer))
    {
        if (CLogger* pLogger = CoreLogger())
        {
            pLogger->Log(LOG_SOUND, 0, "%s", pszFailure);
            pLogger->Flush();
        }
    }
    // Cleared even if KillTimer failed, so the destructor and the next fade do not try the same id
    // again.
    m_nFadeTimer = 0;
}

// The callback is static and gets no object pointer, so the manager is fetched through the shell
// services on each tick.
void CQBSoundManager::MusicFadeTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    const IShellServices* pShell = GetShellServices();
    CQBSoundManager* pManager = pShell ? pShell->GetSoundManager() : nullptr;
    if (!pManager)
    {
        if (CLogger* pLogger = CoreLogger())
            pLogger->Log(LOG_SOUND, 0, "Can't get SM manager!");
        return;
    }
    const BYTE nVolume = pManager->m_nMusicVolume;
    // The end is noticed on the tick after the target is reached: from 8 to 4, four ticks lower
    // the volume and the fifth finishes the fade.
    if (nVolume == pManager->m_nFadeTarget)
        pManager->OnMusicFadeFinished();
    else
        pManager->SetMusicVolume(
            static_cast<BYTE>(nVolume < pManager->m_nFadeTarget ? nVolume + 1 : nVolume - 1), false);
}

// Stops the timer first, then starts whatever was waiting for the fade: new looping music, a
// one-shot sound, or both in that order.
void CQBSoundManager::OnMusicFadeFinished()
{
    KillFadeTimer("Could not kill timer!");
    if (m_nPendingMusicId != NO_SOUND)
    {
        PlayMusic(m_nPendingMusicId, true);
        m_nPendingMusicId = NO_SOUND;
        SetMusicVolume(m_nStoredMusicVolume, true);
        m_nFadeTarget = m_nMusicVolume;
    }
    if (m_nAfterFadeId != NO_SOUND)
    {
        PlaySound(m_nAfterFadeId);
        m_nAfterFadeId = NO_SOUND;
        // The current level drops to 0 but the stored one is left alone, so a jingle keeps its
        // loudness and the next PlayMusic brings the music back at the old level.
        m_nMusicVolume = 0;
        if (m_pMusic)
            m_pMusic->SetVolumeLevel(0);
        if (CLogger* pLogger = CoreLogger())
            pLogger->Log(LOG_SOUND, 1, "Music volume set to %d", 0);
        m_nFadeTarget = 0;
    }
}

void CQBSoundManager::LoadAndPlayMusic(const char* pszFile)
{
    CLogger* pLogger = CoreLogger();
    if (pLogger)
    {
        pLogger->Log(LOG_SOUND, 0, "Loand and play music %s", pszFile ? pszFile : "");
        pLogger->Flush();
    }
    const LONG nId = LoadMusic(pszFile);
    // With no music, or music already very quiet, there is nothing worth fading and the new piece
    // starts directly.
    if (!m_pMusic || m_nMusicVolume <= kFadeDipFloor)
    {
        PlayMusic(nId, true);
        return;
    }
    if (m_nFadeTimer)
    {
        if (pLogger)
            pLogger->Log(LOG_SOUND, 0, "Killing previous timer");
        KillFadeTimer("Could not kill timer!(2)");
    }
    if (pLogger)
        pLogger->Flush();
    // Set before the fade starts, because OnMusicFadeFinished reads it to know which music to
    // play.
    m_nPendingMusicId = nId;
    const int nSteps = ConstInt(SOUND_SWITCHMUSIC_FADOUT_STEPNUM, 4);
    const int nPeriod = ConstInt(SOUND_SWITCHMUSIC_FADOUT_STEPDURATION, 250);
    // Volume 8 with 4 steps gives target 4; volume 4 gives 0. The comparison keeps the result from
    // going negative before it is cast to BYTE.
    const int nTarget = nSteps < m_nMusicVolume ? m_nMusicVolume - nSteps : 0;
    StartMusicFade(static_cast<BYTE>(nTarget), static_cast<UINT>(std::max(nPeriod, 0)));
}
