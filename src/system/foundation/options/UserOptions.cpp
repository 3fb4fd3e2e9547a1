/*
 * Holds the player's settings in one shared object and keeps the fields, the registry and the
 * running game in step. A single table ties each registry name to a field and its largest accepted
 * value; loading, saving and the setters' range checks work from it. Setters for values with a
 * live effect pass them to the engine, the sound manager or the render globals, and a save writes
 * the whole set, not one value. At start-up the registry is laid over hardware defaults, so an
 * unreadable value still has something usable beneath it. The engine and sound manager are looked
 * up at each use and may be absent.
 */
#include "system/foundation/options/UserOptions.h"

#include "platform/engine/Engine.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/options/OptionsRegistry.h"
#include "system/foundation/sound/QBSoundManager.h"

#include <algorithm>
#include <cstring>
#include <variant>

// These start values equal the row for character detail 0. The two billboard distances stay 0
// until ApplyBillboardDistances runs.
float gfCharacterLODDistance1 = 100.0f;
float gfCharacterLODDistance2 = 250.0f;
float gfCharacterLODDistance3 = 700.0f;
float gfCharacterLODFactor1 = 0.03f;
float gfCharacterLODFactor2 = 0.015f;
float gfCharacterLODFactor3 = 0.01f;
float gfBillboardNearDistanceSq = 0.0f;
float gfBillboardFarDistanceSq = 0.0f;
bool gbRagDollPhysics = false;

namespace
{
CUserOptions* gpUserOptions = nullptr;

constexpr DWORD DWORD_MAX = 0xFFFFFFFFu;
constexpr DWORD INT_LIMIT = 0x7FFFFFFFu;
constexpr DWORD VOLUME_MAX = 10;
constexpr int CHARACTER_DETAIL_MAX = 4;
constexpr int HIGHEST_SHADOW_DETAIL = 4;

// Three distances and three factors that are copied together into the render globals. The detail
// value is the array index, so the order of the rows matters and their number must stay
// CHARACTER_DETAIL_MAX + 1.
struct SCharacterLODRow
{
    float fDistance1, fDistance2, fDistance3;
    float fFactor1, fFactor2, fFactor3;
};

// By character detail 0 to 4. The 3750 of detail 1 is kept as the game has always had it.
// clang-format off
const SCharacterLODRow kCharacterLOD[] = {
    {100, 250, 700, 0.03f, 0.015f, 0.01f},
    {150, 3750, 1050, 0.025f, 0.0125f, 0.006f},
    {200, 500, 1400, 0.02f, 0.01f, 0.003f},
    {300, 750, 2100, 0.015f, 0.0085f, 0.0024f},
    {400, 1000, 2800, 0.01f, 0.007f, 0.0019f},
};
// clang-format on

struct SBillboardFactorRow
{
    int nCoreType;
    float fFactor;
};

// The near billboard distance factor by render core type; every other type gets 100.
const SBillboardFactorRow kBillboardFactors[] = {
    {0, 1000.0f}, // battle
    {2, 250.0f},  // menu
    {7, 250.0f},  // management
    {6, 1.0f},    // hero selector
};
constexpr float BILLBOARD_FACTOR_OTHER = 100.0f;
constexpr float BILLBOARD_FAR_FACTOR = 320.0f;

// One graphic level and the six settings it sets together. Rows are found by nLevel, not by
// position, and level 0 has no row, so it stands for settings that come from no preset.
struct SGraphicPresetRow
{
    int nLevel;
    BYTE byGrassBorder;
    BYTE byBillboardDistance;
    BYTE byCharacterDetail;
    int nTextureDetail;
    int nResolution;
    int nShadowDetail; // the highest falls back to one less where the engine does not allow it
};

const SGraphicPresetRow kGraphicPresets[] = {
    {1, 0, 0, 0, 0, 0, 1},
    {2, 63, 3, 1, 0, 1, 1},
    {3, 126, 6, 2, 1, 2, 2},
    {4, 189, 9, 3, 2, 3, 3},
    {5, 252, 12, 4, 2, 4, HIGHEST_SHADOW_DETAIL},
};

// One step of a lookup from a hardware level to a setting. The search is for an exact match, so
// the order of the rows is free and a level between or beyond them finds nothing.
struct SLevelRow
{
    int nFrom;
    int nTo;
};

// Machine level by CPU level; any other CPU level gives 1.
// clang-format off
const SLevelRow kMachineLevels[] = {
    {2, 2},
    {3, 3},
    {4, 3},
};
// clang-format on
constexpr int MACHINE_LEVEL_OTHER = 1;
// Texture detail by video-memory level; any other level leaves it as it is.
// clang-format off
const SLevelRow kTextureDetails[] = {
    {0, 0},
    {1, 0},
    {2, 1},
    {3, 2},
    {4, 2},
};
// clang-format on

const SLevelRow* FindLevelRow(const SLevelRow* pRows, size_t nRows, int nFrom)
{
    const SLevelRow* pEnd = pRows + nRows;
    const SLevelRow* pRow =
        std::find_if(pRows, pEnd, [nFrom](const SLevelRow& row) { return row.nFrom == nFrom; });
    // Null tells the caller to use its own fallback: the machine level becomes 1, while the
    // texture detail keeps its value.
    return pRow == pEnd ? nullptr : pRow;
}

// Asks the shell services anew each time instead of keeping the pointer, so callers follow an
// engine that appears later. Null must be expected, since the settings also have to work before or
// without the shell.
C_Engine* CurrentEngine()
{
    const IShellServices* pShell = GetShellServices();
    return pShell ? pShell->GetEngine() : nullptr;
}

CQBSoundManager* CurrentSoundManager()
{
    const IShellServices* pShell = GetShellServices();
    return pShell ? pShell->GetSoundManager() : nullptr;
}

BYTE ClampToByte(int nValue)
{
    return static_cast<BYTE>(std::clamp(nValue, 0, 255));
}

DWORD GammaToRegistry(float fGamma)
{
    // Gamma 1.0 becomes 1000, and any further fraction is dropped. The clamp runs in double
    // because a float cannot hold 4294967295 exactly, and converting a number outside the DWORD
    // range would be undefined. Negative input gives 0, and too large input gives DWORD_MAX, which
    // SetGamma uses as its sign of overflow.
    return static_cast<DWORD>(
        std::clamp(static_cast<double>(fGamma) * 1000.0, 0.0, static_cast<double>(DWORD_MAX)));
}

} // namespace

