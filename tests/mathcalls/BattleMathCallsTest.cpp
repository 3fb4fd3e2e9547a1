// Records every call the demo battle makes to the simulation's transcendental functions (this
// program is linked with the functions wrapped), for the static musl program that replays the
// calls against another C library and compares the results' bits.

#include "engine/scene/HeadlessPresentation.h"
#include "system/core/Core.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/core/shell/GameFixture.h"
#include "tests/foundation/math/musl/CallRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace
{
// Plays 1000 frames of the demo battle at 20 ms each and writes the distinct math calls made on
// the way to a binary file. The wrappers generated by the macros hand arguments and results to
// Note, which stores them in gCalls only while gbRecording is set. The test raises that flag just
// around the battle, after clearing gCalls and gSeen together. The fixture puts the game data and
// the headless presentation in place before the game is constructed, and WriteRecord runs last,
// after the game is destroyed.
constexpr int FRAME_MS = 20;
constexpr int FRAMES = 1000;

// Values are held as raw bits, so a comparison is exact even for NaN and tells -0 from +0, which
// == on floating-point numbers does not.
struct SCall
{
    std::uint8_t nKind;
    // For a function of one argument b holds the bits of zero. second is used by the sincos pair
    // alone: first is then the sine and second the cosine.
    std::uint64_t a, b, first, second;
};

bool gbRecording = false;
std::vector<SCall> gCalls;
// A call repeated with the same arguments is recorded once: standing soldiers ask the same.
std::set<std::array<std::uint64_t, 3>> gSeen;

// Widens with zeros, so a float fills the low 32 bits: 1.0f gives 0x3F800000 with an upper half of
// zero. memcpy reads the representation without breaking the aliasing rules.
std::uint64_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::uint64_t Bits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

template <typename T> void Note(int nKind, T a, T b, T first, T second = T(0))
{
    // The flag is tested first, so a call made while not recording does not enter gSeen either and
    // cannot hide a later one. The kind is part of the key, which keeps sinf(0) and cosf(0) apart.
    if (gbRecording && gSeen.insert({static_cast<std::uint64_t>(nKind), Bits(a), Bits(b)}).second)
        gCalls.push_back({static_cast<std::uint8_t>(nKind), Bits(a), Bits(b), Bits(first), Bits(second)});
}
} // namespace

// The linker sends every call from the library's objects here (--wrap), and __real_ is the function.
extern "C"
{
// The real result is returned unchanged, so recording does not alter the course of the battle.
#define WRAP_UNARY(name, type, kind)                                                                         \
    type __real_##name(type);                                                                                \
    type __wrap_##name(type x)                                                                               \
    {                                                                                                        \
        const type r = __real_##name(x);                                                                     \
        Note<type>(kind, x, type(0), r);                                                                     \
        return r;                                                                                            \
    }
#define WRAP_BINARY(name, type, kind)                                                                        \
    type __real_##name(type, type);                                                                          \
    type __wrap_##name(type a, type b)                                                                       \
    {                                                                                                        \
        const type r = __real_##name(a, b);                                                                  \
        Note<type>(kind, a, b, r);                                                                           \
        return r;                                                                                            \
    }
// The results come back through the pointers, so Note may read them only after the real call.
#define WRAP_SINCOS(name, type, kind)                                                                        \
    void __real_##name(type, type*, type*);                                                                  \
    void __wrap_##name(type x, type* pSin, type* pCos)                                                       \
    {                                                                                                        \
        __real_##name(x, pSin, pCos);                                                                        \
        Note<type>(kind, x, type(0), *pSin, *pCos);                                                          \
    }
    // The type has to match the function's real signature: names with C linkage carry no parameter
    // types, so the linker would not notice a mismatch.
    WRAP_UNARY(SimSinf, float, CALL_SINF)
    WRAP_UNARY(SimCosf, float, CALL_COSF)
    WRAP_SINCOS(SimSincosf, float, CALL_SINCOSF)
    WRAP_UNARY(SimTanf, float, CALL_TANF)
    WRAP_UNARY(SimAsinf, float, CALL_ASINF)
    WRAP_UNARY(SimAcosf, float, CALL_ACOSF)
    WRAP_UNARY(SimAtanf, float, CALL_ATANF)
    WRAP_BINARY(SimAtan2f, float, CALL_ATAN2F)
    WRAP_UNARY(SimExpf, float, CALL_EXPF)
    WRAP_UNARY(SimLogf, float, CALL_LOGF)
    WRAP_BINARY(SimPowf, float, CALL_POWF)
    WRAP_BINARY(SimHypotf, float, CALL_HYPOTF)
    WRAP_UNARY(SimSin, double, CALL_SIN)
    WRAP_UNARY(SimCos, double, CALL_COS)
    WRAP_SINCOS(SimSincos, double, CALL_SINCOS)
    WRAP_UNARY(SimTan, double, CALL_TAN)
    WRAP_UNARY(SimAsin, double, CALL_ASIN)
    WRAP_UNARY(SimAcos, double, CALL_ACOS)
    WRAP_UNARY(SimAtan, double, CALL_ATAN)
    WRAP_BINARY(SimAtan2, double, CALL_ATAN2)
    WRAP_UNARY(SimExp, double, CALL_EXP)
    WRAP_UNARY(SimLog, double, CALL_LOG)
    WRAP_BINARY(SimPow, double, CALL_POW)
    WRAP_BINARY(SimHypot, double, CALL_HYPOT)
}

