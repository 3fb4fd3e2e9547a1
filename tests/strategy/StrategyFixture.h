#pragma once
// The surroundings of the strategic layer's tests: a folder of their own with every log channel
// open, the constant table, and a strategic map built from a real hexagonal net through the
// current screen core, set as the game's map while the test runs.

#include "system/battlenet/HexaHalo.h"
#include "system/campaign/strategy/HexaField.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StrategicScreen.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

class StrategyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_pLogger = &m_logger;
        CLogger::SetCurrentLoggerHook([]() { return s_pLogger; });
        // The log opens here, in the test's folder, whatever folder a section file enters.
        CoreLog(LOG_KERNEL, 0, "strategy test");
        gpConstArray = &m_constants;
        gpHexaMap = &m_map;
    }
    void TearDown() override
    {
        gpHexaMap = nullptr;
        gpConstArray = nullptr;
        CLogger::SetCurrentLoggerHook(nullptr);
        s_pLogger = nullptr;
    }

    // Builds the map's fields from the net, through a screen core that holds it.
    void BuildMap()
    {
        CStrategicScreen screen(&m_net);
        m_map.BuildFieldsFromHexNet();
    }
    // A row of n cells, each the neighbour (slot 0) of the one before it (slot 3).
    void MakeRow(int n, float fRadius = 100.0f) { MakeRowInto(m_net, n, fRadius); }
    static void MakeRowInto(CHexaHalo& net, int n = 3, float fRadius = 100.0f)
    {
        for (int i = 0; i < n; ++i)
            net.AddField(MakeStrategicCell(static_cast<float>(i) * 200.0f, 0.0f, fRadius,
                                           {i + 1 < n ? i + 1 : -1, -1, -1, i > 0 ? i - 1 : -1, -1, -1}));
    }

    static std::vector<BYTE> Bytes(CSLMemBuffer& buffer)
    {
        buffer.Flush();
        return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }
    template <typename T> static std::vector<BYTE> Store(T& object)
    {
        CSLMemBuffer buffer(true, false);
        object.Serialize(buffer);
        return Bytes(buffer);
    }
    template <typename T> static void Load(T& object, const std::vector<BYTE>& aBytes)
    {
        CSLMemBuffer buffer(false, false);
        buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        object.Serialize(buffer);
    }
    // The text a load throws; empty when it throws nothing.
    template <typename T> static std::string LoadFailure(T& object, const std::vector<BYTE>& aBytes)
    {
        try
        {
            Load(object, aBytes);
        }
        catch (const CString& sText)
        {
            return sText.GetString();
        }
        return {};
    }

    CTempDir m_dir;
    CLogAllScope m_scope;
    CLogger m_logger;
    CConstArray m_constants;
    CHexaMap m_map;
    CHexaHalo m_net{nullptr, &m_map};

private:
    static inline CLogger* s_pLogger = nullptr;
};