// One registry value: its name, the field it fills, and the largest stored value accepted.
// Volumes above their maximum are clamped; any other value above it is refused.
struct CUserOptions::SRegistryValue
{
    using Member =
        std::variant<int CUserOptions::*, BYTE CUserOptions::*, float CUserOptions::*, bool CUserOptions::*>;

    const char* pszName;
    // A pointer to a member, not to an object, so one static table serves any instance. The
    // field's type selects the conversion in Get and Set.
    Member member;
    DWORD dwMax;
    bool bClamp;

    // Converts the field to the DWORD that Save writes. The visitor has one overload per
    // alternative of the variant, so adding a field type without its overload here and in Set does
    // not compile.
    DWORD Get(const CUserOptions& options) const
    {
        struct SGetter
        {
            const CUserOptions& options;
            DWORD operator()(int CUserOptions::*p) const { return static_cast<DWORD>(options.*p); }
            DWORD operator()(BYTE CUserOptions::*p) const { return options.*p; }
            DWORD operator()(float CUserOptions::*p) const { return GammaToRegistry(options.*p); }
            DWORD operator()(bool CUserOptions::*p) const { return (options.*p) ? 1 : 0; }
        };
        return std::visit(SGetter{options}, member);
    }

    // Stores without checking. The value must already be within dwMax, as ReadValue ensures;
    // otherwise the BYTE cast would cut it, turning 256 into 0, and the int cast could turn a
    // large number negative.
    void Set(CUserOptions& options, DWORD dwValue) const
    {
        struct SSetter
        {
            CUserOptions& options;
            DWORD dwValue;
            void operator()(int CUserOptions::*p) const { options.*p = static_cast<int>(dwValue); }
            void operator()(BYTE CUserOptions::*p) const { options.*p = static_cast<BYTE>(dwValue); }
            void operator()(float CUserOptions::*p) const
            {
                // Undoes the scaling of GammaToRegistry: 1000 gives 1.0.
                options.*p = static_cast<float>(dwValue * 0.001);
            }
            void operator()(bool CUserOptions::*p) const { options.*p = dwValue != 0; }
        };
        std::visit(SSetter{options, dwValue}, member);
    }
};

