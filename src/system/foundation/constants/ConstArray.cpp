/*
 * Keeps named tuning constants in fixed slots, reached by index or through a name map, and changes
 * them from definitions, ini files, console lines and a binary buffer. Construction registers the
 * slots first and then lays the default ini files over them. Numbers in text go through the
 * Convert helpers, which tell a malformed number from a real 0. A slot's lock holds off the
 * setters, but not a later ini file or a loaded buffer. Writes take a new stamp, by which a reader
 * can notice that the table may have changed.
 */
#include "system/foundation/constants/ConstArray.h"

#include "system/foundation/NumberText.h"
#include "platform/win32/PathResolver.h"

#include "system/foundation/files/KeyValueFile.h"
#include "system/foundation/Logger.h"

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

CConstArray* gpConstArray = nullptr;

// Indexed by category number, so the order must match the CONSTCAT values. The names also become
// part of the ini file names, so renaming one changes which file is read.
const char* const gsConstCategoryNames[CONSTCAT_COUNT] = {
    "Spell",   "BattleAI", "SMAI",        "Camera", "Engine",     "Core",       "Player",
    "Army",    "Form",     "Unit",        "Script", "Visual",     "Sound",      "Strategy",
    "Terrain", "VL",       "MultiPlayer", "Other",  "Management", "NoSaveLoad",
};

namespace
{
const char* const kDefaultIniName = "gpConstArray.ini";
const char* const kUnknownNameLine = "ConstArray: HIBA! Nem letezo konstansnev: %s";

// atof in the C locale: leading blanks skipped, the longest numeric prefix taken. False when
// there is none. A value beyond the float range is held to the largest float of its sign.
bool ConvertFloat(const char* pszText, float& fValue)
{
    return ParseDataFloat(pszText, fValue);
}

// atol: leading blanks, one sign, digits up to the first other character. False when no digit
// leads. The result is the 64-bit value; callers narrow it to their kind.
bool ConvertDecimal(const char* pszText, long long& nValue)
{
    char* pEnd = nullptr;
    // strtoll holds a value beyond 64 bits to the nearest limit, and that still counts as
    // converted.
    nValue = std::strtoll(pszText, &pEnd, 10);
    return pEnd != pszText;
}

// Values outside the int range are held to its ends: "3000000000" gives 2147483647. When no digit
// leads, nValue is left alone.
bool ConvertSigned(const char* pszText, int& nValue)
{
    long long nWide = 0;
    if (!ConvertDecimal(pszText, nWide))
        return false;
    nValue = static_cast<int>(nWide < INT_MIN ? INT_MIN : (nWide > INT_MAX ? INT_MAX : nWide));
    return true;
}

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// The unsigned rules of ParseConstNumber; uValue always gets the rules' result, and the answer
// says whether the text was a well-formed number (hex digits after "0x", or a leading digit).
bool ConvertUnsigned(const CString& sText, unsigned int& uValue)
{
    CString sTrimmed = sText;
    // The prefix test below looks at the first two characters, so blanks before "0x" must go
    // first.
    sTrimmed.Trim();
    uValue = 0;
    if (sTrimmed.GetLength() >= 2 && sTrimmed[0] == '0' && (sTrimmed[1] == 'x' || sTrimmed[1] == 'X'))
    {
        unsigned int uHex = 0;
        for (int i = 2; i < sTrimmed.GetLength(); ++i)
        {
            const int nDigit = HexDigit(sTrimmed[i]);
            // One bad digit rejects the whole hex text, and uValue is still 0 from above; a
            // decimal text instead keeps its leading digits, so "12abc" gives 12.
            if (nDigit < 0)
                return false;
            // "0x1F" gives (1 << 4) + 15 = 31. Beyond eight digits the highest ones are shifted
            // out: "0x123456789" leaves 0x23456789.
            uHex = (uHex << 4) + static_cast<unsigned int>(nDigit);
        }
        uValue = uHex;
        return sTrimmed.GetLength() > 2;
    }
    long long nWide = 0;
    if (!ConvertDecimal(sTrimmed, nWide))
        return false;
    // Narrowing keeps the low 32 bits, so "-1" becomes 4294967295 and "4294967296" becomes 0.
    uValue = static_cast<unsigned int>(static_cast<unsigned long long>(nWide));
    return true;
}

} // namespace

