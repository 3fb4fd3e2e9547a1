#pragma once
// What the foundation and the game data read of the running game core: its logger, the battle
// clock, the game speed, the frame counter and the save-format version. Declared here so that
// they stand below the core; the core installs the function that finds the running one.

class CLogger;
class CTimeLog;

class ICoreServices
{
public:
    // The version written into every battle save.
    static constexpr int SAVE_VERSION = 206;
    // From this version a save also holds what a battle needs to go on exactly as it would
    // have without the save: the bodies' route state and the soldiers' whole animation
    // timelines with their pending blows.
    static constexpr int VERSION_EXACT_RESUME = 187;
    // From this version a victory location's record also holds its points: mission loaders
    // raise them at the level start, and a load makes each location anew from its kind.
    static constexpr int VERSION_LOCATION_POINTS = 188;
    // From this version the battle scene's section holds the camera movement's state.
    static constexpr int VERSION_CAMERA_MOVEMENT = 205;
    // From this version a render unit's timeline also holds its variants, its idle timers, its
    // switches and its size.
    static constexpr int VERSION_RENDER_UNIT_MACHINE = 206;

    virtual CLogger* GetLogger() const = 0;
    // Null until the core builds its clock.
    virtual CTimeLog* GetTimeLog() const = 0;
    // The game-speed multiplier by which the clock scales real time.
    virtual float GetTimeMultiplier() const = 0;
    virtual unsigned int GetFrameCounter() const = 0;
    // The version of the save being written or read.
    virtual int GetSaveVersion() const = 0;

protected:
    ~ICoreServices() = default;
};

using CoreServicesHook = ICoreServices* (*)();
void SetCoreServicesHook(CoreServicesHook pfnHook);
// The running core; null while there is none.
ICoreServices* GetCoreServices();