// In the order Save writes them and Load reads them.
const CUserOptions::SRegistryValue* CUserOptions::RegistryValues(int& nCount)
{
    // The names are the stored registry names, and the setters pass some of them as literals to
    // IsRefusedInt, so renaming one here loses the player's stored value and must be matched
    // there. The two flags accept any DWORD because whatever is not zero reads as true.
    static const SRegistryValue aValues[] = {
        {"MachineLevel", &CUserOptions::m_nMachineLevel, 3, false},
        {"GraphicLevel", &CUserOptions::m_nGraphicLevel, 5, false},
        {"Resolution", &CUserOptions::m_nResolution, INT_LIMIT, false},
        {"SoundVolume", &CUserOptions::m_bySoundVolume, VOLUME_MAX, true},
        {"TerrainSoundVolume", &CUserOptions::m_byTerrainSoundVolume, VOLUME_MAX, true},
        {"MusicVolume", &CUserOptions::m_byMusicVolume, VOLUME_MAX, true},
        {"KeyboardSensitivity", &CUserOptions::m_byKeyboardSensitivity, 255, false},
        {"MouseSensitivity", &CUserOptions::m_byMouseSensitivity, 255, false},
        {"Brightness", &CUserOptions::m_byBrightness, 255, false},
        {"Contrast", &CUserOptions::m_byContrast, 255, false},
        {"Gamma", &CUserOptions::m_fGamma, DWORD_MAX, false},
        {"GrassBorder", &CUserOptions::m_byGrassBorder, 255, false},
        {"BillboardDistance", &CUserOptions::m_byBillboardDistance, 255, false},
        {"CharacterDetail", &CUserOptions::m_byCharacterDetail, CHARACTER_DETAIL_MAX, false},
        {"ShadowDetail", &CUserOptions::m_nShadowDetail, INT_LIMIT, false},
        {"TextureDetail", &CUserOptions::m_nTextureDetail, INT_LIMIT, false},
        {"PostProcess", &CUserOptions::m_bPostProcess, DWORD_MAX, false},
        {"RagDollPhysics", &CUserOptions::m_bRagDollPhysics, DWORD_MAX, false},
    };
    nCount = static_cast<int>(sizeof(aValues) / sizeof(aValues[0]));
    return aValues;
}

// A value that the loader would refuse for the named entry; setters refuse it too, so that
// nothing they save is refused at the next start.
bool CUserOptions::IsRefusedValue(const char* pszName, DWORD dwValue)
{
    int nCount = 0;
    const SRegistryValue* pValues = RegistryValues(nCount);
    for (int i = 0; i < nCount; ++i)
        if (std::strcmp(pValues[i].pszName, pszName) == 0)
            return dwValue > pValues[i].dwMax && !pValues[i].bClamp;
    // A name that is not in the table is accepted, so a misspelt name in a setter would switch its
    // range check off without a message.
    return false;
}

bool CUserOptions::IsRefusedInt(const char* pszName, int nValue)
{
    // The cast folds the check for negative numbers into the upper limit: -1 becomes 4294967295,
    // which is above the limit of each int entry in the table.
    if (!IsRefusedValue(pszName, static_cast<DWORD>(nValue)))
        return false;
    LogOptionsProblem("\"%s\" = %d is out of range; the setting is left as it is", pszName, nValue);
    return true;
}

// Lifetime

