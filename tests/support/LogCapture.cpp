#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

CLogAllScope::CLogAllScope()
{
    ::setenv("VARANDELS_LOG_ALL", "1", 1);
}

CLogAllScope::~CLogAllScope()
{
    ::unsetenv("VARANDELS_LOG_ALL");
}

std::string ReadSystemLog()
{
    std::ifstream file("./Logs/system.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
