#pragma once
// CQBSoundManager: the one sound system of the game, reached through the game shell. It owns
// the sound device, every loaded sound and every playing instance: sounds played by numeric
// identifier (below 86 fixed and preloaded, 86 upward given to music files as they load), three
// tables of battlefield sounds by unit sound class, activity and troop size, plain, 3-D and
// pseudo-3-D playing (loudness by ground distance from the camera), one music track with
// stepped fades on a window-less timer, and a pause that stops only game-world sounds.

#include "platform/dsound/DSound.h"
#include "platform/win32/Timers.h"
#include "system/foundation/stream/AArray.h"

#include <map>
#include <vector>

class CLogger;
class CSound;
class CSoundDevice;
class CSoundDescriptorBase;
class C3DSoundDescriptor;
class CPseudo3DSoundDescriptor;
class CString;

class CQBSoundManager
{
public:
    static constexpr LONG FIRST_DYNAMIC_ID = 86;
    static constexpr LONG NO_SOUND = -1;
    static constexpr DWORD TIMELOG_COUNTER = 7;
    static constexpr LONG VICTORY_JINGLE = 70;
    static constexpr LONG DEFEAT_JINGLE = 71;
    static constexpr BYTE MAX_VOLUME = 10;

    // Table dimensions
    static constexpr int SOUND_CLASSES = 4;
    static constexpr int ACTIVITIES = 6;
    static constexpr int TROOP_SIZES = 4;
    static constexpr int VARIANTS = 3;
    static constexpr int EFFECT_KINDS = 3;
    static constexpr int NOISE_KINDS = 2;

    // The window is not used; the logger is the game shell's.
    CQBSoundManager(HWND hWnd, CLogger* pLogger);
    ~CQBSoundManager();
    CQBSoundManager(const CQBSoundManager&) = delete;
    CQBSoundManager& operator=(const CQBSoundManager&) = delete;

    // Life and set-up
    bool InitializeSound(HWND hWnd);
    bool IsInitialized() const { return m_bInitialized; }
    // Once per core frame: the listener follows the camera, distance volumes are renewed and
    // finished one-shots are cleaned up now and then.
    void SetHead();
    void SetPaused(bool bPaused);
    bool IsPaused() const { return m_bPaused; }
    // The sound device; the video player plays its soundtrack through it.
    CSoundDevice* GetSoundManager() const { return m_pDevice; }

    // Volumes: levels 0 to 10; a higher level is taken as 10.
    void SetSoundVolume(BYTE nLevel);
    void SetTerrainSoundVolume(BYTE nLevel);
    int SetMusicVolume(BYTE nLevel, bool bStore);
    BYTE GetMusicVolume() const { return m_nMusicVolume; }
    BYTE GetSoundVolume() const { return m_nSoundVolume; }
    BYTE GetTerrainSoundVolume() const { return m_nTerrainVolume; }
    BYTE GetStoredMusicVolume() const { return m_nStoredMusicVolume; }

    // Loading
    bool PreloadSound(const char* pszFile, LONG nId, bool bSeveral);
    // The new identifier; 0 when the load failed, -1 when not initialised.
    LONG LoadSound(const char* pszFile, bool bSeveral);
    LONG LoadOggSound(const char* pszFile);
    // By extension: "wav" or "ogg"; -1 for another.
    LONG LoadMusic(const char* pszFile);
    void UnloadSound(LONG nId);
    bool LoadFormSound(bool b3D, int nSoundClass, int nActivity, int nSize, int nVariant,
                       const char* pszFile);
    bool LoadEffectSound(bool b3D, int nKind, int nSize, int nVariant, const char* pszFile);
    bool LoadBattleNoise(bool b3D, int nSoundClass, int nKind, int nSize, int nVariant, const char* pszFile);
    bool IsDataSoundName(const char* pszFile) const;
    bool LoadWaveSound(CSound** ppSound, const char* pszFile, DWORD dwBuffers);
    bool LoadWaveSound3D(CSound** ppSound, const char* pszFile, DWORD dwBuffers);
    bool LoadOggFile(CSound** ppSound, const char* pszFile);
    // True when the file suits 3-D control: a mono PCM wave.
    bool Load(const char* pszFile);
    bool HasPreloadedSound(LONG nId) const { return m_preloadedSounds.count(nId) != 0; }

    // Playing
    void PlaySound(LONG nId);
    CSoundDescriptorBase* PlaySoundLooped(LONG nId);
    CPseudo3DSoundDescriptor* PlaySoundAt(LONG nId, float x, float y, float z, int nMin, int nMax,
                                          bool bPausable);
    bool PlaySoundAtOnce(LONG nId, float x, float y, float z, int nMin, int nMax, bool bPausable);
    C3DSoundDescriptor* PlaySound3D(LONG nId, float x, float y, float z, int nMin, int nMax, bool bPausable);
    CPseudo3DSoundDescriptor* PlayFormSound(float x, float y, float z, int nSoundClass, int nActivity,
                                            int nSize, bool bLoop, bool bPausable);
    CPseudo3DSoundDescriptor* PlayEffectSound(float x, float y, float z, int nKind, int nSize, bool bLoop,
                                              bool bPausable);
    CPseudo3DSoundDescriptor* PlayBattleNoise(float x, float y, float z, int nSoundClass, int nKind,
                                              int nSize, bool bLoop, bool bPausable);
    void SetDescriptorPosition(CPseudo3DSoundDescriptor* pDescriptor, float x, float y, float z);
    void SetDescriptor3DPosition(C3DSoundDescriptor* pDescriptor, float x, float y, float z);
    // Stops and deletes a listed descriptor and nulls the holder's pointer; a pointer that is
    // not listed (deleted at level end, say) is left alone.
    template <typename TDescriptor> void StopAndDeleteDescriptor(TDescriptor*& pDescriptor)
    {
        if (StopAndDelete(pDescriptor))
            pDescriptor = nullptr;
    }
    void ReleaseDescriptors();
    int CountPlayingSounds() const;
    int GetActiveDescriptorCount() const { return m_aActiveDescriptors.GetCount(); }
    CSoundDescriptorBase* GetActiveDescriptor(int i) const { return m_aActiveDescriptors[i]; }

