/*
 * Text operations on one std::string, from printf-style formatting to searching, slicing, trimming
 * and replacing. Index and count arguments are range-checked or clamped before the cast to size_t,
 * where a negative number would turn into a huge one. A result of npos becomes -1 in the searches
 * and means the rest of the text in the slices. Null text pointers are tested for before use. A
 * caller that writes through GetBuffer must call ReleaseBuffer before it relies on the length
 * again.
 */
#include "platform/mfc/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Plain range tests leave bytes above 0x7F alone whatever the locale, so multi-byte UTF-8
// sequences survive a change of case.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The lower bound is applied last and wins if the bounds cross.
int Clamp(int n, int lo, int hi) { return std::max(lo, std::min(n, hi)); }

// Formats in two passes: the first only measures, the second writes into a string of that size. A
// null format, an encoding error and an empty result all give an empty string.
std::string FormatToString(const char* pszFormat, va_list args)
{
    if (!pszFormat)
        return {};
    // A va_list is used up by vsnprintf, so the measuring pass works on a copy and leaves args for
    // the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    // vsnprintf also writes a terminating NUL, so "abc" needs 4 bytes here; the resize below cuts
    // it back to 3.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), pszFormat, args);
    out.resize(static_cast<size_t>(n));
    return out;
}
} // namespace

char CString::GetAt(int nIndex) const
{
    return (nIndex >= 0 && nIndex < GetLength()) ? m_s[static_cast<size_t>(nIndex)] : '\0';
}

void CString::SetAt(int nIndex, char ch)
{
    if (nIndex >= 0 && nIndex < GetLength())
        m_s[static_cast<size_t>(nIndex)] = ch;
}