// Drops the verdict of ConvertUnsigned, so a malformed text and a written 0 look the same to the
// caller.
unsigned int ParseConstNumber(const CString& sText)
{
    unsigned int uValue = 0;
    ConvertUnsigned(sText, uValue);
    return uValue;
}

void CConstArray::CConstSlot::SetText(const char* pszText)
{
    // strncpy writes no terminator when the text fills the limit; the cleared buffer supplies it.
    // Because the clearing comes first, pszText must not point into this same slot, as a pointer
    // from GetStringByName would.
    std::memset(m_acValue, 0, sizeof(m_acValue));
    std::strncpy(m_acValue, pszText ? pszText : "", MAX_TEXT_LENGTH);
}

// Stores or loads the value alone, without name or kind, so m_nKind must be right before loading
// and the same on both sides. In the number cases the value goes through a local variable and is
// put back afterwards; when storing, that rewrites the same number.
void CConstArray::CConstSlot::Serialize(CSLBuffer& buffer)
{
    bool bOk = false;
    switch (m_nKind)
    {
    case CONSTKIND_STRING:
        if (buffer.IsStoring())
            bOk = buffer.PutString(CString(m_acValue));
        else
        {
            CString sText;
            bOk = buffer.GetString(sText);
            if (bOk)
                SetText(sText.Left(MAX_TEXT_LENGTH));
        }
        break;
    case CONSTKIND_UINT:
    {
        UINT uValue = Read<UINT>();
        bOk = buffer.IsStoring() ? buffer.PutUInt(uValue) : buffer.GetUInt(uValue);
        SetNumber(&uValue);
        break;
    }
    case CONSTKIND_INT:
    {
        int nValue = Read<int>();
        bOk = buffer.IsStoring() ? buffer.PutInt(nValue) : buffer.GetInt(nValue);
        SetNumber(&nValue);
        break;
    }
    default:
    {
        float fValue = Read<float>();
        bOk = buffer.IsStoring() ? buffer.PutFloat(fValue) : buffer.GetFloat(fValue);
        SetNumber(&fValue);
        break;
    }
    }
    // The number cases have already written to the slot by now, even after a failed read. The
    // table's own Serialize therefore loads into copies and lets this exception discard them.
    if (!bOk)
        throw CString(buffer.IsStoring() ? "ConstArray: the table could not be stored whole"
                                         : "ConstArray: the table stream ended before its last value");
}

CConstArray::CConstArray()
{
    // Must come before LoadIni, because an ini value for an unregistered name is logged and
    // dropped.
    FillConstants();
    LoadIni(nullptr, true);
}

CConstArray::~CConstArray()
{
    m_mapNameIndex.RemoveAll();
}

void CConstArray::Restamp()
{
    // The counter is shared by every CConstArray, so two tables do not get the same stamp, and one
    // table's stamp does not return to an earlier value.
    static std::atomic<std::uint64_t> s_nLastStamp{0};
    m_nStamp = ++s_nLastStamp;
}

// Registers a slot and leaves it unlocked. nIndex is not checked, and pValue must point to a value
// of the type nKind names. If a name is defined twice, the map leads to the later index and the
// earlier slot can be reached by index only.
void CConstArray::Define(int nIndex, int nCategory, int nKind, const char* pszName, const void* pValue)
{
    Restamp();
    CConstSlot& slot = m_aSlots[nIndex];
    slot.m_sName = pszName;
    slot.m_nCategory = nCategory;
    slot.m_nKind = nKind;
    std::memset(slot.m_acValue, 0, sizeof(slot.m_acValue));
    slot.SetNumber(pValue);
    slot.m_bLocked = false;
    m_mapNameIndex[slot.m_sName] = nIndex;
}

void CConstArray::DefineFloat(int nIndex, int nCategory, const char* pszName, float fValue)
{
    Define(nIndex, nCategory, CONSTKIND_FLOAT, pszName, &fValue);
}

void CConstArray::DefineUInt(int nIndex, int nCategory, const char* pszName, unsigned int uValue)
{
    Define(nIndex, nCategory, CONSTKIND_UINT, pszName, &uValue);
}

