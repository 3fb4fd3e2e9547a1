#pragma once
// The Win32 registry calls the game makes, over one text file per user: every key of the
// current user lives as a "[Software\...]" section of that file, every value as a typed line.
// A handle sees its key as it was when opened plus its own writes; closing or flushing a handle
// that wrote merges its writes into the file as it is then, written to a temporary file and
// renamed over the old one, so a crash mid-save leaves the previous file whole.
//
// The file is $VARANDELS_REGISTRY when set, else $XDG_CONFIG_HOME/varandels/registry.ini, else
// ~/.config/varandels/registry.ini. Key paths and value names match case-insensitively.

#include "platform/win32/Types.h"

#include <cstdint>
#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using LSTATUS = LONG;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// The predefined roots this system uses. Both live in the one file: this machine's switches
// belong to its one user.
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

// Value types
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Access rights
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Creation options and dispositions
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results
constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_WRITE_FAULT = 29;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;

// Opening and closing keys
LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR pszSubKey, DWORD dwOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR pszSubKey, DWORD dwReserved, LPSTR pszClass, DWORD dwOptions,
                       REGSAM samDesired, LPSECURITY_ATTRIBUTES pSecurityAttributes, PHKEY phkResult,
                       LPDWORD pdwDisposition);
// Writes the handle's changes to the file first; a failed write is reported, the handle is freed.
LSTATUS RegCloseKey(HKEY hKey);
LSTATUS RegFlushKey(HKEY hKey);

// Values. A query with no data buffer gives the size; a buffer too small gives ERROR_MORE_DATA
// and the size needed, and nothing is copied.
LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR pszValueName, LPDWORD pdwReserved, LPDWORD pdwType, LPBYTE pData,
                        LPDWORD pcbData);
LSTATUS RegSetValueEx(HKEY hKey, LPCSTR pszValueName, DWORD dwReserved, DWORD dwType, const BYTE* pData,
                      DWORD cbData);

// How often this process has read and parsed the file: once per opened key; closing a key
// that wrote reads it again only when the file changed since it was last read or written.
unsigned long GetRegistryFileReads();

// The file the registry lives in, as chosen above.
std::string GetRegistryFileName();
