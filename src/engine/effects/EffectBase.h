#pragma once
// CEffectBase: an effect template, as far as the model files carry one: its kind (0 static,
// 1 dynamic) and its record. Until the effects read their records themselves, the record after
// the kind is a length and that many bytes, kept as they are; a model file of this layout is
// written again by the model tool when the effects take over. ReadEffectRecord consumes exactly
// one record, or for a kind it does not know, nothing after the kind.

#include "platform/d3d9/Device.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <vector>

class CCryptedFile;

class CEffectBase
{
public:
    static constexpr int KIND_STATIC = 0;
    static constexpr int KIND_DYNAMIC = 1;

    explicit CEffectBase(int nKind = KIND_STATIC) : m_nKind(nKind) {}
    virtual ~CEffectBase() = default;

    int GetKind() const { return m_nKind; }
    const std::vector<BYTE>& GetData() const { return m_aData; }
    void SetData(std::vector<BYTE> aData) { m_aData = std::move(aData); }

    // Writes the kind, then the record in the form ReadEffectRecord reads.
    void SaveRecord(CCryptedFile* pFile, BYTE nVersion) const;

    static void SetBaseDirectory(const CString& sDirectory) { s_sBaseDirectory = sDirectory; }
    static const CString& GetBaseDirectory() { return s_sBaseDirectory; }

private:
    int m_nKind;
    std::vector<BYTE> m_aData;
    static inline CString s_sBaseDirectory;
};

// A new effect of the record's kind, or null, logged, for an unknown kind (nothing more is read)
// or a record that does not fit its data. The caller owns the result.
CEffectBase* ReadEffectRecord(CCryptedFile* pFile, BYTE nVersion, IDirect3DDevice9* pDevice);
