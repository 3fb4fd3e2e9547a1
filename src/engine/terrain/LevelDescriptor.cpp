/*
 * Reads or writes a level descriptor, a short sequence of texts behind a format tag. In read mode
 * the constructor loads the texts and closes the file at once. In write mode it only opens the
 * file, and the texts set afterwards are written by Flush, at the latest from the destructor.
 */
#include "engine/terrain/LevelDescriptor.h"

#include "engine/terrain/TerrainShared.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"

#include <algorithm>

CKLDDataIO::CKLDDataIO(const CString& sPath, bool bRead, bool bEncrypt, bool bCompress, int nVersion)
    : m_bWriteMode(!bRead), m_nVersion(nVersion)
{
    if (!m_file.Open(sPath, bRead ? 1 : 0, bEncrypt ? 1 : 0, bCompress ? 1 : 0))
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot open level descriptor %s", static_cast<const char*>(sPath));
        return;
    }
    m_bClosed = false;
    // Either kind of slash may come last, so the later one counts: "Maps/One\level.kld" splits
    // into "Maps/One\" and "level.kld".
    const int nSlash = std::max(sPath.ReverseFind('/'), sPath.ReverseFind('\\'));
    m_sDirectory = nSlash >= 0 ? sPath.Left(nSlash + 1) : CString();
    m_sFileName = nSlash >= 0 ? sPath.Mid(nSlash + 1) : sPath;
    if (bRead)
        Flush();
}

CKLDDataIO::~CKLDDataIO()
{
    Flush();
}

bool CKLDDataIO::Flush()
{
    if (m_bClosed)
        return false;
    if (m_bWriteMode)
        Write();
    else
        Read();
    // A failing close matters only after writing. The returned true means that the flush ran;
    // success is told by m_bSucceeded.
    if (!m_file.Close() && m_bWriteMode)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Cannot write level descriptor %s",
                static_cast<const char*>(m_sDirectory + m_sFileName));
        m_bSucceeded = false;
    }
    m_bClosed = true;
    return true;
}

// The order must match Read, which finds each text by its place alone.
void CKLDDataIO::Write()
{
    WriteText(m_file, gsLevelDescriptorFormatTag);
    m_file.WriteChar(static_cast<char>(m_nVersion));
    WriteText(m_file, m_sDescriptionKey);
    m_file.WriteDWord(FURTHER_TEXTS);
    for (const CString& s : m_asFurther)
        WriteText(m_file, s);
    WriteText(m_file, m_sTitleKey);
}

void CKLDDataIO::Read()
{
    // Everything is read into locals first, so a file that ends early leaves the members as they
    // were.
    CString sTitle;
    CString sDescription;
    CString asFurther[FURTHER_TEXTS];
    try
    {
        CString sHeader;
        m_file.ReadLineString(sHeader);
        if (sHeader != gsLevelDescriptorFormatTag)
            return;
        char chVersion = 0;
        m_file.ReadChar(chVersion);
        m_file.ReadLineString(sDescription);
        DWORD nCount = 0;
        m_file.ReadDWord(nCount);
        // Texts past the 13 kept ones are read and dropped, so that the title still follows.
        for (DWORD i = 0; i < nCount; ++i)
        {
            CString s;
            m_file.ReadLineString(s);
            // With a count of 5, the slots from index 5 on stay empty and overwrite older texts in
            // the copy below.
            if (i < FURTHER_TEXTS)
                asFurther[i] = s;
        }
        m_file.ReadLineString(sTitle);
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "Level descriptor %s ends early", static_cast<const char*>(m_sDirectory + m_sFileName));
        m_bSucceeded = false;
        return;
    }
    m_sTitleKey = sTitle;
    m_sDescriptionKey = sDescription;
    std::copy(std::begin(asFurther), std::end(asFurther), std::begin(m_asFurther));
}
