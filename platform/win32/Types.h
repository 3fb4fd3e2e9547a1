/*
 * Maps the Windows type names to standard C++ types, so that LONG and DWORD keep 32 bits even on
 * hosts whose own long has 64.
 */
#pragma once
// The fixed-width Windows types that the game's interfaces are written in.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = int;
using FLOAT = float;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;

#ifndef TRUE
// Guarded because another header may define it first.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
