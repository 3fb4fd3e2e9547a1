/*
 * Stores a list of timed commands in two forms: a binary stream, and a key and value text file
 * that people can read. Writing text turns each item into keys that start with its number. Reading
 * looks those keys up again, and an item that cannot be read is logged and left out while the rest
 * go on. The words in parentheses are for the human reader, as the parser stops at the number
 * before them. CountDue then tells how many items at the front of the list have reached their
 * time.
 */
#include "system/core/commands/ReplayIO.h"

#include "system/core/Core.h"
#include "system/core/commands/CommandTypes.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/KeyValueFile.h"
#include "system/gamedata/SetupNames.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kGroupLength = 7; // "Item 1 " and "Item 10" differ here, "Item 10" and "Item 100" not

// ---------------------------------------------------------------------------------------------
// Writing

CString ItemPrefix(int i)
{
    // The trailing blank belongs to the prefix: item 3 gives "Item 3 ", to which a key such as
    // "Player" is added directly.
    CString s;
    s.Format("%s%d ", "Item ", i);
    return s;
}

CString Numbered(const CString& sKey, int j)
{
    CString s;
    s.Format("%s %d", sKey.GetString(), j);
    return s;
}

// Declared apart from its body to carry the attribute, which lets the compiler check the arguments
// against the format.
CString Text(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
CString Text(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString s;
    s.FormatV(pszFormat, args);
    va_end(args);
    return s;
}

CString VectorText(const VECTOR& v)
{
    // "%f" writes six decimals, so a position read back from text can differ slightly from the
    // original. The binary stream has no such rounding.
    return Text("%f; %f; %f", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
}

CString YesNo(bool b) { return CString(b ? "yes" : "no"); }

CString PairText(int a, int b, const char* pszComment) { return Text("%d;%d (%s)", a, b, pszComment); }

// Types without a table entry get a fixed text that still reads back as the number.
CString FormTypeName(UINT nType)
{
    return nType < 13 ? gsFormationTypeNames[nType] : Text("FormType%d", static_cast<int>(nType));
}

CString LineTypeName(UINT nType) { return nType < 4 ? gsLineTypeNames[nType] : Text("SeregType%d", static_cast<int>(nType)); }

bool IsComputerPlayer(int nPlayer)
{
    // With no core or no such player the answer is false, and the item is labelled "Human".
    // Reading ignores the label.
    const CPlayer* pPlayer = gpCore ? gpCore->GetPlayer(nPlayer) : nullptr;
    return pPlayer && pPlayer->IsComputer();
}

// A line break inside a value would start a new key in the file.
CString SingleLine(const CString& s)
{
    std::string sText = s.Str();
    for (char& ch : sText)
        if (ch == '\n' || ch == '\r')
            ch = ' ';
    return CString(sText);
}

// Keys are left out for unset references, empty lists and certain field values.
// fImmediateExecution and fAutomatic have no key, so the text form does not carry them. Every key
// text here must match the one CItemReader::Read looks up, letter for letter.
void AddItemKeys(CReplayIO::TextMap& map, int i, const CReplayItem& item)
{
    const CCommandItemIO& io = item.io;
    const CString sPrefix = ItemPrefix(i);
    auto key = [&](const char* pszKey) { return sPrefix + pszKey; };
    // Written as a signed number: a start time of 4294967295 appears as -1, and the cast to ULONG
    // in Read turns it back into 4294967295.
    map[key("Start time (msec)")] = Text("%ld", static_cast<long>(static_cast<LONG>(item.dwStartTime)));
    map[key("Player")] = Text("%d (%s)", io.nPlayer, IsComputerPlayer(io.nPlayer) ? "Computer" : "Human");
    map[key("Command type")] = Text("%d (%s)", static_cast<int>(io.cmdType), io.GetTypeName().GetString());
    // An index of -1 means unset, and the pair is written only when both halves are set.
    if (io.idxSourceArmy.m_nArmy != -1 && io.idxSourceArmy.m_nPlayer != -1)
        map[key("Source army")] = PairText(io.idxSourceArmy.m_nArmy, io.idxSourceArmy.m_nPlayer, "armyindex;playerindex");
    if (io.idxTargetArmy.m_nArmy != -1 && io.idxTargetArmy.m_nPlayer != -1)
        map[key("Target army")] = PairText(io.idxTargetArmy.m_nArmy, io.idxTargetArmy.m_nPlayer, "armyindex;playerindex");
    if (io.idxSourceForm.m_nForm != -1 && io.idxSourceForm.m_nPlayer != -1)
        map[key("Source form")] = PairText(io.idxSourceForm.m_nForm, io.idxSourceForm.m_nPlayer, "formindex;playerindex");
    // An empty list writes no count, which the reader's List takes as no entries.
    if (io.aTargetFormIndexes.GetCount() != 0)
        map[key("Target forms count")] = Text("%d", io.aTargetFormIndexes.GetCount());
    for (int j = 0; j < io.aTargetFormIndexes.GetCount(); ++j)
    {
        const SFormPlayerIndex& idx = io.aTargetFormIndexes[j];
        // Entries are numbered from 0, so the first form of item 2 is "Item 2 Target form 0". List
        // counts the same way.
        map[Numbered(key("Target form"), j)] = PairText(idx.m_nForm, idx.m_nPlayer, "formindex;playerindex");
    }
    if (io.aTargetObjectNames.GetCount() != 0)
        map[key("Target objects count")] = Text("%d", io.aTargetObjectNames.GetCount());
    for (int j = 0; j < io.aTargetObjectNames.GetCount(); ++j)
        map[Numbered(key("Target object"), j)] = SingleLine(io.aTargetObjectNames[j]);
    if (io.aTargetPlacePositions.GetCount() != 0)
        map[key("Target places count")] = Text("%d", io.aTargetPlacePositions.GetCount());
    for (int j = 0; j < io.aTargetPlacePositions.GetCount(); ++j)
        map[Numbered(key("Target place"), j)] = VectorText(io.aTargetPlacePositions[j]);
    if (io.nPatrolPlaceIndex != 0)
        map[key("Patrol place index")] = Text("%d", io.nPatrolPlaceIndex);
    if (io.nSeconds != 0)
        map[key("Seconds")] = Text("%d", io.nSeconds);
    if (io.nVarfal != 0)
        map[key("Varfal")] = Text("%d", io.nVarfal);
    map[key("Running")] = YesNo(io.fRunning);
    if (io.flSpeed != -1.0f)
        map[key("Speed")] = Text("%lf", static_cast<double>(io.flSpeed));
    if (io.nMagicID != 0)
        map[key("Magic ID")] = Text("%d", static_cast<int>(io.nMagicID));
    if (io.nDeactivateMagicID != 0)
        map[key("Deactivate_Magic ID")] = Text("%d", static_cast<int>(io.nDeactivateMagicID));
    // 18 stands for no form flag, and then neither key is written, so the value of fTurnOn is not
    // carried in that case.
    if (io.nFormFlag != 18)
    {
        map[key("FormFlag")] = Text("%d", static_cast<int>(io.nFormFlag));
        map[key("Turn On")] = YesNo(io.fTurnOn);
    }
    map[key("Form type")] = Text("%d (%s)", static_cast<int>(io.nFormType), FormTypeName(io.nFormType).GetString());
    map[key("Sereg type")] = Text("%d (%s)", static_cast<int>(io.nSeregType), LineTypeName(io.nSeregType).GetString());
    if (io.nSpecialArrangement != 0)
        map[key("Specialis sereg rendezes")] = Text("%d", static_cast<int>(io.nSpecialArrangement));
    const VECTOR vZero;
    if (!(io.posOrient.m_vPosition == vZero))
        map[key("Position")] = VectorText(io.posOrient.m_vPosition);
    if (!(io.posOrient.m_vDirection == vZero))
        map[key("Orient")] = VectorText(io.posOrient.m_vDirection);
    if (!(io.vDirection == vZero))
        map[key("Direction")] = VectorText(io.vDirection);
    if (!io.sName.IsEmpty())
        map[key("Name")] = SingleLine(io.sName);
    map[key("SendFormsToPlaceWhenArmyCreated")] = YesNo(io.fSendFormsToPlaceWhenArmyCreated);
}

// ---------------------------------------------------------------------------------------------
// Reading

// The reasons an item is skipped; the log line names the item and the reason.
struct SSkip
{
    // Points at a string literal, so nothing has to be freed when the exception is caught.
    const char* pszWhy;
    CString sKey;
};

// A number as the system writes it: leading blanks, an optional sign, digits, and whatever
// text follows (the name in parentheses). Anything else cannot be read.
bool ParseLong(const char* pszText, long& nValue)
{
    char* pszEnd = nullptr;
    // strtol sets errno only on an error and does not clear it, so an old ERANGE would otherwise
    // reject a good number.
    errno = 0;
    const long n = std::strtol(pszText, &pszEnd, 10);
    if (pszEnd == pszText || errno == ERANGE)
        return false;
    nValue = n;
    return true;
}

bool ParseFloat(const char* pszText, float& fValue)
{
    char* pszEnd = nullptr;
    const float f = std::strtof(pszText, &pszEnd);
    // strtof also accepts "inf" and "nan" and returns infinity on overflow. The finite test keeps
    // all of these out of speeds and positions.
    if (pszEnd == pszText || !std::isfinite(f))
        return false;
    fValue = f;
    return true;
}

// Reads one item out of the map. The Optional functions leave their target alone when the key is
// absent, so the item keeps its initial value. A key that is there but whose number cannot be read
// throws SSkip, which gives up the whole item.
class CItemReader
{
public:
    CItemReader(const CReplayIO::TextMap& map, int i) : m_map(map), m_sPrefix(ItemPrefix(i)) {}

    // The pointer leads into the map's own storage and null means the key is absent, so the map
    // must not change while it is in use.
    const CString* Find(const CString& sKey) const
    {
        const auto it = m_map.Find(sKey);
        return it == m_map.end() ? nullptr : &it->second;
    }
    CString Key(const char* pszKey) const { return m_sPrefix + pszKey; }

    const CString& Required(const CString& sKey) const
    {
        const CString* pValue = Find(sKey);
        if (!pValue)
            throw SSkip{"missing key", sKey};
        return *pValue;
    }

    long Long(const CString& sKey, const CString& sValue) const
    {
        long n = 0;
        if (!ParseLong(sValue, n))
            throw SSkip{"unreadable number", sKey};
        return n;
    }
    // The cast mirrors the writer's: an unsigned 4294967295 is written as -1 and comes back as
    // 4294967295.
    template <typename T> void OptionalInt(const char* pszKey, T& nTarget) const
    {
        const CString sKey = Key(pszKey);
        if (const CString* pValue = Find(sKey))
            nTarget = static_cast<T>(Long(sKey, *pValue));
    }
    void OptionalFloat(const char* pszKey, float& fTarget) const
    {
        const CString sKey = Key(pszKey);
        if (const CString* pValue = Find(sKey))
            if (!ParseFloat(*pValue, fTarget))
                throw SSkip{"unreadable number", sKey};
    }
    void OptionalYes(const char* pszKey, bool& bTarget) const
    {
        // Case does not matter, but a value that is present and not "yes" gives false, even where
        // the field's initial value is true.
        if (const CString* pValue = Find(Key(pszKey)))
            bTarget = pValue->CompareNoCase("yes") == 0;
    }
    // "a;b" followed by anything; both numbers must be there.
    void Pair(const CString& sKey, const CString& sValue, int& a, int& b) const
    {
        // In "3;1 (armyindex;playerindex)" the first semicolon is the one between the numbers, so
        // the later one in the parentheses does no harm. The left part "3" is cut out and parsed
        // alone.
        const char* pszSemicolon = std::strchr(sValue, ';');
        long nA = 0, nB = 0;
        if (!pszSemicolon || !ParseLong(CString(sValue.GetString(), static_cast<int>(pszSemicolon - sValue.GetString())), nA) ||
            !ParseLong(pszSemicolon + 1, nB))
            throw SSkip{"unreadable index pair", sKey};
        // Assigned only after both numbers were read, so a bad pair does not leave half an index
        // behind.
        a = static_cast<int>(nA);
        b = static_cast<int>(nB);
    }
    // Army and form records name their first number differently, so the caller passes a pointer to
    // that member. m_nPlayer is common to both.
    template <typename INDEX> void OptionalPair(const char* pszKey, INDEX& idx, int INDEX::*pFirst) const
    {
        const CString sKey = Key(pszKey);
        if (const CString* pValue = Find(sKey))
            Pair(sKey, *pValue, idx.*pFirst, idx.m_nPlayer);
    }
    // Up to three numbers separated by ";"; missing ones are 0, present ones must read.
    VECTOR Vector(const CString& sKey, const CString& sValue) const
    {
        float af[3] = {0.0f, 0.0f, 0.0f};
        const char* p = sValue;
        // "1.5; 2" gives (1.5, 2, 0), and text after a third number is ignored. A semicolon with
        // nothing behind it, as in "1;", throws, because the loop then tries to read an empty
        // number.
        for (int k = 0; k < 3 && p; ++k)
        {
            if (!ParseFloat(p, af[k]))
                throw SSkip{"unreadable number", sKey};
            p = std::strchr(p, ';');
            if (p)
                ++p;
        }
        return VECTOR(af[0], af[1], af[2]);
    }
    void OptionalVector(const char* pszKey, VECTOR& v) const
    {
        const CString sKey = Key(pszKey);
        if (const CString* pValue = Find(sKey))
            v = Vector(sKey, *pValue);
    }
    // The count of a numbered list, and each of its keys, which must all be there.
    template <typename Each> void List(const char* pszCountKey, const char* pszEntryKey, Each each) const
    {
        const CString sCountKey = Key(pszCountKey);
        const CString* pCount = Find(sCountKey);
        // Without the count key the list is empty, even if numbered entries are present.
        if (!pCount)
            return;
        const long nCount = Long(sCountKey, *pCount);
        if (nCount < 0)
            throw SSkip{"negative count", sCountKey};
        const CString sEntryKey = Key(pszEntryKey);
        // A count that is too large stops at the first missing entry, where Required throws, so
        // the loop cannot run past the keys the map holds.
        for (long j = 0; j < nCount; ++j)
        {
            const CString sKey = Numbered(sEntryKey, static_cast<int>(j));
            each(sKey, Required(sKey));
        }
    }

    CReplayItem Read() const
    {
        CReplayItem item;
        CCommandItemIO& io = item.io;
        const CString sTimeKey = Key("Start time (msec)");
        const CString sTypeKey = Key("Command type");
        // Start time and command type are the two keys an item cannot do without. ReadTextMap's
        // limit on the item count rests on there being at least two.
        const CString& sTime = Required(sTimeKey);
        const CString& sType = Required(sTypeKey);
        item.dwStartTime = static_cast<ULONG>(Long(sTimeKey, sTime));
        const long nType = Long(sTypeKey, sType);
        // Checked while still signed, before the cast to ULONG. Types from 0 to 33 pass.
        if (nType < 0 || nType >= static_cast<long>(CT_COUNT))
            throw SSkip{"unknown command type", sTypeKey};
        io.cmdType = static_cast<ULONG>(nType);
        OptionalInt("Player", io.nPlayer);
        OptionalPair("Source army", io.idxSourceArmy, &SArmyPlayerIndex::m_nArmy);
        OptionalPair("Target army", io.idxTargetArmy, &SArmyPlayerIndex::m_nArmy);
        OptionalPair("Source form", io.idxSourceForm, &SFormPlayerIndex::m_nForm);
        // The entries go straight into the local item. If a later one throws, the item is dropped
        // whole and no shortened list gets out.
        List("Target forms count", "Target form", [&](const CString& sKey, const CString& sValue) {
            SFormPlayerIndex idx;
            Pair(sKey, sValue, idx.m_nForm, idx.m_nPlayer);
            io.aTargetFormIndexes.Add(idx);
        });
        List("Target objects count", "Target object",
             [&](const CString&, const CString& sValue) { io.aTargetObjectNames.Add(sValue); });
        List("Target places count", "Target place", [&](const CString& sKey, const CString& sValue) {
            io.aTargetPlacePositions.Add(Vector(sKey, sValue));
        });
        OptionalInt("Patrol place index", io.nPatrolPlaceIndex);
        OptionalInt("Seconds", io.nSeconds);
        OptionalInt("Varfal", io.nVarfal);
        OptionalInt("Magic ID", io.nMagicID);
        OptionalInt("Deactivate_Magic ID", io.nDeactivateMagicID);
        OptionalInt("FormFlag", io.nFormFlag);
        OptionalInt("Form type", io.nFormType);
        OptionalInt("Sereg type", io.nSeregType);
        OptionalInt("Specialis sereg rendezes", io.nSpecialArrangement);
        OptionalFloat("Speed", io.flSpeed);
        OptionalYes("Running", io.fRunning);
        OptionalYes("Turn On", io.fTurnOn);
        OptionalYes("SendFormsToPlaceWhenArmyCreated", io.fSendFormsToPlaceWhenArmyCreated);
        OptionalVector("Position", io.posOrient.m_vPosition);
        OptionalVector("Orient", io.posOrient.m_vDirection);
        OptionalVector("Direction", io.vDirection);
        if (const CString* pName = Find(Key("Name")))
            io.sName = *pName;
        return item;
    }

private:
    // A reference, not a copy: the map must outlive the reader. ReadTextMap meets this by using a
    // temporary reader for each item.
    const CReplayIO::TextMap& m_map;
    CString m_sPrefix;
};
} // namespace

// The binary form is the item count followed by the items. Loading replaces the list, and if an
// item throws, those read before it stay in m_aItems.
void CReplayIO::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutInt(m_aItems.GetCount());
        for (CReplayItem& item : m_aItems)
            item.Serialize(buffer);
        return;
    }
    m_aItems.RemoveAll();
    int nCount = 0;
    // Each item takes at least one bit, so a count of 1000 with 800 bits left is refused before
    // any item is built.
    if (!buffer.GetInt(nCount) || nCount < 0 || static_cast<std::uint64_t>(nCount) > buffer.GetRemainingBits())
        throw CString("Unexpected exception in CReplayIO::Serialize");
    for (int i = 0; i < nCount; ++i)
    {
        CReplayItem item;
        item.Serialize(buffer);
        m_aItems.Add(item);
    }
}

