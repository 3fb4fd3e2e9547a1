#pragma once
// While the players, forms and armies are the least versions that the battle core steps, each
// of their per-frame operations notes itself here, so that a test can see which operations a
// game step ran, in which order. Nothing is noted while no record is set.

#include <string>
#include <vector>

// Not owned; null while nobody listens.
extern std::vector<std::string>* gpForcesCallRecord;

void RecordForcesCall(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