void CConstArray::DefineInt(int nIndex, int nCategory, const char* pszName, int nValue)
{
    Define(nIndex, nCategory, CONSTKIND_INT, pszName, &nValue);
}

// Checks neither the index nor the slot's kind, so the caller must know that the index belongs to
// an int constant. The stamp moves even when the lock keeps the value.
void CConstArray::SetIntByIndex(int nIndex, int nValue)
{
    CConstSlot& slot = m_aSlots[nIndex];
    Restamp();
    if (!slot.m_bLocked)
        slot.SetNumber(&nValue);
}

// Reports an unknown name as -1 without logging, which suits callers that only ask; FindSlot adds
// the log line.
int CConstArray::IndexOf(const CString& sName) const
{
    if (m_mapNameIndex.GetCount() == 0)
        return -1;
    const auto it = m_mapNameIndex.Find(sName);
    return it == m_mapNameIndex.end() ? -1 : it->second;
}

CConstArray::CConstSlot* CConstArray::FindSlot(const CString& sName) const
{
    const int nIndex = IndexOf(sName);
    if (nIndex < 0)
    {
        CoreLog(LOG_KERNEL, 0, kUnknownNameLine, sName.GetString());
        return nullptr;
    }
    // The cast lets the const getters and the setters share one lookup. A const caller must only
    // read through the result.
    return const_cast<CConstSlot*>(&m_aSlots[nIndex]);
}

// Null means either an unknown name, which is logged, or a locked slot, which is not. The stamp
// moves in both cases, so a new stamp does not prove that a value changed.
CConstArray::CConstSlot* CConstArray::FindWritableSlot(const CString& sName)
{
    Restamp();
    CConstSlot* pSlot = FindSlot(sName);
    return pSlot && !pSlot->m_bLocked ? pSlot : nullptr;
}

// An unknown name also answers CONSTKIND_FLOAT, so test that the name exists first, as
// ApplyConsoleLine does.
int CConstArray::GetKindByName(const CString& sName) const
{
    const CConstSlot* pSlot = FindSlot(sName);
    return pSlot ? pSlot->m_nKind : CONSTKIND_FLOAT;
}

// The kind is not compared here or in the other typed getters, so ask for the type the constant
// was registered with. An unknown name is logged and reads as 0.
float CConstArray::GetFloatByName(const CString& sName) const
{
    const CConstSlot* pSlot = FindSlot(sName);
    return pSlot ? pSlot->Read<float>() : 0.0f;
}

// The pointer leads into the slot itself, so a later write to the constant changes the text under
// the caller. Copy it if it must last.
const char* CConstArray::GetStringByName(const CString& sName) const
{
    const CConstSlot* pSlot = FindSlot(sName);
    return pSlot ? pSlot->m_acValue : "";
}

unsigned int CConstArray::GetUIntByName(const CString& sName) const
{
    const CConstSlot* pSlot = FindSlot(sName);
    return pSlot ? pSlot->Read<unsigned int>() : 0u;
}

int CConstArray::GetIntByName(const CString& sName) const
{
    const CConstSlot* pSlot = FindSlot(sName);
    return pSlot ? pSlot->Read<int>() : 0;
}

// The argument's type picks the overload, and the slot's kind is not consulted: SetByName(name, 5)
// takes the int overload even for a float constant. Pass the type the constant was registered
// with.
void CConstArray::SetByName(const CString& sName, float fValue)
{
    if (CConstSlot* pSlot = FindWritableSlot(sName))
        pSlot->SetNumber(&fValue);
}

void CConstArray::SetByName(const CString& sName, const char* pszValue)
{
    if (CConstSlot* pSlot = FindWritableSlot(sName))
        pSlot->SetText(pszValue);
}

void CConstArray::SetByName(const CString& sName, unsigned int uValue)
{
    if (CConstSlot* pSlot = FindWritableSlot(sName))
        pSlot->SetNumber(&uValue);
}

void CConstArray::SetByName(const CString& sName, int nValue)
{
    if (CConstSlot* pSlot = FindWritableSlot(sName))
        pSlot->SetNumber(&nValue);
}