CUserOptions* CUserOptions::GetInstance()
{
    if (!gpUserOptions)
    {
        gpUserOptions = new CUserOptions;
        // The pointer is set before loading, so a GetInstance call made during Load gets this
        // object instead of starting a second one.
        gpUserOptions->Load();
    }
    return gpUserOptions;
}

// Writes nothing to the registry. Pointers and references from GetInstance end here; clearing the
// pointer lets a later GetInstance build and load a new object.
void CUserOptions::DeleteInstance()
{
    delete gpUserOptions;
    gpUserOptions = nullptr;
}

CUserOptions::CUserOptions() = default;

// The full path below the current user that Load opens. Save builds the same path in two steps, so
// the two must change together.
CString CUserOptions::GetKeyPath()
{
    return CString("Software\\") + GAME_REGISTRY_KEY_NAME + "\\Options";
}

// Defaults

void CUserOptions::SetDefaults()
{
    SetHardwareDefaults();
    m_bySoundVolume = 6;
    m_byMusicVolume = 7;
    m_byTerrainSoundVolume = 6;
    SetDefaultKeyBindings();
}

// Derives the settings from the engine's hardware levels and touches only fields and the ragdoll
// global; nothing is saved or sent to the engine. Each combined setting takes the lower of two
// levels, so the weaker part of the machine decides.
void CUserOptions::SetHardwareDefaults()
{
    // Without an engine object the engine layer's own probe stands in for it.
    C_Engine probe;
    const C_Engine& engine = CurrentEngine() ? *CurrentEngine() : probe;
    const int nCPU = engine.GetCPULevel();
    const int nVPU = engine.GetVPULevel();
    const int nPPU = engine.GetPPULevel();
    const int nVideoMemory = engine.GetVideoMemoryLevel();

    const SLevelRow* pMachine = FindLevelRow(kMachineLevels, std::size(kMachineLevels), nCPU);
    m_nMachineLevel = pMachine ? pMachine->nTo : MACHINE_LEVEL_OTHER;
    m_nResolution = std::min(nPPU, nVideoMemory);
    m_byBrightness = 128;
    m_byContrast = 128;
    m_fGamma = 1.0f;
    // A minimum of 4 would make 256, which must not wrap to no grass at all.
    const int nGeometry = std::min(nVPU, nPPU);
    // A lower level of 2 gives a grass border of 128 and a billboard distance of 6; a level of 4
    // gives 255 after the clamp.
    m_byGrassBorder = ClampToByte(nGeometry * 64);
    m_byBillboardDistance = ClampToByte(nGeometry * 3);
    // Limited to 4 because this value later serves as an index into kCharacterLOD.
    m_byCharacterDetail = static_cast<BYTE>(std::clamp(std::min(nCPU, nVPU), 0, CHARACTER_DETAIL_MAX));
    m_nShadowDetail = nVideoMemory;
    if (const SLevelRow* pTexture = FindLevelRow(kTextureDetails, std::size(kTextureDetails), nVideoMemory))
        m_nTextureDetail = pTexture->nTo;
    // Ragdolls start switched on only with more than one processor core. The global must follow
    // the field, since other code reads the global.
    m_bRagDollPhysics = engine.GetNumberOfCPUCores() > 1;
    gbRagDollPhysics = m_bRagDollPhysics;
    m_nGraphicLevel = 0;
    m_bPostProcess = true;
}

// Registry

bool CUserOptions::ReadValue(HKEY hKey, const SRegistryValue& value)
{
    DWORD dwValue = 0;
    if (!ReadOptionDword(hKey, value.pszName, dwValue))
    {
        LogOptionsProblem("\"%s\" is missing or not a DWORD; the current value stays", value.pszName);
        return false;
    }
    if (dwValue > value.dwMax && !value.bClamp)
    {
        LogOptionsProblem("\"%s\" = %u is out of range (0 to %u); the current value stays", value.pszName,
                          dwValue, value.dwMax);
        return false;
    }
    if (dwValue > value.dwMax)
    {
        LogOptionsProblem("\"%s\" = %u is above %u; clamped", value.pszName, dwValue, value.dwMax);
        dwValue = value.dwMax;
    }
    value.Set(*this, dwValue);
    return true;
}

