#pragma once
// A game shell with an engine of known hardware levels, and a registry file of its own, for
// the tests of the user options and key bindings.

#include "platform/engine/Engine.h"
#include "platform/win32/Registry.h"
#include "system/core/GameShell.h"
#include "system/foundation/options/UserOptions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class OptionsFixture : public ::testing::Test
{
protected:
    static constexpr const char* OPTIONS_KEY = "Software\\Kelvane Games\\Varandels\\Options";

    OptionsFixture()
    {
        setenv("VARANDELS_REGISTRY", m_dir.File("registry.ini").c_str(), 1);
        m_engine.SetCPULevel(3);
        m_engine.SetVPULevel(2);
        m_engine.SetPPULevel(3);
        m_engine.SetVideoMemoryLevel(3);
        m_engine.SetNumberOfCPUCores(4);
        m_shell.SetEngine(&m_engine);
        gpGameShell = &m_shell;
    }

    ~OptionsFixture() override
    {
        CUserOptions::DeleteInstance();
        gpUI = nullptr;
        gpGameShell = nullptr;
        unsetenv("VARANDELS_REGISTRY");
    }

    std::string RegistryFile() const { return m_dir.File("registry.ini"); }

    std::string ReadRegistryFile() const
    {
        std::ifstream file(RegistryFile());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void WriteRegistryFile(const std::string& sText) const { std::ofstream(RegistryFile()) << sText; }

    // True when the options key holds the value as a DWORD.
    static bool ReadOption(const char* pszName, DWORD& dwValue)
    {
        HKEY hKey = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, OPTIONS_KEY, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        DWORD dwType = REG_NONE;
        DWORD cbData = sizeof(dwValue);
        const LSTATUS nResult =
            RegQueryValueEx(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cbData);
        RegCloseKey(hKey);
        return nResult == ERROR_SUCCESS && dwType == REG_DWORD;
    }

    static void WriteOption(const char* pszName, DWORD dwType, const void* pData, DWORD cbData)
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, OPTIONS_KEY, 0, nullptr,
                                                REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &hKey, nullptr));
        RegSetValueEx(hKey, pszName, 0, dwType, static_cast<const BYTE*>(pData), cbData);
        ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));
    }

    static void WriteOptionDword(const char* pszName, DWORD dwValue)
    {
        WriteOption(pszName, REG_DWORD, &dwValue, sizeof(dwValue));
    }

    // The options written as a fresh machine's game construction writes them.
    static void SaveDefaults()
    {
        CUserOptions options;
        options.SetDefaults();
        ASSERT_TRUE(options.Save());
    }

    CTempDir m_dir;
    CGameShell m_shell; // after the folder: its logger writes there
    C_Engine m_engine;
};
