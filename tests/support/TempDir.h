#pragma once
// A fresh temporary folder that the test runs in: made and entered on construction, left and
// removed on destruction, so tests that write relative paths ("./Logs/...") never meet.

#include <filesystem>
#include <string>

class CTempDir
{
public:
    CTempDir();
    ~CTempDir();

    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& sName) const { return (m_path / sName).string(); }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};