    // Music
    void LoadAndPlayMusic(const char* pszFile);
    CSoundDescriptorBase* PlayMusic(LONG nId, bool bLoop);
    void StopMusic();
    UINT_PTR StartMusicFade(BYTE nTarget, UINT nPeriod);
    void SetSoundAfterFade(LONG nId) { m_nAfterFadeId = nId; }
    LONG GetMusicId() const { return m_nMusicId; }
    UINT_PTR GetFadeTimer() const { return m_nFadeTimer; }
    BYTE GetFadeTarget() const { return m_nFadeTarget; }
    static void MusicFadeTimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

    static bool IsTerrainSound(LONG nId) { return nId == 2 || (nId >= 5 && nId <= 14); }
    static CString GetFileExtension(const char* pszFile);

private:
    CSound* GetPreloadedSound(LONG nId);
    CSoundDescriptorBase* CreateDescriptor(LONG nId, bool bPausable);
    CPseudo3DSoundDescriptor* CreatePseudo3DDescriptor(CSound* pSound, bool bPausable, LONG nId);
    C3DSoundDescriptor* Create3DDescriptor(CSound* pSound, bool bPausable, LONG nId);
    CPseudo3DSoundDescriptor* PlayPseudo3D(CPseudo3DSoundDescriptor* pDescriptor, float x, float y, float z,
                                           int nMin, int nMax, bool bLoop);
    C3DSoundDescriptor* PlayDescriptor3D(C3DSoundDescriptor* pDescriptor, float x, float y, float z, int nMin,
                                         int nMax, bool bLoop);
    CPseudo3DSoundDescriptor* PlayTableSound(CSound* const* apVariants, float x, float y, float z, bool bLoop,
                                             bool bPausable);
    CSoundDescriptorBase* FindReusableDescriptor(LONG nId) const;
    void UpdatePseudo3DVolume(CPseudo3DSoundDescriptor* pDescriptor);
    void UpdatePseudo3DVolumes();
    void UpdateListener();
    void DeleteFinishedDescriptors();
    void PauseSounds();
    void ResumeSounds();
    void DeleteAllDescriptors();
    void ClearPreloadedSounds();
    void ClearSoundTables();
    bool StopAndDelete(CSoundDescriptorBase* pDescriptor);
    void DeleteListedDescriptor(int nIndex);
    bool LoadTableSound(CSound*& pSlot, bool b3D, const char* pszFile);
    void OnMusicFadeFinished();
    void KillFadeTimer(const char* pszFailure);
    BYTE VolumeFor(LONG nId) const { return IsTerrainSound(nId) ? m_nTerrainVolume : m_nSoundVolume; }
    bool HasActiveDescriptor(CSoundDescriptorBase* pDescriptor) const;

    CLogger* m_pLogger;
    bool m_bInitialized = false;
    BYTE m_nSoundVolume = 0;
    BYTE m_nMusicVolume = 0;
    BYTE m_nFadeTarget = 0;
    BYTE m_nStoredMusicVolume = 0;
    BYTE m_nTerrainVolume = 0;
    CSound* m_apFormSounds[SOUND_CLASSES][ACTIVITIES][TROOP_SIZES][VARIANTS] = {};
    CSound* m_apEffectSounds[EFFECT_KINDS][TROOP_SIZES][VARIANTS] = {};
    CSound* m_apBattleNoises[SOUND_CLASSES][NOISE_KINDS][TROOP_SIZES][VARIANTS] = {};
    std::map<LONG, CSound*> m_preloadedSounds; // owned; a failed Ogg load leaves null
    LONG m_nNextDynamicId = FIRST_DYNAMIC_ID;
    CSoundDescriptorBase* m_pMusic = nullptr; // owned, never in the active list
    LONG m_nMusicId = NO_SOUND;
    LONG m_nPendingMusicId = NO_SOUND;
    LONG m_nAfterFadeId = NO_SOUND;
    UINT_PTR m_nFadeTimer = 0;
    AArray<CSoundDescriptorBase*> m_aActiveDescriptors;      // owned
    std::vector<CSoundDescriptorBase*> m_aPausedDescriptors; // listed ones the pause stopped
    CSoundDevice* m_pDevice = nullptr;                       // owned
    int m_nFormSoundMinDistance;
    int m_nFormSoundMaxDistance;
    float m_fRolloff;
    bool m_bPaused = false;
};
