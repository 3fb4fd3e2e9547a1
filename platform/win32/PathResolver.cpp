#include "platform/win32/PathResolver.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
bool HasDriveLetter(const std::string& sPath)
{
    return sPath.size() >= 2 && std::isalpha(static_cast<unsigned char>(sPath[0])) && sPath[1] == ':';
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// Splits at slashes, dropping empty and "." components and applying ".." lexically. False when
// ".." would lead above the start.
bool SplitComponents(const std::string& sPath, bool bRooted, std::vector<std::string>& aComponents)
{
    size_t nStart = 0;
    while (nStart <= sPath.size())
    {
        size_t nEnd = sPath.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = sPath.size();
        const std::string sPart = sPath.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (sPart.empty() || sPart == ".")
            continue;
        if (sPart != "..")
        {
            aComponents.push_back(sPart);
            continue;
        }
        if (aComponents.empty())
        {
            if (!bRooted)
                return false;
            continue; // ".." of the root is the root
        }
        aComponents.pop_back();
    }
    return true;
}

// The name on disk inside sDirectory that matches sName without regard to case: the exact
// name when it exists, else the first match in byte order, else empty.
std::string MatchOnDisk(const std::filesystem::path& directory, const std::string& sName)
{
    std::error_code error;
    if (std::filesystem::exists(directory / sName, error))
        return sName;
    std::vector<std::string> aMatches;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error))
    {
        std::string sEntry = it->path().filename().string();
        if (EqualNoCase(sEntry, sName))
            aMatches.push_back(std::move(sEntry));
    }
    if (aMatches.empty())
        return std::string();
    return *std::min_element(aMatches.begin(), aMatches.end());
}
} // namespace

EPathVerdict ResolvePath(const char* pszPath, EPathOrigin eOrigin, std::string& sResolved)
{
    if (!pszPath || !*pszPath)
        return EPathVerdict::Empty;
    std::string sPath(pszPath);
    std::replace(sPath.begin(), sPath.end(), '\\', '/');
    const bool bRooted = sPath[0] == '/';
    if (HasDriveLetter(sPath) || (bRooted && eOrigin == EPathOrigin::Data))
        return EPathVerdict::Absolute;

    std::vector<std::string> aComponents;
    if (!SplitComponents(sPath, bRooted, aComponents))
        return EPathVerdict::ClimbsOut;
    if (aComponents.empty() && !bRooted)
        return EPathVerdict::Empty;

    std::filesystem::path onDisk = bRooted ? std::filesystem::path("/") : std::filesystem::path();
    bool bMatching = true;
    for (const std::string& sComponent : aComponents)
    {
        std::string sName;
        if (bMatching)
            sName = MatchOnDisk(onDisk.empty() ? std::filesystem::path(".") : onDisk, sComponent);
        // Once a component is missing, nothing below it can be on disk either.
        bMatching = !sName.empty();
        onDisk /= bMatching ? sName : sComponent;
    }
    sResolved = onDisk.string();
    return EPathVerdict::Ok;
}

const char* DescribePathVerdict(EPathVerdict eVerdict)
{
    switch (eVerdict)
    {
    case EPathVerdict::Ok:
        return "accepted";
    case EPathVerdict::Empty:
        return "empty path";
    case EPathVerdict::Absolute:
        return "absolute path";
    case EPathVerdict::ClimbsOut:
        return "climbs out of the data root";
    }
    return "refused";
}