// The result tells only whether the file could be read; entries that were skipped do not make it
// false.
bool CConstArray::ReadIniFile(const CString& sPath, bool bLeaveUnlocked)
{
    AMap<CString, CString, CString> mapValues;
    if (!ReadKeyValueFile(sPath, mapValues))
        return false;
    for (const auto& [sName, sValue] : mapValues)
        ApplyIniValue(sPath, sName, sValue, bLeaveUnlocked);
    return true;
}

// A file is outside data: a name that is not registered or a number that does not convert is
// logged and skipped, so a typo never turns a tuning number into 0.
void CConstArray::ApplyIniValue(const CString& sPath, const CString& sName, const CString& sValue,
                                bool bLeaveUnlocked)
{
    const int nIndex = IndexOf(sName);
    if (nIndex < 0)
    {
        CoreLog(LOG_KERNEL, 0, kUnknownNameLine, sName.GetString());
        return;
    }
    CConstSlot& slot = m_aSlots[nIndex];
    Restamp();
    bool bOk = true;
    // Numbers are converted into a local first and stored only on success, so a malformed entry
    // leaves the old value in place. The slot's lock is not tested, so a later file can replace
    // what an earlier one locked.
    switch (slot.m_nKind)
    {
    case CONSTKIND_STRING:
        slot.SetText(sValue);
        break;
    case CONSTKIND_UINT:
    {
        unsigned int uValue = 0;
        bOk = ConvertUnsigned(sValue, uValue);
        if (bOk)
            slot.SetNumber(&uValue);
        break;
    }
    case CONSTKIND_INT:
    {
        int nValue = 0;
        bOk = ConvertSigned(sValue, nValue);
        if (bOk)
            slot.SetNumber(&nValue);
        break;
    }
    default:
    {
        float fValue = 0.0f;
        bOk = ConvertFloat(sValue, fValue);
        if (bOk)
            slot.SetNumber(&fValue);
        break;
    }
    }
    if (!bOk)
    {
        CoreLog(LOG_KERNEL, 0, "ConstArray: %s: malformed number for %s skipped: %s", sPath.GetString(),
                sName.GetString(), sValue.GetString());
        return;
    }
    // Reached only after a stored value, so a skipped entry keeps its former lock. With
    // bLeaveUnlocked set, this also opens a slot that was locked before.
    slot.m_bLocked = !bLeaveUnlocked;
}

// The base file is read first and the category files after it, so a category file wins where both
// name a constant. A file that cannot be read is passed over, and the rest still load.
void CConstArray::LoadIni(const char* pszBaseName, bool bLeaveUnlocked)
{
    const CString sBase = pszBaseName ? pszBaseName : kDefaultIniName;
    ReadIniFile(sBase, bLeaveUnlocked);
    // "NoSaveLoad", the last category, has no file.
    for (int nCategory = 0; nCategory < CONSTCAT_NOSAVELOAD; ++nCategory)
        ReadIniFile(MakeVariantFileName(sBase, nCategory), bLeaveUnlocked);
}

// Puts the category name before the extension: "gpConstArray.ini" with category 0 gives
// "gpConstArray_Spell.ini". A name without a dot simply gets "_Spell" at its end.
CString CConstArray::MakeVariantFileName(const CString& sBaseName, int nCategory)
{
    CString sName;
    const int nDot = sBaseName.ReverseFind('.');
    if (nDot < 0)
        sName.Format("%s_%s", sBaseName.GetString(), gsConstCategoryNames[nCategory]);
    else
        sName.Format("%s_%s.%s", sBaseName.Left(nDot).GetString(), gsConstCategoryNames[nCategory],
                     sBaseName.Mid(nDot + 1).GetString());
    return sName;
}

