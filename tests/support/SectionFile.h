#pragma once
// Records written to a file and read back, in the test's own temporary folder.

#include "system/foundation/files/CryptedFile.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <string>

class CSectionFile
{
public:
    // Writes what the callback writes; then opens the file for reading.
    explicit CSectionFile(const std::function<void(CCryptedFile&)>& write) : m_sPath(m_dir.File("net.bin"))
    {
        CCryptedFile out;
        out.Open(m_sPath.c_str(), 0);
        write(out);
        out.Close();
        m_file.Open(m_sPath.c_str(), 1);
    }
    CCryptedFile& File() { return m_file; }
    UINT Left() const { return m_file.GetSize() - m_file.GetPosition(); }

private:
    CTempDir m_dir;
    std::string m_sPath;
    CCryptedFile m_file;
};
