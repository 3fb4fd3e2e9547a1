#pragma once
// CKLDDataIO: the small descriptor "Level.KLD" in each level directory, which names the level
// for the scenario list without loading its map: the text keys of its title and description
// (constant names whose values are text numbers) and 13 further texts nothing reads. Opened for
// reading it reads at once; opened for writing it writes on Flush or, at the latest, when it is
// destroyed.

#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/foundation/files/CryptedFile.h"

// The header line of the format.
inline const CString gsLevelDescriptorFormatTag = "Kelvane Level Descriptor";

class CKLDDataIO : public CDeviceRestorable
{
public:
    static constexpr int FURTHER_TEXTS = 13;

    CKLDDataIO(const CString& sPath, bool bRead, bool bEncrypt, bool bCompress, int nVersion);
    ~CKLDDataIO() override;
    CKLDDataIO(const CKLDDataIO&) = delete;
    CKLDDataIO& operator=(const CKLDDataIO&) = delete;

    void OnLostDevice() override {}
    void OnRestoreDevice() override {}

    // The pending transfer, once: false when already closed. A write that did not reach the
    // disk whole is logged and leaves the old file.
    bool Flush();
    bool IsClosed() const { return m_bClosed; }
    // False after a write that could not be stored, or a read of a file that ended early.
    bool Succeeded() const { return m_bSucceeded; }

    void GetTitleKey(CString& sKey) const { sKey = m_sTitleKey; }
    void GetDescriptionKey(CString& sKey) const { sKey = m_sDescriptionKey; }
    void SetTitleKey(const CString& sKey) { m_sTitleKey = sKey; }
    void SetDescriptionKey(const CString& sKey) { m_sDescriptionKey = sKey; }
    const CString& GetFurtherText(int i) const { return m_asFurther[i]; }
    void SetFurtherText(int i, const CString& s) { m_asFurther[i] = s; }
    const CString& GetDirectory() const { return m_sDirectory; }
    const CString& GetFileName() const { return m_sFileName; }

private:
    void Write();
    void Read();

    CString m_sTitleKey;
    CString m_sDescriptionKey;
    CString m_asFurther[FURTHER_TEXTS];
    bool m_bWriteMode;
    bool m_bClosed = true;
    bool m_bSucceeded = true;
    CCryptedFile m_file;
    CString m_sDirectory;
    CString m_sFileName;
    int m_nVersion;
};
