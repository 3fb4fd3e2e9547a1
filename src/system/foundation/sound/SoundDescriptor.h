#pragma once
// Sound descriptors: one playing instance of a loaded sound. A descriptor borrows one buffer of
// a CSound and remembers whether it loops and whether the game pause stops it. Plain sounds use
// the base class, sounds placed by the device's own 3-D processing C3DSoundDescriptor, and
// battlefield sounds whose loudness the sound manager sets by distance CPseudo3DSoundDescriptor.
// The volume scale maps the program's levels 0 to 10 to attenuation in hundredths of a decibel.

#include "platform/dsound/DSound.h"
#include "system/foundation/math/Vector.h"

class CLogger;

// Attenuation of a volume level; levels above 10 play as 10.
LONG VolumeToAttenuation(BYTE nLevel);
// Attenuation of a fine level in tenths of a volume level, interpolated between the levels;
// fine levels of 100 and above play as level 10.
LONG LevelToAttenuation(int nFineLevel);

class CSoundDescriptorBase
{
public:
    // The buffer stays its CSound's: the descriptor never releases it.
    CSoundDescriptorBase(DWORD dwId, LPDIRECTSOUNDBUFFER pBuffer, bool bPausable);
    virtual ~CSoundDescriptorBase() = default;
    CSoundDescriptorBase(const CSoundDescriptorBase&) = delete;
    CSoundDescriptorBase& operator=(const CSoundDescriptorBase&) = delete;

    // Playing: a looping play starts a few bytes into the buffer, so that copies of one loop
    // started together do not sound as one; a one-shot starts where the buffer stands.
    virtual bool Play(bool bLoop);
    void Stop();
    void Pause();
    bool IsPlaying() const;
    void SetVolumeLevel(BYTE nLevel);

    DWORD GetId() const { return m_dwId; }
    bool IsLooping() const { return m_bLooping; }
    bool IsPausable() const { return m_bPausable; }
    LPDIRECTSOUNDBUFFER GetBuffer() const { return m_pBuffer; }

protected:
    LPDIRECTSOUNDBUFFER m_pBuffer;
    CLogger* m_pLogger;
    bool m_bLooping = false;
    DWORD m_dwId;
    bool m_bPausable;
};

class C3DSoundDescriptor : public CSoundDescriptorBase
{
public:
    // Takes over the reference to the 3-D interface and releases it at destruction.
    C3DSoundDescriptor(DWORD dwId, LPDIRECTSOUNDBUFFER pBuffer, LPDIRECTSOUND3DBUFFER p3DBuffer,
                       bool bPausable);
    ~C3DSoundDescriptor() override;

    bool Set3DPosition(float x, float y, float z);
    bool Play3D(float x, float y, float z, int nMinDistance, int nMaxDistance, bool bLoop);

private:
    LPDIRECTSOUND3DBUFFER m_p3DBuffer;
};

class CPseudo3DSoundDescriptor : public CSoundDescriptorBase
{
public:
    CPseudo3DSoundDescriptor(DWORD dwId, LPDIRECTSOUNDBUFFER pBuffer, bool bPausable);

    // Stores the place and distances and plays; the sound manager sets the loudness afterwards.
    bool PlayAt(float x, float y, float z, int nMinDistance, int nMaxDistance, bool bLoop);
    void SetPosition(float x, float y, float z) { m_vPosition = VECTOR(x, y, z); }
    VECTOR GetPosition() const { return m_vPosition; }
    int GetMinDistance() const { return m_nMinDistance; }
    int GetMaxDistance() const { return m_nMaxDistance; }
    void SetAttenuation(LONG nAttenuation);

private:
    int m_nMinDistance = 0;
    int m_nMaxDistance = 0;
    VECTOR m_vPosition;
};
