#pragma once
// ScriptLog: the one message routine of the scripts and their utilities: a line on the
// Scripting channel (7) at level 1, flushed at once.

void ScriptLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
