/*
 * Formats one printf-style line and appends it to the vector the listener has set, cutting it
 * after 255 characters.
 */
#include "system/forces/CallRecord.h"

#include <cstdarg>
#include <cstdio>

std::vector<std::string>* gpForcesCallRecord = nullptr;

void RecordForcesCall(const char* pszFormat, ...)
{
    if (!gpForcesCallRecord)
        return;
    char acLine[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(acLine, sizeof(acLine), pszFormat, args);
    va_end(args);
    gpForcesCallRecord->emplace_back(acLine);
}
