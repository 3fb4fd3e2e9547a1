#pragma once
// CConstArray: the one process-wide store of the game's tuning numbers, reached through
// gpConstArray. 2400 numbered slots, each one named constant of a fixed kind; the rules read
// them by index, and ini files, the start-up and level configuration, the console and the
// host's table packet override them, by name or wholesale.
//
// Reading by index is one array access with no test: the index must lie in 0 to 2399.
// Everything that arrives by name (files, console, packet) is checked before it is applied.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AMap.h"
#include "system/foundation/constants/ConstCatalogue.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <cstdint>
#include <cstring>

// The names of the 20 categories, which name the per-category ini files.
extern const char* const gsConstCategoryNames[CONSTCAT_COUNT];

class CConstArray : public ISerializable
{
public:
    static constexpr int SLOT_COUNT = 2400;
    static constexpr int VALUE_SIZE = 400;
    static constexpr int MAX_TEXT_LENGTH = VALUE_SIZE - 1;

    // One numbered slot. A slot no registration touches has no name, category "Other", the
    // float kind and a value that reads 0.
    class CConstSlot : public ISerializable
    {
    public:
        // Stores or loads the value alone, by the slot's kind; throws a text when the stream fails.
        void Serialize(CSLBuffer& buffer) override;

        void SetNumber(const void* pValue) { std::memcpy(m_acValue, pValue, 4); }
        void SetText(const char* pszText);
        template <typename T> T Read() const
        {
            T value;
            std::memcpy(&value, m_acValue, sizeof(T));
            return value;
        }

        CString m_sName;
        int m_nCategory = CONSTCAT_OTHER;
        char m_acValue[VALUE_SIZE] = {};
        int m_nKind = CONSTKIND_FLOAT;
        bool m_bLocked = false;
    };

    // Registers the whole catalogue, then applies "gpConstArray.ini" and its category files.
    CConstArray();
    ~CConstArray() override;

    CConstArray(const CConstArray&) = delete;
    CConstArray& operator=(const CConstArray&) = delete;

    // Registration, used by FillConstants: replaces the slot whole and points the name at it.
    void DefineFloat(int nIndex, int nCategory, const char* pszName, float fValue);
    void DefineUInt(int nIndex, int nCategory, const char* pszName, unsigned int uValue);
    void DefineInt(int nIndex, int nCategory, const char* pszName, int nValue);

    // By index, the rules' path: the first 4 value bytes, whatever the slot's kind.
    float GetFloat(int nIndex) const { return m_aSlots[nIndex].Read<float>(); }
    unsigned int GetUInt(int nIndex) const { return m_aSlots[nIndex].Read<unsigned int>(); }
    int GetInt(int nIndex) const { return m_aSlots[nIndex].Read<int>(); }
    // Leaves a locked slot alone.
    void SetIntByIndex(int nIndex, int nValue);
    CString GetName(int nIndex) const { return m_aSlots[nIndex].m_sName; }
    // A read-only view of a slot (category, kind, lock) for tools and checks.
    const CConstSlot& GetSlot(int nIndex) const { return m_aSlots[nIndex]; }

    // By name: exact and case-sensitive. IndexOf and Exists are silent; the others log a name
    // that is not registered on the "Kernel" channel and answer 0, an empty text or kind 0.
    int IndexOf(const CString& sName) const;
    bool Exists(const CString& sName) const { return IndexOf(sName) >= 0; }
    int GetKindByName(const CString& sName) const;
    float GetFloatByName(const CString& sName) const;
    const char* GetStringByName(const CString& sName) const;
    unsigned int GetUIntByName(const CString& sName) const;
    int GetIntByName(const CString& sName) const;
    // The caller picks the overload by the slot's kind; a locked slot is left alone.
    void SetByName(const CString& sName, float fValue);
    void SetByName(const CString& sName, const char* pszValue);
    void SetByName(const CString& sName, unsigned int uValue);
    void SetByName(const CString& sName, int nValue);

    // Ini files: key=value lines applied by name in key order, each value converted by the
    // slot's kind; an applied slot is locked unless bLeaveUnlocked. False when the file yields
    // nothing. Unknown names and malformed numbers are logged and skipped.
    bool ReadIniFile(const CString& sPath, bool bLeaveUnlocked);
    // The base file (null: "gpConstArray.ini"), then its category files "Spell" to
    // "Management"; the last file that sets a constant wins.
    void LoadIni(const char* pszBaseName, bool bLeaveUnlocked);
    static CString MakeVariantFileName(const CString& sBaseName, int nCategory);
    // Applies the "ConstFile" named by a start-up or level configuration file, when it names
    // one; true when it did.
    bool LoadConfigConstFile(const char* pszConfigPath);

    // The developer console's line: NAME=value sets the constant (atof for a float, atol for
    // both integer kinds), a registered NAME alone shows it. sShown gets NAME=value as it now
    // stands; false when the name is not registered.
    bool ApplyConsoleLine(const CString& sLine, CString& sShown);

    // All 2400 values in index order, each by its slot's kind; names, kinds and locks do not
    // travel. A load that fails part-way leaves every value as it was.
    void Serialize(CSLBuffer& buffer) override;

    // A number that changes whenever any value may have changed, never the same for two
    // tables or two states of one: what a copy of some values checks before it is trusted.
    std::uint64_t GetStamp() const { return m_nStamp; }

private:
    void FillConstants();
    void Define(int nIndex, int nCategory, int nKind, const char* pszName, const void* pValue);
    CConstSlot* FindSlot(const CString& sName) const;
    CConstSlot* FindWritableSlot(const CString& sName);
    void ApplyIniValue(const CString& sPath, const CString& sName, const CString& sValue,
                       bool bLeaveUnlocked);
    CString FormatValue(int nIndex) const;

    void Restamp();

    CConstSlot m_aSlots[SLOT_COUNT];
    AMap<CString, int, int> m_mapNameIndex;
    std::uint64_t m_nStamp = 0;
};

// The unsigned conversion of ini values: trimmed, "0x"/"0X" then hexadecimal digits (any
// other character gives 0), otherwise atol with its 32 bits taken as unsigned.
unsigned int ParseConstNumber(const CString& sText);

extern CConstArray* gpConstArray;
