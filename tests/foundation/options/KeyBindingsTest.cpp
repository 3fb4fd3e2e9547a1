/*
 * Checks how keys are bound to commands, from the packing of a key combination into one number to
 * the hotkeys registered with the UI and the values kept in the registry. The defaults fill a map
 * from key combination to command, and stored values are then laid over it, so SetDefaults has to
 * come before Load. A change of binding passes through the map, the registered hotkeys and, when
 * asked for, the registry, and the tests look at all three. The options instance, the UI pointer
 * and the registry file are shared state, which the fixture sets up and clears for each test.
 */
#include "tests/foundation/options/OptionsFixture.h"

#include <vector>

namespace
{
using KeyBindingsTest = OptionsFixture;

constexpr DWORD VK_TAB = 0x09;
constexpr DWORD VK_ESCAPE = 0x1B;
constexpr DWORD VK_PAUSE = 0x13;
constexpr DWORD VK_LEFT = 0x25;
constexpr DWORD VK_UP = 0x26;
constexpr DWORD VK_F5 = 0x74;
// In a stored key the code sits in the low bits and the modifiers in bits 16 to 18: Shift+W is
// 0x57 + 0x10000 = 0x10057.
constexpr DWORD SHIFT = 1u << 16;
constexpr DWORD CTRL = 1u << 17;
constexpr DWORD ALT = 1u << 18;

// The modifiers come in the order Alt, Shift, Ctrl, so Key('A', 0, 1) is Shift+A. PackHotKey takes
// Ctrl, Alt, Shift instead, so arguments cannot be carried over from one to the other.
SCmdKeyReg Key(DWORD dwKey, BYTE bAlt = 0, BYTE bShift = 0, BYTE bCtrl = 0, BYTE bKeyOnly = 0)
{
    return SCmdKeyReg{dwKey, bAlt, bShift, bCtrl, bKeyOnly};
}

// The command bound to a combination, -1 when it is unbound.
int CommandAt(const CKeyBindingMap& bindings, const SCmdKeyReg& key)
{
    const auto it = bindings.find(key);
    // Command 0 is a real command, so an unbound key needs a value outside the codes.
    return it == bindings.end() ? -1 : it->second.m_nCommand;
}

// Does nothing; the tests only compare its address to see that a hotkey kept its callback.
void OnKey(UINT, UINT, UINT) {}

TEST(KeyCommandName, NamesEveryCodeAndNothingElse)
{
    // The cases take both ends of the two control group runs, 20 to 28 and 29 to 37, and the last
    // code, 79. Codes outside the range must give an empty string and not a null pointer, which
    // EXPECT_STREQ would tell apart.
    const std::pair<int, const char*> aCases[] = {
        {0, "CKT_FORWARD"},
        {19, "CKT_SELECT_ALL"},
        {20, "CKT_CTRLGROUP_ADD_1"},
        {28, "CKT_CTRLGROUP_ADD_9"},
        {29, "CKT_CTRLGROUP_SELECT_1"},
        {37, "CKT_CTRLGROUP_SELECT_9"},
        {52, "CKT_FORMATION_SM"},
        {59, "CKT_SKILL_SLOT_3"},
        {64, "CKT_PHISICS_FIRE_STONE"},
        {76, "CKT_CAMERA_SET_POSITION_3"},
        {79, "CKT_MISSION_OBJECTIVE"},
        {80, ""},
        {-1, ""},
        {1000, ""},
    };
    for (const auto& [nCommand, pszName] : aCases)
        EXPECT_STREQ(pszName, GetKeyCommandName(nCommand)) << nCommand;
}

TEST(KeyCombination, OrderAndSameKeyHonourKeyOnly)
{
    struct SCase
    {
        // Both directions of the order are tested beside IsSameKey: two combinations that count as
        // the same must be less in neither direction, or a map lookup would miss them.
        SCmdKeyReg a, b;
        bool bLess, bGreater, bSame;
    };
    // The key code decides first, then Alt, Shift and Ctrl in that order: Alt+A comes after
    // Ctrl+Shift+A, and Shift+A after Ctrl+A. A key-only combination equals its key under any
    // modifiers, whichever side it stands on, but still sorts before another key.
    const SCase aCases[] = {
        {Key('A'), Key('B'), true, false, false},
        {Key('A'), Key('A', 0, 1), true, false, false},
        {Key('A', 1), Key('A', 0, 1, 1), false, true, false},
        {Key('A', 0, 1), Key('A', 0, 0, 1), false, true, false},
        {Key('A', 0, 0, 0, 1), Key('A', 1, 1, 1), false, false, true},
        {Key('A', 1, 1, 1), Key('A', 0, 0, 0, 1), false, false, true},
        {Key('A', 0, 0, 0, 1), Key('B'), true, false, false},
        {Key('A', 0, 1), Key('A', 0, 1), false, false, true},
    };
    for (size_t i = 0; i < std::size(aCases); ++i)
    {
        EXPECT_EQ(aCases[i].bLess, aCases[i].a < aCases[i].b) << i;
        EXPECT_EQ(aCases[i].bGreater, aCases[i].b < aCases[i].a) << i;
        EXPECT_EQ(aCases[i].bSame, aCases[i].a.IsSameKey(aCases[i].b)) << i;
    }
}

TEST(HotKeyPacking, ModifiersTakeBitsSixteenToEighteen)
{
    EXPECT_EQ(0x41u | SHIFT, PackHotKey('A', 0, 0, 1));
    EXPECT_EQ(0x41u | CTRL, PackHotKey('A', 1, 0, 0));
    EXPECT_EQ(0x30u | ALT | CTRL | SHIFT, PackHotKey('0', 1, 1, 1));
    // Starting from 9 shows that all three flags are written, the absent Ctrl as 0. The returned
    // value still carries its modifier bits.
    BYTE bCtrl = 9, bAlt = 9, bShift = 9;
    EXPECT_EQ(0x57u | SHIFT | ALT, UnpackHotKeyModifiers(0x57u | SHIFT | ALT, bCtrl, bAlt, bShift));
    EXPECT_EQ(0, bCtrl);
    EXPECT_EQ(1, bAlt);
    EXPECT_EQ(1, bShift);
}

TEST_F(KeyBindingsTest, DefaultsFillTheMapAndTheKindList)
{
    CUserOptions options;
    options.SetDefaults();
    EXPECT_EQ(53u, options.GetKeyBindings().size());
    AArray<SCmdKeyRegType>& kinds = options.GetKeyRegTypes();
    ASSERT_EQ(53, kinds.GetCount());
    // One command may own several kinds: command 0 has a rebindable one, held by W, and a fixed
    // one, held by the Up key.
    EXPECT_EQ((SCmdKeyRegType{0, 1, 1, 1}), kinds[0]);
    EXPECT_EQ((SCmdKeyRegType{0, 0, 1, 0}), kinds[1]);
    EXPECT_EQ((SCmdKeyRegType{10, 0, 0, 0}), kinds[51]);
    EXPECT_EQ((SCmdKeyRegType{79, 0, 0, 0}), kinds[52]);
    // Every kind finds its own key again, and every binding has its kind.
    for (const SCmdKeyRegType& kind : kinds)
    {
        // FindKeyForCommand answers with key code 0 when nothing matches, so a code other than 0
        // means the kind has a key.
        const SCmdKeyReg key =
            options.FindKeyForCommand(kind.m_nCommand, kind.m_bRebindable, kind.m_bKeyUp, kind.m_bListed);
        EXPECT_NE(0u, key.m_dwKey) << kind.m_nCommand;
    }
    // A key-only entry would match its key under all modifiers and so clash with combinations such
    // as Shift+A and Ctrl+A, which have commands of their own.
    for (const auto& [key, binding] : options.GetKeyBindings())
        EXPECT_EQ(0, key.m_bKeyOnly);
}

TEST_F(KeyBindingsTest, FindKeyForCommandTakesTheFirstMatchInMapOrder)
{
    struct SCase
    {
        int nCommand;
        BYTE bRebindable, bKeyUp, bListed;
        SCmdKeyReg expected;
    };
    // The three flags choose among the keys of one command: command 8 gives P for the rebindable,
    // listed kind and Pause for the fixed one. The last three cases match no binding and get key
    // code 0; command 0 does so because both its kinds ask for key-up.
    const SCase aCases[] = {
        {0, 1, 1, 1, Key('W')},
        {0, 0, 1, 0, Key(VK_UP)},
        {8, 1, 0, 1, Key('P')},
        {8, 0, 0, 0, Key(VK_PAUSE)},
        {10, 0, 0, 0, Key('0', 0, 1, 1)},
        {38, 1, 0, 1, Key('A', 0, 1)},
        {19, 1, 0, 1, Key('A', 0, 0, 1)},
        {33, 0, 0, 0, Key('5')},
        {24, 0, 0, 0, Key('5', 0, 0, 1)},
        {0, 1, 0, 1, Key(0)},
        {46, 1, 0, 1, Key(0)},
        {KEY_COMMAND_NONE, 0, 0, 1, Key(0)},
    };
    CUserOptions options;
    options.SetDefaults();
    for (const SCase& test : aCases)
        EXPECT_EQ(test.expected,
                  options.FindKeyForCommand(test.nCommand, test.bRebindable, test.bKeyUp, test.bListed))
            << test.nCommand << " " << int(test.bRebindable) << int(test.bKeyUp) << int(test.bListed);
}

TEST_F(KeyBindingsTest, EveryBindingBecomesKeyDownAndWhereAskedKeyUpHotkeys)
{
    C_UI ui;
    // Registration reaches the UI through this global, so it must be set first; the fixture's
    // destructor sets it back to null.
    gpUI = &ui;
    CUserOptions::GetInstance()->SetDefaults();
    RegisterKeyBindingHotKeys(&OnKey);

    // 53 key-down hotkeys, and key-up ones for the ten movement keys.
    const auto& hotKeys = ui.GetHotKeys();
    ASSERT_EQ(63u, hotKeys.size());
    // W belongs to a command that also wants key-up, so it must appear twice, the key-down entry
    // first.
    std::vector<SCommandKey> forW;
    for (const auto& [nId, hotKey] : hotKeys)
    {
        EXPECT_EQ(&OnKey, hotKey.m_pfnCallback);
        EXPECT_EQ(0u, hotKey.m_nParam);
        EXPECT_EQ(0, hotKey.m_bRecordInReplay);
        EXPECT_EQ(0, hotKey.m_bAnyModifiers);
        // Only the key-up hotkeys allow repeats.
        EXPECT_EQ(hotKey.m_nMessage == HOTKEY_MESSAGE_KEYUP ? 1 : 0, hotKey.m_bAllowRepeat);
        if (hotKey.m_nVirtualKey == 'W')
            forW.push_back(hotKey);
    }
    // Map order: Tab comes first.
    EXPECT_EQ(VK_TAB, hotKeys.begin()->second.m_nVirtualKey);
    ASSERT_EQ(2u, forW.size());
    EXPECT_EQ(HOTKEY_MESSAGE_KEYDOWN, forW[0].m_nMessage);
    EXPECT_EQ(HOTKEY_MESSAGE_KEYUP, forW[1].m_nMessage);
}

TEST_F(KeyBindingsTest, ChangeKeyBindingRefusesConflictsAndMovesHotkeys)
{
    C_UI ui;
    gpUI = &ui;
    CUserOptions* pOptions = CUserOptions::GetInstance();
    pOptions->SetDefaults();
    // Puts the old keys in the registry, against which saved and unsaved changes are told apart
    // below.
    ASSERT_TRUE(pOptions->Save());
    RegisterKeyBindingHotKeys(&OnKey);

    struct SCase
    {
        const char* pszWhat;
        SCmdKeyReg from, to;
    };
    // Each case breaks one condition: the target must be free (Shift+A has command 38), the source
    // must be rebindable and bound, and the new key code must not be 0.
    const SCase aRefused[] = {
        {"onto a bound key", Key('W'), Key('A', 0, 1)},
        {"not rebindable", Key(VK_ESCAPE), Key(VK_F5)},
        {"from an unbound key", Key(VK_F5), Key('Z')},
        {"onto key code 0", Key('W'), Key(0, 0, 1)},
    };
    for (const SCase& test : aRefused)
        EXPECT_FALSE(pOptions->ChangeKeyBinding(test.from, test.to, true)) << test.pszWhat;
    // A refused change leaves both the map and the hotkeys as they were: 53 bindings, and 53 + 10
    // hotkeys.
    EXPECT_EQ(53u, pOptions->GetKeyBindings().size());
    EXPECT_EQ(63u, ui.GetHotKeys().size());

    // Both hotkeys of W, down and up, must move to Shift+Z and keep their callback, message and
    // repeat flag.
    ASSERT_TRUE(pOptions->ChangeKeyBinding(Key('W'), Key('Z', 0, 1), true));
    EXPECT_EQ(-1, CommandAt(pOptions->GetKeyBindings(), Key('W')));
    EXPECT_EQ(0, CommandAt(pOptions->GetKeyBindings(), Key('Z', 0, 1)));
    std::vector<SCommandKey> moved;
    for (const auto& [nId, hotKey] : ui.GetHotKeys())
    {
        EXPECT_NE('W', hotKey.m_nVirtualKey);
        if (hotKey.m_nVirtualKey == 'Z')
            moved.push_back(hotKey);
    }
    ASSERT_EQ(2u, moved.size());
    for (const SCommandKey& hotKey : moved)
    {
        EXPECT_EQ(1, hotKey.m_bShift);
        EXPECT_EQ(&OnKey, hotKey.m_pfnCallback);
    }
    EXPECT_EQ(HOTKEY_MESSAGE_KEYDOWN, moved[0].m_nMessage);
    EXPECT_EQ(HOTKEY_MESSAGE_KEYUP, moved[1].m_nMessage);
    EXPECT_EQ(1, moved[1].m_bAllowRepeat);

    DWORD dwStored = 0;
    ASSERT_TRUE(ReadOption("CKT_FORWARD", dwStored));
    // The stored number is 0x5A + 0x10000 = 0x1005A.
    EXPECT_EQ('Z' | SHIFT, dwStored);

    // Without the save flag the registry keeps the old key.
    ASSERT_TRUE(pOptions->ChangeKeyBinding(Key('S'), Key('K'), false));
    ASSERT_TRUE(ReadOption("CKT_BACKWARD", dwStored));
    EXPECT_EQ(DWORD('S'), dwStored);

    // Without SetDefaults the map is empty, so there is no W to move.
    CUserOptions empty;
    EXPECT_FALSE(empty.ChangeKeyBinding(Key('W'), Key('Z'), false));
}

TEST_F(KeyBindingsTest, StoredBindingsOverlayTheDefaults)
{
    struct SExpect
    {
        SCmdKeyReg key;
        int nCommand; // -1: unbound
    };
    struct SCase
    {
        const char* pszWhat;
        const char* pszValue;
        DWORD dwValue;
        std::vector<SExpect> expected;
    };
    // A stored value replaces the rebindable key alone: with A for pause, P is freed while the
    // fixed Pause key keeps command 8. In 0x12346 the low byte is F and 0x10000 is Shift, but
    // 0x2300 belongs to neither, so the whole value is refused: W keeps its command and F stays
    // unbound.
    const SCase aCases[] = {
        {"Shift+W moves forward",
         "CKT_FORWARD",
         'W' | SHIFT,
         {{Key('W', 0, 1), 0}, {Key('W'), -1}, {Key(VK_UP), 0}}},
        {"A pauses",
         "CKT_PAUSE",
         'A',
         {{Key('A'), 8}, {Key('P'), -1}, {Key(VK_LEFT), 4}, {Key(VK_PAUSE), 8}}},
        {"Ctrl+Alt+A selects all",
         "CKT_SELECT_ALL",
         'A' | CTRL | ALT,
         {{Key('A', 1, 0, 1), 19}, {Key('A', 0, 0, 1), -1}}},
        {"not rebindable, never read", "CKT_ESCAPE", 'Z', {{Key(VK_ESCAPE), 9}, {Key('Z'), -1}}},
        {"key code 0", "CKT_FORWARD", SHIFT, {{Key('W'), 0}, {Key(0, 0, 1), -1}}},
        {"the same key", "CKT_FORWARD", 'W', {{Key('W'), 0}}},
        {"bits beyond a key combination", "CKT_FORWARD", 0x12346, {{Key('W'), 0}, {Key('F'), -1}}},
    };
    for (const SCase& test : aCases)
    {
        SCOPED_TRACE(test.pszWhat);
        // Starts each case with a new registry, so a value written by the case before cannot carry
        // over.
        std::filesystem::remove(RegistryFile());
        SaveDefaults();
        WriteOptionDword(test.pszValue, test.dwValue);
        CUserOptions options;
        options.SetDefaults();
        EXPECT_TRUE(options.Load());
        for (const SExpect& expect : test.expected)
            EXPECT_EQ(expect.nCommand, CommandAt(options.GetKeyBindings(), expect.key)) << expect.key.m_dwKey;
    }

    // A binding stored as another type is ignored.
    std::filesystem::remove(RegistryFile());
    SaveDefaults();
    WriteOption("CKT_FORWARD", REG_SZ, "Z", 2);
    CUserOptions options;
    options.SetDefaults();
    options.Load();
    EXPECT_EQ(0, CommandAt(options.GetKeyBindings(), Key('W')));
    EXPECT_EQ(-1, CommandAt(options.GetKeyBindings(), Key('Z')));
}

TEST_F(KeyBindingsTest, OnlyRebindableBindingsAreStored)
{
    SaveDefaults();
    DWORD dwValue = 0;
    EXPECT_TRUE(ReadOption("CKT_COMMAND_ATTACK", dwValue));
    EXPECT_EQ('A' | SHIFT, dwValue);
    EXPECT_TRUE(ReadOption("CKT_SELECT_ALL", dwValue));
    EXPECT_EQ('A' | CTRL, dwValue);
    // Fixed bindings must leave no value at all under their names, so ReadOption has to fail for
    // them.
    for (const char* pszName : {"CKT_ESCAPE", "CKT_CONSOLE", "CKT_MISSION_OBJECTIVE", "CKT_CTRLGROUP_ADD_1"})
        EXPECT_FALSE(ReadOption(pszName, dwValue)) << pszName;
}
} // namespace