bool CUserOptions::Load()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, GetKeyPath(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
    {
        LogOptionsProblem("no options key in the registry");
        m_bLoadedCompletely = false;
        return false;
    }
    bool bComplete = true;
    int nCount = 0;
    const SRegistryValue* pValues = RegistryValues(nCount);
    // ReadValue stands left of the && so that it runs for each entry even after an earlier one has
    // failed. The other way round, the first bad value would leave the rest unread.
    for (int i = 0; i < nCount; ++i)
        bComplete = ReadValue(hKey, pValues[i]) && bComplete;
    gbRagDollPhysics = m_bRagDollPhysics;
    // Key bindings do not affect completeness; only the values of the table do.
    m_keyBindings.Load(hKey);
    RegCloseKey(hKey);
    m_bLoadedCompletely = bComplete;
    return bComplete;
}

void CUserOptions::LoadOverDefaults()
{
    // Has to come first, because Load leaves a field untouched when its value is unusable, and
    // that field must then hold a default. With an incomplete registry the result is written back
    // and the resolution goes to the engine; a complete load returns before both.
    SetDefaults();
    if (Load())
        return;
    // What was read stays; the values that were missing or bad keep their defaults, and the
    // save writes them sound beside the player's own.
    Save();
    if (C_Engine* pEngine = CurrentEngine())
        pEngine->SetResolution(m_nResolution, false);
}

// Writes the whole table and the key bindings, creating the options key if it does not exist yet.
// Returns true only when each write and the final close succeeded.
bool CUserOptions::Save()
{
    HKEY hSoftware = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE, &hSoftware) != ERROR_SUCCESS)
        return false;
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    const CString sSubKey = CString(GAME_REGISTRY_KEY_NAME) + "\\Options";
    const LSTATUS nCreated = RegCreateKeyEx(hSoftware, sSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_WRITE, nullptr, &hKey, &dwDisposition);
    // Closed before the result is checked, so the handle is released on both paths.
    RegCloseKey(hSoftware);
    if (nCreated != ERROR_SUCCESS)
        return false;
    bool bOk = true;
    int nCount = 0;
    const SRegistryValue* pValues = RegistryValues(nCount);
    // The write stands before the && so that one failed value does not keep the remaining ones
    // from being written.
    for (int i = 0; i < nCount; ++i)
        bOk = WriteOptionDword(hKey, pValues[i].pszName, pValues[i].Get(*this)) && bOk;
    bOk = m_keyBindings.Save(hKey) && bOk;
    // Closing writes the file; a failed write is a failed save.
    return RegCloseKey(hKey) == ERROR_SUCCESS && bOk;
}

// Setters

template <typename T> void CUserOptions::StoreAndSave(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    Save();
}

void CUserOptions::SetMachineLevel(int nLevel)
{
    if (IsRefusedInt("MachineLevel", nLevel))
        return;
    m_nMachineLevel = nLevel;
    Save();
}

void CUserOptions::SetResolution(int nResolution)
{
    if (IsRefusedInt("Resolution", nResolution))
        return;
    // The engine is told even when the stored value is the same, because only StoreAndSave
    // compares. The range check comes first so that a refused value reaches neither.
    if (C_Engine* pEngine = CurrentEngine())
        pEngine->SetResolution(nResolution, false);
    StoreAndSave(m_nResolution, nResolution);
}

void CUserOptions::SetSoundVolume(BYTE byVolume)
{
    // Clamped before use, so the sound manager, the field and the registry hold the same number:
    // 14 becomes 10 in each. The other two volume setters do likewise.
    byVolume = std::min<BYTE>(byVolume, VOLUME_MAX);
    if (CQBSoundManager* pSoundManager = CurrentSoundManager())
        pSoundManager->SetSoundVolume(byVolume);
    StoreAndSave(m_bySoundVolume, byVolume);
}

