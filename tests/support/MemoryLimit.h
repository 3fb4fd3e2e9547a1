#pragma once
// Runs a piece of work in a child process whose address space may grow by only a given number
// of bytes, so a test can show that hostile input cannot make the library reserve gigabytes.

#include <cstddef>
#include <functional>

// True when the work finished inside the limit; false when it ran out of memory or crashed.
bool RunWithinMemory(std::size_t nExtraBytes, const std::function<void()>& work);
