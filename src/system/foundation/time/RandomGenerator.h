#pragma once
// CRandomGenerator: the one source of random numbers of the rules and the scene. Each channel
// is a linear congruential generator of its own, so draws for visuals or sound never move
// the simulation's channel 0. A network game seeds channel 0 alike on both peers and a save
// stores every channel, so peers, replays and reloaded games draw the same numbers in the
// same order. Every draw names the caller's file and line for diagnosis only.

#include "platform/mfc/String.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

enum ERandomChannel : BYTE
{
    RANDOM_SIMULATION = 0,
    RANDOM_VISUALS = 1,
    RANDOM_CAMPAIGN = 2,
    RANDOM_DISEASES = 3,
    RANDOM_ANIMALS = 4,
    RANDOM_SOUND = 5,
};

class CRandomGenerator : public ISerializable
{
public:
    static constexpr BYTE CHANNEL_COUNT = 6;

    // The process-wide generator; the first call makes channels 0 to 5 seeded from the
    // calendar time.
    static CRandomGenerator& GetInstance();

    // Advances the channel and returns 15 bits (0 to 32767). A channel that was never made
    // has no state: it yields 0 and stays absent.
    int Next(BYTE nChannel);
    // Creates the channel when it does not exist.
    void SetSeed(BYTE nChannel, int nState);
    // Channels 0 to 5 at the state 0, every other channel gone.
    void Restart();
    // Channels 0 to 5 at the state.
    void SeedAll(int nState);
    // At a level start: the simulation channel goes back to the game's last seed, so that a
    // battle draws alike whatever the process drew before it (another battle, the heroes'
    // roster, a campaign turn).
    void RestartSimulationChannel();

    bool HasChannel(BYTE nChannel) const { return m_channels.count(nChannel) != 0; }
    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
    // 0 for a channel that does not exist.
    int GetState(BYTE nChannel) const;

    // Draws: a bound that leaves nothing to draw returns without moving the channel. The file
    // and line name the caller for a reader of the call; a draw writes nothing with them, so
    // they stay the compiler's static text.
    int RandInt(BYTE nChannel, int n, const char* pszFile, int nLine);
    int RandRange(BYTE nChannel, int a, int b, const char* pszFile, int nLine);
    UINT RandUInt(BYTE nChannel, UINT n, const char* pszFile, int nLine);
    float RandFloat(BYTE nChannel, float x, const char* pszFile, int nLine);
    float RandFloatRange(BYTE nChannel, float a, float b, const char* pszFile, int nLine);

    // The channel count, then each channel's one-byte number and four-byte state, in
    // ascending order; no markers. A load that fails throws its failure text and leaves
    // every channel as it was.
    void Serialize(CSLBuffer& buffer) override;

private:
    CRandomGenerator();
    // The next draw as a fraction 0 <= f < 1.
    double NextFraction(BYTE nChannel) { return Next(nChannel) / 32768.0; }

    std::map<BYTE, DWORD> m_channels;
    DWORD m_nLevelSeed = 0;
};