void CUserOptions::SetMusicVolume(BYTE byVolume)
{
    byVolume = std::min<BYTE>(byVolume, VOLUME_MAX);
    if (CQBSoundManager* pSoundManager = CurrentSoundManager())
        pSoundManager->SetMusicVolume(byVolume, true);
    StoreAndSave(m_byMusicVolume, byVolume);
}

void CUserOptions::SetTerrainSoundVolume(BYTE byVolume)
{
    byVolume = std::min<BYTE>(byVolume, VOLUME_MAX);
    if (CQBSoundManager* pSoundManager = CurrentSoundManager())
        pSoundManager->SetTerrainSoundVolume(byVolume);
    StoreAndSave(m_byTerrainSoundVolume, byVolume);
}

void CUserOptions::SetKeyboardSensitivity(BYTE bySensitivity)
{
    StoreAndSave(m_byKeyboardSensitivity, bySensitivity);
}

void CUserOptions::SetMouseSensitivity(BYTE bySensitivity)
{
    StoreAndSave(m_byMouseSensitivity, bySensitivity);
}

void CUserOptions::SetTextureDetail(int nDetail)
{
    if (IsRefusedInt("TextureDetail", nDetail))
        return;
    StoreAndSave(m_nTextureDetail, nDetail);
}

// The engine takes the three values together, so a setter that changes one passes the new value
// along with the two current fields.
void CUserOptions::ApplyGammaControls(BYTE byBrightness, BYTE byContrast, float fGamma)
{
    if (C_Engine* pEngine = CurrentEngine())
        pEngine->SetGammaControls(byBrightness, byContrast, fGamma);
}

void CUserOptions::SetBrightness(BYTE byBrightness)
{
    ApplyGammaControls(byBrightness, m_byContrast, m_fGamma);
    StoreAndSave(m_byBrightness, byBrightness);
}

void CUserOptions::SetContrast(BYTE byContrast)
{
    ApplyGammaControls(m_byBrightness, byContrast, m_fGamma);
    StoreAndSave(m_byContrast, byContrast);
}

void CUserOptions::SetGamma(float fGamma)
{
    // The registry holds the gamma times 1000 as an unsigned number.
    if (!(fGamma >= 0.0f) || GammaToRegistry(fGamma) == DWORD_MAX)
    {
        LogOptionsProblem("\"Gamma\" = %g is out of range; the setting is left as it is", static_cast<double>(fGamma));
        return;
    }
    ApplyGammaControls(m_byBrightness, m_byContrast, fGamma);
    StoreAndSave(m_fGamma, fGamma);
}

void CUserOptions::SetGrassBorder(BYTE byGrassBorder)
{
    StoreAndSave(m_byGrassBorder, byGrassBorder);
}

void CUserOptions::ApplyBillboardDistances(BYTE byDistance, int nCoreType)
{
    // No render core exists in this build, so asking the current one gives "any other type".
    const auto* pEnd = std::end(kBillboardFactors);
    const auto* pRow =
        std::find_if(std::begin(kBillboardFactors), pEnd,
                     [nCoreType](const SBillboardFactorRow& row) { return row.nCoreType == nCoreType; });
    // A core type without a row, CORE_TYPE_CURRENT (8) among them, gets factor 100. With distance
    // 3 the near distance is then 300 and the far one 960, stored squared as 90000 and 921600.
    const float fFactor = pRow == pEnd ? BILLBOARD_FACTOR_OTHER : pRow->fFactor;
    const float fNear = fFactor * byDistance;
    const float fFar = BILLBOARD_FAR_FACTOR * byDistance;
    gfBillboardNearDistanceSq = fNear * fNear;
    gfBillboardFarDistanceSq = fFar * fFar;
}

void CUserOptions::SetBillboardDistance(BYTE byDistance, int nCoreType)
{
    ApplyBillboardDistances(byDistance, nCoreType);
    StoreAndSave(m_byBillboardDistance, byDistance);
}

