/*
 * The constructor moves the whole process into the new folder, so nested instances have to end in
 * reverse order.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>

CTempDir::CTempDir() : m_previous(std::filesystem::current_path())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "varandels-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
    std::filesystem::current_path(m_path);
}

CTempDir::~CTempDir()
{
    // The error code overloads report failures without throwing from the destructor.
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_path, ec);
}
