#pragma once
// What the foundation and the game data read of the running game shell: the engine object the
// host handed over, the sound manager and the heroes' objects. Declared here so that the foundation stands
// below the shell; the shell installs the function that finds the running one.

class C_Engine;
class CHero;
class CQBSoundManager;

// The sub-key of the current user's "Software" key under which the game keeps its settings.
inline constexpr const char* GAME_REGISTRY_KEY_NAME = "Kelvane Games\\Varandels";

class IShellServices
{
public:
    // Null before the host handed it to the game construction.
    virtual C_Engine* GetEngine() const = 0;
    // Null until the sound manager is created.
    virtual CQBSoundManager* GetSoundManager() const = 0;
    // The hero object of a hero unit type; null until the roster is built.
    virtual CHero* GetHeroByUnitType(int nType) const = 0;

protected:
    ~IShellServices() = default;
};

using ShellServicesHook = IShellServices* (*)();
void SetShellServicesHook(ShellServicesHook pfnHook);
// The running shell; null while there is none.
IShellServices* GetShellServices();