void CUserOptions::ApplyCharacterDetail(BYTE byDetail)
{
    // Used as an index without a check, so callers must make sure that the detail is at most
    // CHARACTER_DETAIL_MAX. Both callers in this class do.
    const SCharacterLODRow& row = kCharacterLOD[byDetail];
    gfCharacterLODDistance1 = row.fDistance1;
    gfCharacterLODDistance2 = row.fDistance2;
    gfCharacterLODDistance3 = row.fDistance3;
    gfCharacterLODFactor1 = row.fFactor1;
    gfCharacterLODFactor2 = row.fFactor2;
    gfCharacterLODFactor3 = row.fFactor3;
}

void CUserOptions::SetCharacterDetail(BYTE byDetail)
{
    if (byDetail > CHARACTER_DETAIL_MAX)
        return;
    ApplyCharacterDetail(byDetail);
    StoreAndSave(m_byCharacterDetail, byDetail);
}

void CUserOptions::SetShadowDetail(int nDetail)
{
    if (IsRefusedInt("ShadowDetail", nDetail))
        return;
    StoreAndSave(m_nShadowDetail, nDetail);
}

// Sets the global that the physics and render code reads as well as the field, so the change takes
// effect without a restart.
void CUserOptions::SetRagDollPhysics(bool bOn)
{
    gbRagDollPhysics = bOn;
    m_bRagDollPhysics = bOn;
    Save();
}

// Applies a preset. The fields are written directly instead of through their setters, so the
// registry is saved once at the end and not once per setting. Choosing the level that is already
// set does nothing.
void CUserOptions::SetGraphicLevel(int nLevel)
{
    if (nLevel == m_nGraphicLevel || IsRefusedInt("GraphicLevel", nLevel))
        return;
    m_nGraphicLevel = nLevel;
    const auto* pEnd = std::end(kGraphicPresets);
    const auto* pRow = std::find_if(std::begin(kGraphicPresets), pEnd,
                                    [nLevel](const SGraphicPresetRow& row) { return row.nLevel == nLevel; });
    C_Engine* pEngine = CurrentEngine();
    // Level 0 is accepted but has no row, so the individual settings stay as they are; they are
    // still applied again and saved below.
    if (pRow != pEnd)
    {
        m_byGrassBorder = pRow->byGrassBorder;
        m_byBillboardDistance = pRow->byBillboardDistance;
        m_byCharacterDetail = pRow->byCharacterDetail;
        m_nTextureDetail = pRow->nTextureDetail;
        m_nResolution = pRow->nResolution;
        const bool bHighestAllowed = pEngine && pEngine->IsHighestShadowDetailAllowed();
        // Only preset 5 asks for shadow detail 4. Without an engine, or with one that does not
        // allow it, the result is 3.
        m_nShadowDetail = (pRow->nShadowDetail == HIGHEST_SHADOW_DETAIL && !bHighestAllowed)
                              ? HIGHEST_SHADOW_DETAIL - 1
                              : pRow->nShadowDetail;
    }
    ApplyBillboardDistances(m_byBillboardDistance, CORE_TYPE_CURRENT);
    // The detail may have come from the fields and not from a preset row, so it is checked before
    // it is used as an index.
    if (m_byCharacterDetail <= CHARACTER_DETAIL_MAX)
        ApplyCharacterDetail(m_byCharacterDetail);
    if (pEngine)
        pEngine->SetResolution(m_nResolution, false);
    Save();
}

// Key bindings

void CUserOptions::SetDefaultKeyBindings()
{
    m_keyBindings.SetDefaults();
    m_byKeyboardSensitivity = 30;
    m_byMouseSensitivity = 30;
}

SCmdKeyReg CUserOptions::FindKeyForCommand(int nCommand, BYTE bRebindable, BYTE bKeyUp, BYTE bListed) const
{
    return m_keyBindings.FindKeyForCommand(nCommand, bRebindable, bKeyUp, bListed);
}

bool CUserOptions::ChangeKeyBinding(const SCmdKeyReg& oldKey, const SCmdKeyReg& newKey, bool bSave)
{
    if (!m_keyBindings.Change(oldKey, newKey))
        return false;
    // With bSave false the change lives only in memory until some later Save, which lets a caller
    // make several changes and write them once. A refused move returns earlier and never saves.
    if (bSave)
        Save();
    return true;
}
