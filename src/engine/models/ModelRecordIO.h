#pragma once
// Small helpers of the model records (frames, animations, hierarchy meshes, model files): texts
// as lines with one NUL, matrices as 64 bytes, and counts checked against the bytes left. A
// record that does not fit its data throws CBadModelRecord; the readers' public entries catch it
// with the stream's end-of-data exception and log what was refused.

#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>
#include <stdexcept>

class CBadModelRecord : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace ModelRecordIO
{
inline UINT BytesLeft(const CCryptedFile& file)
{
    return file.GetSize() - file.GetPosition();
}

inline void Require(bool bHolds, const char* pszWhat)
{
    if (!bHolds)
        throw CBadModelRecord(pszWhat);
}

inline void WriteText(CCryptedFile& file, const CString& sText)
{
    file.Write(sText.GetString(), static_cast<UINT>(sText.GetLength()));
    file.WriteChar('\0');
}

inline CString ReadText(CCryptedFile& file)
{
    CString sText;
    file.ReadLineString(sText);
    return sText;
}

inline void ReadMatrix(CCryptedFile& file, D3DXMATRIX& m)
{
    Require(file.ReadMatrix(m), "the data ends inside a matrix");
}

inline BYTE ReadByte(CCryptedFile& file)
{
    unsigned char b = 0;
    file.ReadChar(b);
    return b;
}

// A signed count that must be in [0, nMax] and fit in the bytes left at nMinBytes each.
inline int ReadCount(CCryptedFile& file, UINT nMinBytes, int nMax, const char* pszWhat)
{
    int nCount = 0;
    file.ReadInt(nCount);
    Require(nCount >= 0 && nCount <= nMax && static_cast<std::uint64_t>(nCount) * nMinBytes <= BytesLeft(file),
            pszWhat);
    return nCount;
}
} // namespace ModelRecordIO
