#pragma once
// CUserOptions: the player's settings and key bindings, kept in the registry under the current
// user's "Software\<registry key name>\Options". One process-wide instance, loaded when it is
// first asked for; its setters apply a change at once and save it.

#include "platform/win32/Registry.h"
#include "platform/win32/Types.h"
#include "system/foundation/options/KeyBindingMap.h"
#include "system/foundation/stream/AArray.h"

// Render distances that the options set and the unit and map-object renderers read.
extern float gfCharacterLODDistance1;
extern float gfCharacterLODDistance2;
extern float gfCharacterLODDistance3;
extern float gfCharacterLODFactor1;
extern float gfCharacterLODFactor2;
extern float gfCharacterLODFactor3;
extern float gfBillboardNearDistanceSq;
extern float gfBillboardFarDistanceSq;
// Fallen soldiers become ragdolls; read by physics and the render units.
extern bool gbRagDollPhysics;

class CUserOptions
{
public:
    // Asks the current render core for its type (the billboard distances depend on it).
    static constexpr int CORE_TYPE_CURRENT = 8;

    // The singleton: made and loaded from the registry on first use.
    static CUserOptions* GetInstance();
    static void DeleteInstance();

    CUserOptions();

    // Defaults: hardware levels, volumes, key bindings and sensitivities.
    void SetDefaults();
    void SetHardwareDefaults();
    void SetDefaultKeyBindings();

    // Registry. Load is complete only when all eighteen values were read and in range; a value
    // missing, of another type or out of range keeps what the field had, and is logged.
    bool Load();
    bool Save();
    // The step of the game's construction: the hardware defaults, then every sound registry
    // value over them; when the registry was not complete, the result is saved at once, so one
    // bad or missing value never costs the player the other settings.
    void LoadOverDefaults();
    bool WasLoadedCompletely() const { return m_bLoadedCompletely; }

    // Getters
    int GetMachineLevel() const { return m_nMachineLevel; }
    int GetGraphicLevel() const { return m_nGraphicLevel; }
    int GetResolution() const { return m_nResolution; }
    BYTE GetSoundVolume() const { return m_bySoundVolume; }
    BYTE GetMusicVolume() const { return m_byMusicVolume; }
    BYTE GetTerrainSoundVolume() const { return m_byTerrainSoundVolume; }
    BYTE GetKeyboardSensitivity() const { return m_byKeyboardSensitivity; }
    BYTE GetMouseSensitivity() const { return m_byMouseSensitivity; }
    BYTE GetBrightness() const { return m_byBrightness; }
    BYTE GetContrast() const { return m_byContrast; }
    float GetGamma() const { return m_fGamma; }
    BYTE GetGrassBorder() const { return m_byGrassBorder; }
    BYTE GetBillboardDistance() const { return m_byBillboardDistance; }
    BYTE GetCharacterDetail() const { return m_byCharacterDetail; }
    int GetShadowDetail() const { return m_nShadowDetail; }
    int GetTextureDetail() const { return m_nTextureDetail; }
    bool GetRagDollPhysics() const { return m_bRagDollPhysics; }
    const CKeyBindingMap& GetKeyBindings() const { return m_keyBindings; }
    CKeyBindingMap& GetKeyBindings() { return m_keyBindings; }
    AArray<SCmdKeyRegType>& GetKeyRegTypes() { return m_keyBindings.GetKinds(); }

    // Setters: each applies the value, then saves when it changed (the machine level and the
    // ragdoll flag always save).
    void SetMachineLevel(int nLevel);
    void SetGraphicLevel(int nLevel);
    void SetResolution(int nResolution);
    void SetSoundVolume(BYTE byVolume);
    void SetMusicVolume(BYTE byVolume);
    void SetTerrainSoundVolume(BYTE byVolume);
    void SetKeyboardSensitivity(BYTE bySensitivity);
    void SetMouseSensitivity(BYTE bySensitivity);
    void SetBrightness(BYTE byBrightness);
    void SetContrast(BYTE byContrast);
    void SetGamma(float fGamma);
    void SetGrassBorder(BYTE byGrassBorder);
    void SetBillboardDistance(BYTE byDistance, int nCoreType = CORE_TYPE_CURRENT);
    void SetCharacterDetail(BYTE byDetail);
    void SetShadowDetail(int nDetail);
    void SetTextureDetail(int nDetail);
    void SetRagDollPhysics(bool bOn);

    // Key bindings
    // The first combination in map order bound to the command with these flags; all zero when none.
    SCmdKeyReg FindKeyForCommand(int nCommand, BYTE bRebindable, BYTE bKeyUp, BYTE bListed) const;
    // Moves a rebindable binding to a free key and its hotkeys with it.
    bool ChangeKeyBinding(const SCmdKeyReg& oldKey, const SCmdKeyReg& newKey, bool bSave);

private:
    struct SRegistryValue;
    static const SRegistryValue* RegistryValues(int& nCount);

    static CString GetKeyPath();
    static void ApplyBillboardDistances(BYTE byDistance, int nCoreType);
    static void ApplyCharacterDetail(BYTE byDetail);
    static void ApplyGammaControls(BYTE byBrightness, BYTE byContrast, float fGamma);

    bool ReadValue(HKEY hKey, const SRegistryValue& value);
    static bool IsRefusedValue(const char* pszName, DWORD dwValue);
    static bool IsRefusedInt(const char* pszName, int nValue);
    template <typename T> void StoreAndSave(T& field, T value);

    int m_nMachineLevel = 1;
    int m_nGraphicLevel = 0;
    int m_nResolution = 2;
    BYTE m_bySoundVolume = 6;
    BYTE m_byMusicVolume = 7;
    BYTE m_byTerrainSoundVolume = 6;
    BYTE m_byKeyboardSensitivity = 30;
    BYTE m_byMouseSensitivity = 30;
    BYTE m_byBrightness = 128;
    BYTE m_byContrast = 128;
    float m_fGamma = 1.0f;
    BYTE m_byGrassBorder = 0;
    BYTE m_byBillboardDistance = 0;
    BYTE m_byCharacterDetail = 0;
    int m_nShadowDetail = 0;
    int m_nTextureDetail = 0;
    bool m_bPostProcess = true;
    bool m_bRagDollPhysics = false;
    bool m_bLoadedCompletely = false;
    CKeyBindingMap m_keyBindings;
};
