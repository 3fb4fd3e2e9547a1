#pragma once
// The file layer's one log line for bad input (a broken archive, a refused path): written on
// the "Kernel" channel of the running game's logger, dropped when no game shell exists.

void LogFileLayerError(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