namespace
{
void WriteRecord(const char* pszPath)
{
    std::ofstream file(pszPath, std::ios::binary | std::ios::trunc);
    for (const SCall& call : gCalls)
    {
        std::array<unsigned char, CALL_RECORD_BYTES> record{};
        record[0] = call.nKind;
        const std::uint64_t values[4] = {call.a, call.b, call.first, call.second};
        // Shifting gives little-endian order on any host. The kind takes byte 0 and the values
        // follow without padding: byte i = 2 of first (v = 2) lands at 1 + 16 + 2 = 19, and the
        // last byte used is 32.
        for (int v = 0; v < 4; ++v)
            for (int i = 0; i < 8; ++i)
                record[1 + 8 * v + i] = static_cast<unsigned char>(values[v] >> (8 * i));
        file.write(reinterpret_cast<const char*>(record.data()), record.size());
    }
    ASSERT_TRUE(file.good()) << pszPath;
}

class BattleMathCallsTest : public CGameFixture
{
protected:
    BattleMathCallsTest()
    {
        // overwrite_existing lets the test run again in the same directory; without it the copy
        // would throw on the first file already there.
        std::filesystem::copy(
            (std::filesystem::path(VARANDELS_TEST_DATA) / "../../../data").lexically_normal(), ".",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all("Logs");
        m_pRecording = gpGamePresentation;
        gpGamePresentation = &HeadlessPresentation();
    }
    ~BattleMathCallsTest() override
    {
        // Reached with a live game when an ASSERT left the test early. The game is torn down
        // before the old presentation is put back.
        if (m_bConstructed)
            Destruct();
        gpGamePresentation = m_pRecording;
    }

    IGamePresentation* m_pRecording = nullptr;
};
} // namespace

TEST_F(BattleMathCallsTest, TheDemoBattlesCallsAreRecordedForTheReplayAgainstAnotherCLibrary)
{
    CRandomGenerator::GetInstance().Restart();
    ASSERT_TRUE(Construct("repSys"));
    m_facade.SetFrameTime(FRAME_MS);
    m_facade.InitializeMainMenu();
    gCalls.clear();
    gSeen.clear();
    gbRecording = true;
    m_facade.RunBattleMap("MAPS\\Demo.cfg", "Demo.KTF", "MAPS\\Demo\\");
    ASSERT_NE(gpCore, nullptr);
    for (int nFrame = 1; nFrame <= FRAMES; ++nFrame)
        ASSERT_TRUE(m_facade.RunOneFrame()) << "frame " << nFrame;
    // Recording ends before Destruct, so calls made during teardown stay out of the file.
    gbRecording = false;
    Destruct();
    // The move step's and the missiles' headings and the formations' turns.
    int nAtan2 = 0, nSinCos = 0;
    for (const SCall& call : gCalls)
    {
        nAtan2 += call.nKind == CALL_ATAN2F;
        // Counts the separate sine and cosine calls; a combined CALL_SINCOSF is not included.
        nSinCos += call.nKind == CALL_SINF || call.nKind == CALL_COSF;
    }
    // These lower bounds catch a battle that never got going or wrappers that were not linked in,
    // where a nearly empty record would still be written without an error.
    EXPECT_GT(nAtan2, 1000);
    EXPECT_GT(nSinCos, 100);
    std::printf("%zu distinct calls recorded\n", gCalls.size());
    WriteRecord(VARANDELS_MATH_CALLS_FILE);
}