void CReplayIO::BuildTextMap(TextMap& map) const
{
    map.RemoveAll();
    // The only key without an item prefix, and the one ReadTextMap needs before it looks at any
    // item.
    map["Count"] = Text("%d", m_aItems.GetCount());
    for (int i = 0; i < m_aItems.GetCount(); ++i)
        AddItemKeys(map, i, m_aItems[i]);
}

bool CReplayIO::WriteText(const CString& sBaseName) const
{
    TextMap map;
    BuildTextMap(map);
    const CString sPath = sBaseName + ".sys";
    if (WriteKeyValueFile(sPath, map, kGroupLength))
        return true;
    CoreLog(LOG_KERNEL, 0, "System replay: %s could not be written", sPath.GetString());
    return false;
}

bool CReplayIO::ReadText(const CString& sBaseName)
{
    m_aItems.RemoveAll();
    TextMap map;
    // The result is not looked at here: if no keys come back, ReadTextMap finds no "Count" and
    // returns false.
    ReadKeyValueFile(sBaseName + ".sys", map);
    return ReadTextMap(map);
}

// False means that the count is missing or unreadable. Skipped items still give true, so the list
// can be shorter than the count says.
bool CReplayIO::ReadTextMap(const TextMap& map)
{
    m_aItems.RemoveAll();
    const auto itCount = map.Find("Count");
    if (itCount == map.end())
        return false;
    long nCount = 0;
    if (!ParseLong(itCount->second, nCount) || nCount < 0)
    {
        CoreLog(LOG_KERNEL, 0, "System replay: the count \"%s\" cannot be read", itCount->second.GetString());
        return false;
    }
    // Every item needs at least two keys of its own, so items past that many cannot be there.
    const long nPossible = map.GetCount() / 2;
    // With 9 keys in the map, "Count" among them, 9 / 2 allows at most 4 items. The count is cut
    // to that instead of failing, which spares a long run of skip messages for a damaged count.
    if (nCount > nPossible)
    {
        CoreLog(LOG_KERNEL, 0, "System replay: the count %ld is more than the file holds; %ld items at most",
                nCount, nPossible);
        nCount = nPossible;
    }
    for (long i = 0; i < nCount; ++i)
    {
        // The try block sits inside the loop so that one bad item costs only itself. Read finishes
        // before Add is called, so no half-read item enters the list.
        try
        {
            m_aItems.Add(CItemReader(map, static_cast<int>(i)).Read());
        }
        catch (const SSkip& skip)
        {
            // i is the number in the file. After a skip, later items sit at lower positions in
            // m_aItems than their file numbers.
            CoreLog(LOG_KERNEL, 0, "System replay: item %ld skipped, %s: %s", i, skip.pszWhy, skip.sKey.GetString());
        }
    }
    return true;
}

// Counts from the front and stops at the first item still to come, so it relies on start times in
// ascending order. Times 100, 200 and 300 at game time 200 give 2, since an item is due at its
// exact time. In the order 100, 300, 200 the result would be 1.
int CReplayIO::CountDue(DWORD nGameTime) const
{
    int nDue = 0;
    while (nDue < m_aItems.GetCount() && m_aItems[nDue].dwStartTime <= nGameTime)
        ++nDue;
    return nDue;
}
