/*
 * RunLine tries the registered commands in order of registration and hands the line to the first
 * one whose name fits, so that order decides when two names fit. What follows the name is trimmed
 * and split into arguments before the handler gets it. The outcome goes to the list of shown lines
 * only when output is asked for, and nothing here takes lines out of that list again.
 */
#pragma once
// C_Console: the developer console. This holds what the game core asks of it so far: its
// command table and the running of a line (matching, splitting into arguments, showing the
// outcome); drawing and typing come with the interface.

#include "system/core/Console.h"

#include <cctype>
#include <string>
#include <vector>

class C_Console : public IConsole
{
public:
    static constexpr const char* SUCCEEDED_TEXT = "A parancs vegrehajtasa sikerult.";
    static constexpr const char* FAILED_TEXT = "Hiba tortent, a parancs vegrehajtasa NEM sikerult.";

    void RegisterCommand(const SConsoleCommand& command) override
    {
        // A second command of the same name is dropped without notice, so the first registration
        // stays in force.
        if (!FindExact(command.sName))
            m_aCommands.push_back(command);
    }

    // False means either that no command fitted or that the fitting one failed; only the second
    // case can leave lines in the shown list.
    bool RunLine(const CString& sLine, bool bOutput) override
    {
        const std::string sText = sLine.GetString();
        for (const SConsoleCommand& command : m_aCommands)
        {
            const std::string sName = command.sName.GetString();
            if (!StartsWithIgnoringCase(sText, sName))
                continue;
            const bool bBare = command.bBare && Trim(sText) == sName;
            // The blank after the name keeps a command from catching a longer word: "set" takes
            // "set 1" but not "settings 1", whose character at index 3 is a "t". The size test
            // comes first so that this index lies inside the text. A name standing alone passes
            // only as a bare command.
            if (!bBare && (sText.size() <= sName.size() || sText[sName.size()] != ' '))
                continue;
            const AArray<CString> aArgs = Split(Trim(sText.substr(sName.size())));
            CString sResult;
            // A command without a handler counts as failed.
            const bool bOk = command.pHandler && command.pHandler(command, aArgs, sResult);
            if (bOutput)
            {
                // The handler's own text goes in ahead of the verdict, so a reader finds the
                // verdict as the last line.
                if (!sResult.IsEmpty())
                    m_aShown.push_back(sResult.GetString());
                m_aShown.push_back(bOk ? SUCCEEDED_TEXT : FAILED_TEXT);
            }
            // The search ends at the first fitting command even when it failed; later ones are not
            // tried.
            return bOk;
        }
        return false;
    }

    int GetCommandCount() const { return static_cast<int>(m_aCommands.size()); }
    // The index is not checked and has to lie between 0 and GetCommandCount() - 1. The reference
    // holds only until RegisterCommand adds another command, which may move the table.
    const SConsoleCommand& GetCommand(int i) const { return m_aCommands[static_cast<size_t>(i)]; }
    // The lines the console has shown, oldest first.
    const std::vector<std::string>& GetShownLines() const { return m_aShown; }

private:
    // The pointer leads into the table and goes stale when the table grows; RegisterCommand uses
    // it only as a yes or no.
    const SConsoleCommand* FindExact(const CString& sName) const
    {
        for (const SConsoleCommand& command : m_aCommands)
            if (command.sName == sName)
                return &command;
        return nullptr;
    }

    static bool StartsWithIgnoringCase(const std::string& sText, const std::string& sPrefix)
    {
        if (sText.size() < sPrefix.size())
            return false;
        // The casts matter for accented letters: a negative char is outside what tolower accepts.
        for (size_t i = 0; i < sPrefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(sText[i])) != std::tolower(static_cast<unsigned char>(sPrefix[i])))
                return false;
        return true;
    }

    static std::string Trim(const std::string& sText)
    {
        const size_t nFirst = sText.find_first_not_of(" \t\r\n");
        // A text of blanks alone ends here, since substr throws for a start position of npos.
        if (nFirst == std::string::npos)
            return std::string();
        return sText.substr(nFirst, sText.find_last_not_of(" \t\r\n") - nFirst + 1);
    }

    // Blanks separate the arguments; a double-quoted argument may hold them.
    static AArray<CString> Split(const std::string& sText)
    {
        AArray<CString> aArgs;
        size_t i = 0;
        while (i < sText.size())
        {
            // A run of blanks is one separator, so only a pair of quotes with nothing between them
            // gives an empty argument.
            while (i < sText.size() && sText[i] == ' ')
                ++i;
            if (i >= sText.size())
                break;
            std::string sArg;
            if (sText[i] == '"')
            {
                // For "ab" c, quotes included, the closing quote is at 3, the argument is the 2
                // characters from 1, and the scan goes on at 4. Without a closing quote the
                // argument runs to the end of the text.
                const size_t nEnd = sText.find('"', i + 1);
                sArg = sText.substr(i + 1, (nEnd == std::string::npos ? sText.size() : nEnd) - i - 1);
                i = nEnd == std::string::npos ? sText.size() : nEnd + 1;
            }
            else
            {
                // A quote inside an unquoted argument is an ordinary character: a"b c" splits into
                // a"b and c".
                const size_t nEnd = sText.find(' ', i);
                sArg = sText.substr(i, (nEnd == std::string::npos ? sText.size() : nEnd) - i);
                i = nEnd == std::string::npos ? sText.size() : nEnd;
            }
            aArgs.Add(CString(sArg.c_str()));
        }
        return aArgs;
    }

    std::vector<SConsoleCommand> m_aCommands;
    std::vector<std::string> m_aShown;
};