TEST_F(KeyBindingsTest, TheMapAloneRoundTripsItsRebindableKeysThroughTheRegistry)
{
    CKeyBindingMap written;
    written.SetDefaults();
    // W moves to Alt+W: the same key code with another modifier is a different combination.
    ASSERT_TRUE(written.Change(Key('W'), Key('W', 1)));
    ASSERT_TRUE(written.Change(Key(0x70), Key(VK_F5, 0, 0, 1))); // F1 formation to Ctrl+F5
    HKEY hKey = nullptr;
    // The map neither opens nor closes the registry; it works on a key that the caller opened with
    // the access it needs, write here and read below.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, OPTIONS_KEY, 0, nullptr,
                                            REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &hKey, nullptr));
    EXPECT_TRUE(written.Save(hKey));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));

    CKeyBindingMap read;
    // Load changes only what is stored, so the fixed bindings have to come from the defaults.
    read.SetDefaults();
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, OPTIONS_KEY, 0, KEY_READ, &hKey));
    read.Load(hKey);
    RegCloseKey(hKey);
    // With equal sizes, finding each written key in the other map is enough to show that both hold
    // the same keys.
    ASSERT_EQ(written.size(), read.size());
    for (const auto& [key, binding] : written)
    {
        const auto it = read.find(key);
        ASSERT_NE(it, read.end()) << key.m_dwKey;
        EXPECT_EQ(binding, it->second) << key.m_dwKey;
    }
    EXPECT_EQ(-1, CommandAt(read, Key('W')));
    EXPECT_EQ(0, CommandAt(read, Key('W', 1)));
    EXPECT_EQ(41, CommandAt(read, Key(VK_F5, 0, 0, 1)));
    // The kind list is the registration order of the defaults, whatever the keys.
    ASSERT_EQ(53, read.GetKinds().GetCount());
    EXPECT_EQ(0, read.GetKinds()[0].m_nCommand);
    EXPECT_EQ(79, read.GetKinds()[52].m_nCommand);
}
