#pragma once
// CD3DWatch: creates every device buffer and DirectSound object through guarded calls that record it with the
// caller's source path and line, and releases it through the guarded release, which reports an
// object it never saw being released. The record lets a shutdown tell which objects leaked.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Font.h"
#include "platform/dsound/DSound.h"
#include "platform/mfc/String.h"

class CD3DWatch
{
public:
    // Guarded creation: as the DirectSound calls, the result codes passed on unchanged.
    static HRESULT SafeDirectSoundCreate8(const CString& sFile, int nLine, LPCGUID pDevice,
                                          IDirectSound8** ppDS, IUnknown* pOuter);
    static HRESULT SafeCreateSoundBuffer(const CString& sFile, int nLine, IDirectSound8* pDS,
                                         const DSBUFFERDESC* pDesc, IDirectSoundBuffer** ppBuffer,
                                         IUnknown* pOuter);
    static HRESULT SafeDuplicateSoundBuffer(const CString& sFile, int nLine, IDirectSound8* pDS,
                                            IDirectSoundBuffer* pOriginal, IDirectSoundBuffer** ppDuplicate);

    // Device buffers: as the device calls.
    static HRESULT SafeCreateVertexBuffer(const CString& sFile, int nLine, IDirect3DDevice9* pDevice, UINT nLength,
                                          DWORD dwUsage, DWORD dwFVF, D3DPOOL pool,
                                          IDirect3DVertexBuffer9** ppBuffer);
    static HRESULT SafeCreateIndexBuffer(const CString& sFile, int nLine, IDirect3DDevice9* pDevice, UINT nLength,
                                         DWORD dwUsage, D3DFORMAT format, D3DPOOL pool,
                                         IDirect3DIndexBuffer9** ppBuffer);

    // A text font: as D3DXCreateFont.
    static HRESULT SafeD3DXCreateFont(const CString& sFile, int nLine, IDirect3DDevice9* pDevice, INT nHeight,
                                      UINT nWidth, UINT nWeight, UINT nMipLevels, BOOL bItalic, DWORD dwCharSet,
                                      DWORD dwOutputPrecision, DWORD dwQuality, DWORD dwPitchAndFamily,
                                      const char* pszFace, ID3DXFont** ppFont);

    // Guarded release: the pointer is released and set to null; an object the watch does not
    // know is reported while the watch is operating.
    template <typename T> static void SafeRelease(const CString& sFile, int nLine, T** ppObject)
    {
        _LockSemaphore();
        if (ppObject && *ppObject)
        {
            if (_IsOperating() && !_IsContainingData(*ppObject))
                _HandleError(sFile, nLine, *ppObject);
            else
                _ClearDataIfNeeded(*ppObject);
            (*ppObject)->Release();
            *ppObject = nullptr;
        }
        _UnlockSemaphore();
    }

    // The steps of the guarded release.
    static void _LockSemaphore();
    static void _UnlockSemaphore();
    static bool _IsOperating();
    static bool _IsContainingData(const void* pObject);
    static void _HandleError(const CString& sFile, int nLine, const void* pObject);
    static void _ClearDataIfNeeded(const void* pObject);

    // What the watch knows: objects recorded and not yet released, and errors reported.
    static void SetOperating(bool bOperating);
    static int GetRecordedCount();
    static int GetErrorCount();
    // The serial number of the allocation a debugging session wants to stop at; 0 for none.
    static void SetBreakPointOnAllocIndex(long nIndex) { s_nBreakAllocIndex = nIndex; }
    static long GetBreakPointOnAllocIndex() { return s_nBreakAllocIndex; }

private:
    static inline long s_nBreakAllocIndex = 0;
    static void Record(const CString& sFile, int nLine, const void* pObject);
};