char* CString::GetBuffer(int nMinLength)
{
    // Only grows the text, never cuts it. With "abc", GetBuffer(10) makes the length 10, the added
    // bytes being NUL, until ReleaseBuffer sets the real length.
    if (nMinLength > GetLength())
        m_s.resize(static_cast<size_t>(nMinLength), '\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means the text ends at its first NUL. A given length can shorten the text
    // but not extend it past the buffer.
    if (nNewLength < 0)
        m_s.resize(std::strlen(m_s.c_str()));
    else
        m_s.resize(static_cast<size_t>(std::min(nNewLength, GetLength())));
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

// The text is formatted in full before m_s is replaced, so an argument may point into this same
// string.
void CString::FormatV(const char* pszFormat, va_list args) { m_s = FormatToString(pszFormat, args); }

void CString::AppendFormatV(const char* pszFormat, va_list args) { m_s += FormatToString(pszFormat, args); }

CString& CString::operator=(const char* psz)
{
    m_s = psz ? psz : "";
    return *this;
}

CString& CString::operator+=(const CString& s)
{
    m_s += s.m_s;
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    if (psz)
        m_s += psz;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_s += ch;
    return *this;
}

// Copies exactly nLength bytes, so p needs no terminator and any NUL among them is kept.
void CString::Append(const char* p, int nLength)
{
    if (p && nLength > 0)
        m_s.append(p, static_cast<size_t>(nLength));
}

// Stops at the first NUL on either side; null compares equal to empty text.
int CString::Compare(const char* psz) const { return std::strcmp(m_s.c_str(), psz ? psz : ""); }

int CString::CompareNoCase(const char* psz) const
{
    const char* a = m_s.c_str();
    const char* b = psz ? psz : "";
    for (;; ++a, ++b)
    {
        // Compared as unsigned, so that bytes of 0x80 and above sort after ASCII even where char
        // is signed.
        const unsigned char ca = static_cast<unsigned char>(AsciiLower(*a));
        const unsigned char cb = static_cast<unsigned char>(AsciiLower(*b));
        // Equal bytes that are both NUL end the loop with 0; a shorter text meets its NUL first
        // and sorts lower.
        if (ca != cb || ca == 0)
            return ca < cb ? -1 : (ca > cb ? 1 : 0);
    }
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    const size_t pos = m_s.find(ch, static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* pszSub, int nStart) const
{
    // Unlike the search for a character, a start equal to the length is allowed, because an empty
    // pszSub matches there.
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    const size_t pos = m_s.find(pszSub, static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    const size_t pos = m_s.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* pszCharSet) const
{
    if (!pszCharSet)
        return -1;
    const size_t pos = m_s.find_first_of(pszCharSet);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int nCount) const
{
    return CString(m_s.substr(0, static_cast<size_t>(Clamp(nCount, 0, GetLength()))));
}

CString CString::Right(int nCount) const
{
    const int n = Clamp(nCount, 0, GetLength());
    return CString(m_s.substr(static_cast<size_t>(GetLength() - n)));
}

// The full length is a count that is always large enough; the other overload cuts it to what
// remains.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    const int first = Clamp(nFirst, 0, GetLength());
    // For "hello", Mid(3, 9) keeps first at 3 and cuts the count to 2, giving "lo".
    const int count = Clamp(nCount, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    if (!pszCharSet)
        return {};
    // If the whole text consists of set characters, end is npos and substr takes everything.
    const size_t end = m_s.find_first_not_of(pszCharSet);
    return CString(m_s.substr(0, end));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    if (!pszCharSet)
        return *this;
    const size_t end = m_s.find_first_of(pszCharSet);
    return CString(m_s.substr(0, end));
}

// Hands out one token per call and moves nStart past the delimiter that ended it. For "a,,b" split
// at a comma, nStart goes from 0 to 2 with "a", then to 4 with "b", and the third call sets -1 and
// returns empty text. Runs of delimiters give no empty tokens, so nStart of -1 is the sign to
// stop.
CString CString::Tokenize(const char* pszTokens, int& nStart) const
{
    if (nStart < 0 || nStart >= GetLength() || !pszTokens)
    {
        nStart = -1;
        return {};
    }
    const size_t begin = m_s.find_first_not_of(pszTokens, static_cast<size_t>(nStart));
    if (begin == std::string::npos)
    {
        nStart = -1;
        return {};
    }
    size_t end = m_s.find_first_of(pszTokens, begin);
    if (end == std::string::npos)
        end = m_s.size();
    nStart = static_cast<int>(std::min(end + 1, m_s.size()));
    return CString(m_s.substr(begin, end - begin));
}

CString& CString::MakeUpper()
{
    std::transform(m_s.begin(), m_s.end(), m_s.begin(), AsciiUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_s.begin(), m_s.end(), m_s.begin(), AsciiLower);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(const char* pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::TrimLeft()
{
    const auto it = std::find_if(m_s.begin(), m_s.end(), [](char c) { return !IsSpace(c); });
    m_s.erase(m_s.begin(), it);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    // A NUL target makes an empty set, which trims nothing.
    const char set[2] = {chTarget, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(const char* pszTargets)
{
    // If the text holds nothing but targets, npos is cut to the size and the whole text goes.
    if (pszTargets && *pszTargets)
        m_s.erase(0, std::min(m_s.find_first_not_of(pszTargets), m_s.size()));
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_s.empty() && IsSpace(m_s.back()))
        m_s.pop_back();
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    const char set[2] = {chTarget, '\0'};
    return TrimRight(set);
}

CString& CString::TrimRight(const char* pszTargets)
{
    if (!pszTargets || !*pszTargets)
        return *this;
    const size_t last = m_s.find_last_not_of(pszTargets);
    m_s.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

int CString::Replace(char chOld, char chNew)
{
    int n = 0;
    for (char& c : m_s)
    {
        if (c == chOld)
        {
            c = chNew;
            ++n;
        }
    }
    return n;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    // An empty pattern would match at every position without moving pos on, and the loop below
    // would not end.
    if (!pszOld || !*pszOld)
        return 0;
    const std::string from(pszOld);
    const std::string to(pszNew ? pszNew : "");
    int n = 0;
    std::string out;
    size_t pos = 0;
    // The search runs over the old text only, so a replacement that contains the pattern is not
    // replaced again. Matches do not overlap: in "aaa", replacing "aa" by "b" gives "ba" and a
    // count of 1.
    for (size_t hit; (hit = m_s.find(from, pos)) != std::string::npos; pos = hit + from.size())
    {
        out.append(m_s, pos, hit - pos);
        out += to;
        ++n;
    }
    out.append(m_s, pos, std::string::npos);
    m_s.swap(out);
    return n;
}

int CString::Remove(char ch)
{
    const size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int nIndex, char ch)
{
    // A negative index inserts at the front, one past the end appends.
    m_s.insert(static_cast<size_t>(Clamp(nIndex, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz)
{
    if (psz)
        m_s.insert(static_cast<size_t>(Clamp(nIndex, 0, GetLength())), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    const int first = Clamp(nIndex, 0, GetLength());
    // The count is cut to what follows first, so an index at or past the end deletes nothing.
    const int count = Clamp(nCount, 0, GetLength() - first);
    m_s.erase(static_cast<size_t>(first), static_cast<size_t>(count));
    return GetLength();
}

CString operator+(const CString& a, const CString& b) { return CString(a.Str() + b.Str()); }
CString operator+(const CString& a, const char* b) { return CString(a.Str() + (b ? b : "")); }
CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.Str()); }
CString operator+(const CString& a, char b) { return CString(a.Str() + b); }
CString operator+(char a, const CString& b) { return CString(a + b.Str()); }