// True means that a file name was given and accepted, not that any constant was read, since
// LoadIni reports nothing back.
bool CConstArray::LoadConfigConstFile(const char* pszConfigPath)
{
    AMap<CString, CString, CString> mapConfig;
    if (!ReadKeyValueFile(pszConfigPath, mapConfig))
        return false;
    const auto it = mapConfig.Find(CString("ConstFile"));
    if (it == mapConfig.end() || it->second.IsEmpty())
        return false;
    // The name comes from a data file: it may not be absolute or lead out of the data folder.
    std::string sResolved;
    const EPathVerdict eVerdict = ResolvePath(it->second, EPathOrigin::Data, sResolved);
    if (eVerdict != EPathVerdict::Ok)
    {
        CoreLog(LOG_KERNEL, 0, "ConstArray: ConstFile=%s is refused: %s", it->second.GetString(),
                DescribePathVerdict(eVerdict));
        return false;
    }
    LoadIni(it->second, true);
    return true;
}

// "Name=value" sets and then shows a constant, while "Name" only shows it. The first "=" splits
// the line, so a text value may itself contain one. For an unknown name sShown is left alone.
bool CConstArray::ApplyConsoleLine(const CString& sLine, CString& sShown)
{
    const int nEquals = sLine.Find('=');
    const CString sName = nEquals < 0 ? sLine : sLine.Left(nEquals);
    if (!Exists(sName))
        return false;
    if (nEquals >= 0)
    {
        const CString sValue = sLine.Mid(nEquals + 1);
        // Unlike an ini entry, a console number that does not convert is stored as 0. Unsigned
        // values are read as decimal here, so "0x10" stops at the "x" and gives 0.
        switch (GetKindByName(sName))
        {
        case CONSTKIND_FLOAT:
        {
            float fValue = 0.0f;
            ParseDataFloat(sValue, fValue);
            SetByName(sName, fValue);
            break;
        }
        case CONSTKIND_STRING:
            SetByName(sName, sValue.GetString());
            break;
        case CONSTKIND_UINT:
        {
            long long nWide = 0;
            ConvertDecimal(sValue, nWide);
            SetByName(sName, static_cast<unsigned int>(static_cast<unsigned long long>(nWide)));
            break;
        }
        default:
        {
            int nValue = 0;
            ConvertSigned(sValue, nValue);
            SetByName(sName, nValue);
            break;
        }
        }
    }
    // Formatted from the slot after the write, not from the typed text, so a locked constant
    // visibly keeps its old value.
    sShown = sName + "=" + FormatValue(IndexOf(sName));
    return true;
}

CString CConstArray::FormatValue(int nIndex) const
{
    const CConstSlot& slot = m_aSlots[nIndex];
    CString sValue;
    switch (slot.m_nKind)
    {
    case CONSTKIND_STRING:
        sValue = slot.m_acValue;
        break;
    case CONSTKIND_UINT:
        sValue.Format("%u", slot.Read<unsigned int>());
        break;
    case CONSTKIND_INT:
        sValue.Format("%d", slot.Read<int>());
        break;
    default:
        // %g shows six significant digits, so 0.123456789 appears as 0.123457; the shown text may
        // not restore the exact float.
        sValue.Format("%g", static_cast<double>(slot.Read<float>()));
        break;
    }
    return sValue;
}

// The stream is the bare values in slot order, so both sides need the same slots with the same
// kinds. Adding, removing or reordering slots changes the format.
void CConstArray::Serialize(CSLBuffer& buffer)
{
    GuardSerialize(__FILE__, "CConstArray::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                       {
                           for (CConstSlot& slot : m_aSlots)
                               slot.Serialize(buffer);
                           return;
                       }
                       // Values are read into copies first, so a short or broken packet changes nothing.
                       auto pLoaded = std::make_unique<CConstSlot[]>(SLOT_COUNT);
                       for (int i = 0; i < SLOT_COUNT; ++i)
                       {
                           // The copy needs the kind before it loads, because the slot's Serialize
                           // chooses by it how to read the stream.
                           pLoaded[i].m_nKind = m_aSlots[i].m_nKind;
                           std::memcpy(pLoaded[i].m_acValue, m_aSlots[i].m_acValue, VALUE_SIZE);
                           pLoaded[i].Serialize(buffer);
                       }
                       // Reached only when every slot was read, since a failed one throws before
                       // this. The values then replace even locked slots, while the locks, names
                       // and categories stay as they were.
                       Restamp();
                       for (int i = 0; i < SLOT_COUNT; ++i)
                           std::memcpy(m_aSlots[i].m_acValue, pLoaded[i].m_acValue, VALUE_SIZE);
                   });
}
