/*
 * Keeps a process-wide table of sound and graphics objects, keyed by address, with the source
 * place that made each. The Safe calls create through the real interface and record the result on
 * success. Around a release, a caller can check that an address is known, drop its record or
 * report an unknown one; nothing here releases the object itself. One lock guards the table, the
 * operating switch and the error count.
 */
#include "platform/engine/D3DWatch.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace
{
struct SRecord
{
    CString sFile;
    int nLine = 0;
};

struct SWatch
{
    // Recursive, because a thread that holds it through _LockSemaphore can still call the methods
    // below, which take it again. With a plain mutex that thread would block on itself.
    std::recursive_mutex lock;
    std::map<const void*, SRecord> objects;
    bool bOperating = true;
    int nErrors = 0;
};

// Never destroyed: objects held by other statics are released through the watch while the
// process exits, after a static watch would already be gone.
SWatch& Watch()
{
    static SWatch* const pWatch = new SWatch();
    return *pWatch;
}
} // namespace

void CD3DWatch::Record(const CString& sFile, int nLine, const void* pObject)
{
    std::lock_guard<std::recursive_mutex> guard(Watch().lock);
    // An address already in the table gets the new place, so a reused address does not keep the
    // old one.
    Watch().objects[pObject] = {sFile, nLine};
}

HRESULT CD3DWatch::SafeDirectSoundCreate8(const CString& sFile, int nLine, LPCGUID pDevice,
                                          IDirectSound8** ppDS, IUnknown* pOuter)
{
    // Creation does not take the watch's lock; Record takes it just for the table entry.
    const HRESULT hr = DirectSoundCreate8(pDevice, ppDS, pOuter);
    if (SUCCEEDED(hr))
        Record(sFile, nLine, *ppDS);
    return hr;
}

HRESULT CD3DWatch::SafeCreateSoundBuffer(const CString& sFile, int nLine, IDirectSound8* pDS,
                                         const DSBUFFERDESC* pDesc, IDirectSoundBuffer** ppBuffer,
                                         IUnknown* pOuter)
{
    if (!pDS)
        return DSERR_INVALIDPARAM;
    const HRESULT hr = pDS->CreateSoundBuffer(pDesc, ppBuffer, pOuter);
    // DS_NO_VIRTUALIZATION counts as success here, so a buffer made with that status is recorded
    // too.
    if (SUCCEEDED(hr))
        Record(sFile, nLine, *ppBuffer);
    return hr;
}

HRESULT CD3DWatch::SafeCreateVertexBuffer(const CString& sFile, int nLine, IDirect3DDevice9* pDevice, UINT nLength,
                                          DWORD dwUsage, DWORD dwFVF, D3DPOOL pool,
                                          IDirect3DVertexBuffer9** ppBuffer)
{
    // Answered here because the call below goes through the pointer; *ppBuffer is then left as it
    // was.
    if (!pDevice)
        return D3DERR_INVALIDCALL;
    const HRESULT hr = pDevice->CreateVertexBuffer(nLength, dwUsage, dwFVF, pool, ppBuffer, nullptr);
    if (SUCCEEDED(hr))
        Record(sFile, nLine, *ppBuffer);
    return hr;
}

HRESULT CD3DWatch::SafeD3DXCreateFont(const CString& sFile, int nLine, IDirect3DDevice9* pDevice, INT nHeight,
                                      UINT nWidth, UINT nWeight, UINT nMipLevels, BOOL bItalic, DWORD dwCharSet,
                                      DWORD dwOutputPrecision, DWORD dwQuality, DWORD dwPitchAndFamily,
                                      const char* pszFace, ID3DXFont** ppFont)
{
    const HRESULT hr = D3DXCreateFont(pDevice, nHeight, nWidth, nWeight, nMipLevels, bItalic, dwCharSet,
                                      dwOutputPrecision, dwQuality, dwPitchAndFamily, pszFace, ppFont);
    if (SUCCEEDED(hr))
        Record(sFile, nLine, *ppFont);
    return hr;
}

HRESULT CD3DWatch::SafeCreateIndexBuffer(const CString& sFile, int nLine, IDirect3DDevice9* pDevice, UINT nLength,
                                         DWORD dwUsage, D3DFORMAT format, D3DPOOL pool,
                                         IDirect3DIndexBuffer9** ppBuffer)
{
    if (!pDevice)
        return D3DERR_INVALIDCALL;
    const HRESULT hr = pDevice->CreateIndexBuffer(nLength, dwUsage, format, pool, ppBuffer, nullptr);
    if (SUCCEEDED(hr))
        Record(sFile, nLine, *ppBuffer);
    return hr;
}

HRESULT CD3DWatch::SafeDuplicateSoundBuffer(const CString& sFile, int nLine, IDirectSound8* pDS,
                                            IDirectSoundBuffer* pOriginal, IDirectSoundBuffer** ppDuplicate)
{
    if (!pDS)
        return DSERR_INVALIDPARAM;
    const HRESULT hr = pDS->DuplicateSoundBuffer(pOriginal, ppDuplicate);
    // The duplicate gets a record under its own address; the original's record stays as it was.
    if (SUCCEEDED(hr))
        Record(sFile, nLine, *ppDuplicate);
    return hr;
}

void CD3DWatch::_LockSemaphore()
{
    // Must be matched by _UnlockSemaphore on the same thread, once for each call. Holding it
    // across a check and an erase keeps other threads from changing the table in between.
    Watch().lock.lock();
}

void CD3DWatch::_UnlockSemaphore()
{
    Watch().lock.unlock();
}

bool CD3DWatch::_IsOperating()
{
    std::lock_guard<std::recursive_mutex> guard(Watch().lock);
    return Watch().bOperating;
}

bool CD3DWatch::_IsContainingData(const void* pObject)
{
    std::lock_guard<std::recursive_mutex> guard(Watch().lock);
    return Watch().objects.count(pObject) != 0;
}

void CD3DWatch::_HandleError(const CString& sFile, int nLine, const void* pObject)
{
    std::lock_guard<std::recursive_mutex> guard(Watch().lock);
    // Counts and prints, no more: the object is not added to the table.
    ++Watch().nErrors;
    std::fprintf(stderr, "CD3DWatch: %s(%d) releases an object the watch does not know (%p)\n",
                 sFile.GetString(), nLine, pObject);
}

void CD3DWatch::_ClearDataIfNeeded(const void* pObject)
{
    std::lock_guard<std::recursive_mutex> guard(Watch().lock);
    // Erasing an unknown address does nothing. A record left behind would make a later object at
    // the same address look known.
    Watch().objects.erase(pObject);
}

void CD3DWatch::SetOperating(bool bOperating)
{
    std::lock_guard<std::recursive_mutex> guard(Watch().lock);
    // The methods here do not test the switch, so recording goes on while it is off; callers read
    // it through _IsOperating.
    Watch().bOperating = bOperating;
}

int CD3DWatch::GetRecordedCount()
{
    std::lock_guard<std::recursive_mutex> guard(Watch().lock);
    // Counts the addresses still recorded, not the creations made.
    return static_cast<int>(Watch().objects.size());
}

int CD3DWatch::GetErrorCount()
{
    std::lock_guard<std::recursive_mutex> guard(Watch().lock);
    return Watch().nErrors;
}
