/*
 * Builds a German locale in a temporary folder, switches LC_NUMERIC to it and deletes the folder
 * again.
 */
#include "tests/support/CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

bool UseCommaLocale()
{
    std::error_code error;
    // The process id keeps test processes running side by side out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("comma-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder, error);
    const std::string sCommand = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() +
                                 "' >/dev/null 2>&1";
    const int nResult = std::system(sCommand.c_str());
    ::setenv("LOCPATH", folder.c_str(), 1);
    // Must run while LOCPATH is set, as glibc searches that folder for the locale.
    const bool bOk = nResult == 0 && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    ::unsetenv("LOCPATH");
    // The loaded locale stays mapped; its files are not needed any more.
    std::filesystem::remove_all(folder, error);
    return bOk;
}

void UseCLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}
