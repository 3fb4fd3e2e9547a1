#pragma once
// What the scripting tests share: a script of a given type that notes each of its steps and
// ends at a chosen one, and the stream round trips of the save/load stream.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/scripting/ScriptBase.h"

#include <initializer_list>
#include <string>
#include <vector>

class CNotingScript : public IScriptBase
{
public:
    // Notes its name in the list at every step; answers false at step nLast (1 the first),
    // never for 0.
    CNotingScript(std::vector<std::string>& aSteps, std::string sName, int nTypeId, int nLast = 0)
        : m_aSteps(aSteps), m_sName(std::move(sName)), m_nTypeId(nTypeId), m_nLast(nLast)
    {
    }
    void Serialize(CSLBuffer&) override {}
    bool Run() override
    {
        m_aSteps.push_back(m_sName);
        return ++m_nSteps != m_nLast;
    }
    int GetTypeId() const override { return m_nTypeId; }

private:
    std::vector<std::string>& m_aSteps;
    std::string m_sName;
    int m_nTypeId;
    int m_nLast;
    int m_nSteps = 0;
};

// The bytes a storing body writes to a stream (unpacked unless asked).
template <typename BODY> std::vector<BYTE> Stored(BODY&& body, bool bPacked = false)
{
    CSLMemBuffer stream(true, bPacked);
    body(stream);
    stream.Flush();
    return std::vector<BYTE>(stream.GetData(), stream.GetData() + stream.GetLength());
}

// A loading stream over the bytes.
struct SLoadStream
{
    explicit SLoadStream(const std::vector<BYTE>& abData, bool bPacked = false) : stream(false, bPacked)
    {
        stream.SetData(abData.data(), static_cast<ULONG>(abData.size()));
    }
    CSLMemBuffer stream;
};

template <typename T> AArray<T> List(std::initializer_list<T> aItems)
{
    AArray<T> aList;
    for (const T& item : aItems)
        aList.Add(item);
    return aList;
}
