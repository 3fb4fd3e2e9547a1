#pragma once
// Where the environment names a file in VARANDELS_HASH_LOG, the deterministic battles append
// their state hashes to it, one "<test> <frame> <what> <hash>" line each: two builds (another
// compiler, other flags) run the same tests and their files compare line by line
// (scripts/compare-hashes.sh). Without the variable nothing is written.

#include <cstdint>

void LogStateHash(int nFrame, std::uint64_t nHash, const char* pszWhat = "save");
