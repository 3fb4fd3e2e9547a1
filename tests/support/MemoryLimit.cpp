/*
 * Forks, caps the child's address space at its current size plus the allowance, runs the work
 * there and turns the child's exit status into the result.
 */
#include "tests/support/MemoryLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace
{
std::size_t CurrentAddressSpace()
{
    std::size_t nPages = 0;
    if (std::FILE* pFile = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(pFile, "%zu", &nPages) != 1)
            nPages = 0;
        std::fclose(pFile);
    }
    return nPages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
} // namespace

bool RunWithinMemory(std::size_t nExtraBytes, const std::function<void()>& work)
{
    // Empties the stdio buffers, so the child inherits no pending output that it could write a
    // second time.
    std::fflush(nullptr);
    const pid_t nChild = ::fork();
    if (nChild < 0)
        return false;
    if (nChild == 0)
    {
        const rlim_t nLimit = CurrentAddressSpace() + nExtraBytes;
        const rlimit limit{nLimit, nLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        work();
        ::_exit(0);
    }
    int nStatus = 0;
    if (::waitpid(nChild, &nStatus, 0) != nChild)
        return false;
    // A child killed by a signal, as after abort(), fails the first test.
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}
