// A form through the battle save and back, at the versions where its layout changed, and what
// broken saves give.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/forms/FormDistanceCache.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/BoundBox.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/FormationLayout.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
std::vector<BYTE> Store(CForm& form)
{
    CSLMemBuffer buffer(true, true);
    form.Serialize(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

void Load(CForm& form, const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer buffer(false, true);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    form.Serialize(buffer);
}

CString LoadFailure(CForm& form, const std::vector<BYTE>& aBytes)
{
    try
    {
        Load(form, aBytes);
    }
    catch (const CString& sText)
    {
        return sText;
    }
    return CString("no failure");
}

class FormSaveTest : public FormBattleTest
{
protected:
    // A form of a hero and a soldier with an enemy, archer switches, lists and maps filled.
    CForm* MakeRichForm()
    {
        CForm* pForm = MakeTroop(PlayerA(), 1, 120.0f, 130.0f);
        CHero* pHero = new CHero(*GetUnitTypeProperties(FOOT_TYPE));
        pForm->m_Units.InsertAt(0, pHero);
        pHero->SetForm(pForm, 0);
        pHero->SetSlotIndex(0);
        pHero->SetRenderUnit(CreateRenderUnit(pHero, 4, 1.0f, &SOLDIER_MIN_SCALE, &SOLDIER_MAX_SCALE));
        pForm->GetUnit(1)->SetForm(pForm, 1);
        pForm->GetUnit(1)->SetSlotIndex(1);
        pForm->SetHasHero(true);
        pForm->m_bOwnsHero = true;
        ++pForm->m_nLivingUnits;
        CForm* pFoe = MakeTroop(PlayerB(), 2, 400.0f, 400.0f);
        pForm->SetEnemy(new CFormEnemy(pFoe));
        pForm->SetFlag(CForm::FLAG_FIRE_AT_WILL, false);
        pForm->SetFlag(CForm::FLAG_MELEE_INSTEAD, true);
        pForm->SetFlag(CForm::FLAG_KEEP_RANGE, true);
        pForm->SetScriptName("Vanguard");
        pForm->SetName("The vanguard");
        pForm->m_aContactForms.Add(pFoe);
        pForm->m_aFormList4.Add(pFoe);
        pForm->m_LastSpellUse[12] = 3400;
        pForm->m_SpareMap[7] = 8;
        pForm->m_aActiveSpellIds.Add(145);
        SRohamozoInfo charger;
        charger.m_Charger = MakeFormPlayerIndex(pFoe);
        charger.m_nValue = 33;
        pForm->m_aChargers.Add(charger);
        pForm->m_aSlotOffset[1] = VECTOR(12.0f, -6.0f, 0.0f);
        pForm->m_nSavedFormationB = 0;
        pForm->RefreshDistances();
        // Its size from the formation it stands in, as every form of a battle has one.
        pForm->SetFormationType(pForm->GetFormationType());
        return pForm;
    }
};

TEST_F(FormSaveTest, FormComesBackFieldForField)
{
    CForm* pForm = MakeRichForm();
    const std::vector<BYTE> aSaved = Store(*pForm);

    CForm* pCopy = PlayerA()->CreateForm();
    Load(*pCopy, aSaved);
    pCopy->RelinkAfterLoad();
    EXPECT_EQ(Store(*pCopy), aSaved) << "a loaded and relinked form stores the same bytes";
    EXPECT_EQ(pCopy->GetEnemy()->GetForm(), PlayerB()->GetForm(0));
    EXPECT_EQ(pCopy->m_aContactForms.GetCount(), 1);

    ASSERT_EQ(pCopy->GetUnitCount(), 2);
    EXPECT_TRUE(pCopy->HasHero());
    EXPECT_TRUE(pCopy->GetUnit(0)->IsHero());
    EXPECT_FALSE(pCopy->GetUnit(1)->IsHero());
    EXPECT_EQ(pCopy->GetUnit(1)->GetForm(), pCopy);
    EXPECT_EQ(pCopy->GetLivingUnitCount(), 2);
    EXPECT_FALSE(pCopy->GetFlag(CForm::FLAG_FIRE_AT_WILL));
    EXPECT_TRUE(pCopy->GetFlag(CForm::FLAG_MELEE_INSTEAD));
    EXPECT_TRUE(pCopy->GetFlag(CForm::FLAG_KEEP_RANGE));
    ASSERT_NE(pCopy->GetEnemy(), nullptr);
    EXPECT_EQ(pCopy->GetEnemy()->GetKind(), CFormEnemy::KIND_FORM);
    EXPECT_EQ(pCopy->GetEnemy()->GetLoadedIndex(), SFormPlayerIndex(0, 1));
    EXPECT_EQ(pCopy->GetScriptName(), CString("Vanguard"));
    EXPECT_EQ(pCopy->GetName(), CString("The vanguard"));
    EXPECT_EQ(pCopy->GetLoadedFormList(0).GetCount(), 1);
    EXPECT_EQ(pCopy->GetLoadedFormList(3).GetCount(), 1);
    EXPECT_EQ(pCopy->m_aChargers.GetCount(), 1);
    EXPECT_EQ(pCopy->m_aChargers[0].m_nValue, 33);
    EXPECT_EQ(pCopy->m_SpareMap[7], 8);
    EXPECT_EQ(pCopy->m_nSavedFormationB, 0);
    EXPECT_EQ(pCopy->m_aSlotOffset[1], VECTOR(12.0f, -6.0f, 0.0f));
    EXPECT_EQ(pCopy->GetFormationRecord(), pForm->GetFormationRecord());
    EXPECT_EQ(pCopy->GetPosition(), pForm->GetPosition());

    // The command stack travels apart, in order.
    CCommandItem first;
    first.cmdType = CT_FORMMOVE;
    CCommandItem second;
    second.cmdType = CT_FORMHOLD;
    pForm->m_CmdStack = {first, second};
    CSLMemBuffer out(true, true);
    pForm->SerializeCmdStack(out);
    out.Flush();
    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    pCopy->SerializeCmdStack(in);
    ASSERT_EQ(pCopy->m_CmdStack.size(), 2u);
    EXPECT_EQ(pCopy->m_CmdStack[0].cmdType, static_cast<ULONG>(CT_FORMMOVE));
    EXPECT_EQ(pCopy->m_CmdStack[1].cmdType, static_cast<ULONG>(CT_FORMHOLD));
}

TEST_F(FormSaveTest, FlagsOfEveryKeyComeBackAndAreStoredInKeyOrder)
{
    CForm* pForm = MakeRichForm();
    // Keys beyond the form's own, as a save may bring them.
    for (int nKey : {90, -4, 33, 12})
        pForm->SetFlag(nKey, nKey != 33);
    const std::vector<BYTE> aSaved = Store(*pForm);
    CForm* pCopy = PlayerA()->CreateForm();
    Load(*pCopy, aSaved);
    pCopy->RelinkAfterLoad();
    EXPECT_EQ(Store(*pCopy), aSaved);
    for (int nKey : {90, -4, 33, 12})
        EXPECT_EQ(pCopy->GetFlag(nKey), nKey != 33) << nKey;
    std::vector<int> aKeys;
    pCopy->m_Flags.ForEach([&](int nKey, bool) { aKeys.push_back(nKey); });
    EXPECT_TRUE(std::is_sorted(aKeys.begin(), aKeys.end()));
    EXPECT_EQ(aKeys.front(), -4);
    EXPECT_EQ(aKeys.back(), 90);
}

TEST_F(FormSaveTest, VersionGatesReadWhatEachVersionHolds)
{
    CForm* pForm = MakeRichForm();
    // 181 alone carries one more value after the second saved formation.
    for (int nVersion : {CCore::SAVE_VERSION, 180, 181, 182, 117, 118, 100, 20, 9})
    {
        SCOPED_TRACE(nVersion);
        m_pCore->SetSaveVersion(nVersion);
        const std::vector<BYTE> aSaved = Store(*pForm);
        CForm* pCopy = PlayerA()->CreateForm();
        Load(*pCopy, aSaved);
        pCopy->RelinkAfterLoad();
        EXPECT_EQ(Store(*pCopy), aSaved);
        EXPECT_EQ(pCopy->GetLoadedFormList(0).GetCount(), 1);
        EXPECT_EQ(pCopy->GetLoadedFormList(3).GetCount(), nVersion >= 118 ? 1 : 0);
        EXPECT_EQ(pCopy->GetName(), nVersion >= 147 ? CString("The vanguard") : CString());
        EXPECT_EQ(pCopy->m_aChargers.GetCount(), nVersion >= 21 ? 1 : 0);
        EXPECT_TRUE(pCopy->GetFlag(CForm::FLAG_KEEP_RANGE));
    }
    // The extra value really is only in 181: a save of the last version before the exact
    // resume fields, read as 181, is out of step.
    m_pCore->SetSaveVersion(CCore::VERSION_EXACT_RESUME - 1);
    const std::vector<BYTE> aCurrent = Store(*pForm);
    for (int nVersion : {180, 182})
    {
        m_pCore->SetSaveVersion(nVersion);
        CForm* pCopy = PlayerA()->CreateForm();
        EXPECT_EQ(LoadFailure(*pCopy, aCurrent), CString("no failure")) << nVersion;
    }
    m_pCore->SetSaveVersion(181);
    EXPECT_NE(LoadFailure(*PlayerA()->CreateForm(), aCurrent), CString("no failure"));
}

TEST_F(FormSaveTest, BrokenSavesFailWithTheirTexts)
{
    CForm* pForm = MakeRichForm();
    pForm->SetIndex(4);
    const std::vector<BYTE> aSaved = Store(*pForm);
    CForm* pOnly = PlayerA()->CreateForm();
    const std::vector<BYTE> aPlain = Store(*pOnly);

    // A cut save, anywhere, fails and never crashes.
    for (size_t nCut : {size_t{3}, aSaved.size() / 3, aSaved.size() / 2, aSaved.size() - 3})
    {
        std::vector<BYTE> aShort(aSaved.begin(), aSaved.begin() + static_cast<std::ptrdiff_t>(nCut));
        EXPECT_NE(LoadFailure(*PlayerA()->CreateForm(), aShort), CString("no failure")) << nCut;
    }

    // Rewriting the stored formation type or the unit count: find them by storing variants.
    const auto mutate = [&](auto change) {
        CForm* pVariant = MakeRichForm();
        pVariant->SetIndex(4);
        change(*pVariant);
        return Store(*pVariant);
    };
    // A formation outside 0 to 12, or none, fails the load of the complex members.
    for (int nType : {13, -1})
    {
        std::vector<BYTE> aBad = mutate([&](CForm& form) {
            static SFormationLayout outside;
            outside.m_eType = static_cast<FORMTYPE>(nType);
            form.SetFormationRecord(nType < 0 ? nullptr : &outside);
        });
        const CString sText = LoadFailure(*PlayerA()->CreateForm(), aBad);
        EXPECT_EQ(sText.Left(6), CString("Form::")) << nType;
        EXPECT_NE(sText.Find("(FormIndex: 4)"), -1) << sText.GetString();
    }
    // A form index no battle gives (negative, or far past any player's forms) fails the load of
    // the simple members: the form's timers are staggered by it.
    for (int nIndex : {-1, (1 << 16) + 1, 2130706426})
    {
        std::vector<BYTE> aBad = mutate([&](CForm& form) { form.SetIndex(nIndex); });
        EXPECT_EQ(LoadFailure(*PlayerA()->CreateForm(), aBad).Left(6), CString("Form::")) << nIndex;
    }
    EXPECT_EQ(LoadFailure(*PlayerA()->CreateForm(), mutate([](CForm& form) { form.SetIndex(1 << 16); })),
              CString("no failure"));
    // A slot index past the formation's slots fails the load.
    std::vector<BYTE> aBadSlot = mutate([](CForm& form) { form.GetUnit(1)->SetSlotIndex(48); });
    EXPECT_NE(LoadFailure(*PlayerA()->CreateForm(), aBadSlot).Find("(FormIndex: 4)"), -1);
    // More than 200 units fail the load.
    std::vector<BYTE> aCrowd = mutate([&](CForm& form) {
        // Past what AddUnit takes: 201 soldiers.
        for (int i = 0; i < 199; ++i)
        {
            form.m_Units.Add(MakeUnit(FOOT_TYPE));
            form.GetUnit(form.GetUnitCount() - 1)->SetForm(&form, form.GetUnitCount() - 1);
        }
    });
    EXPECT_NE(LoadFailure(*PlayerA()->CreateForm(), aCrowd).Find("(FormIndex: 4)"), -1);

    // A bad marker in the complex members names its line and the form.
    CForm* pLoaded = PlayerA()->CreateForm();
    m_pCore->SetSaveVersion(CCore::SAVE_VERSION);
    std::vector<BYTE> aMarker = aSaved;
    // The last four bytes before the end hold the closing marker of the complex members.
    aMarker[aMarker.size() - 2] ^= 0xFF;
    const CString sText = LoadFailure(*pLoaded, aMarker);
    EXPECT_EQ(sText.Left(6), CString("Form::"));
    EXPECT_NE(sText.Find(" (FormIndex: 4)"), -1) << sText.GetString();
    EXPECT_EQ(LoadFailure(*PlayerA()->CreateForm(), aPlain), CString("no failure"));
}
TEST_F(FormSaveTest, AFirstSoldierLoadedUnderAHeroFlagIsTheFormsToFree)
{
    // A save says the form has a hero, yet its first unit is a plain soldier: the form made
    // that soldier, so it frees it (the leak check of the test run sees any that stays).
    CForm* pForm = MakeTroop(PlayerA(), 2, 120.0f, 130.0f);
    for (int i = 0; i < 2; ++i)
        pForm->GetUnit(i)->SetSlotIndex(i);
    pForm->SetHasHero(true);
    pForm->m_bOwnsHero = true;
    const std::vector<BYTE> aSaved = Store(*pForm);
    CForm* pLoaded = PlayerA()->CreateForm();
    ASSERT_EQ(LoadFailure(*pLoaded, aSaved), CString("no failure"));
    ASSERT_EQ(pLoaded->GetUnitCount(), 2);
    EXPECT_FALSE(pLoaded->GetUnit(0)->IsHero());
    EXPECT_TRUE(pLoaded->HasHero());
}

TEST_F(FormSaveTest, AFormsSizeFollowsItsFormationThroughAReformAndALoad)
{
    CForm* pForm = MakeTroop(PlayerA(), 12);
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        pForm->GetUnit(i)->SetSlotIndex(i);
    // A save of the versions before forms had a size: the load gives it from the formation.
    pForm->m_nSize = 0;
    m_pCore->SetSaveVersion(192);
    const std::vector<BYTE> aOld = Store(*pForm);
    CForm* pOld = PlayerA()->CreateForm();
    Load(*pOld, aOld);
    m_pCore->SetSaveVersion(CCore::SAVE_VERSION);
    EXPECT_GT(pOld->GetSize(), 0);
    EXPECT_EQ(pOld->GetSize(), pOld->GetFormationRadius(pOld->GetFormationType()));

    int nLastSize = -1;
    for (int nFormation : {0, 2, 4, 0})
    {
        pForm->Rearrange(nFormation, false);
        const int nSize = pForm->GetSize();
        EXPECT_GT(nSize, 0) << nFormation;
        EXPECT_EQ(nSize, pForm->GetFormationRadius(nFormation)) << nFormation;
        EXPECT_NE(nSize, nLastSize) << "each formation has its own radius: " << nFormation;
        nLastSize = nSize;
        // The stored size comes back as it was, though losses since the re-form would give
        // another radius now.
        CForm* pCopy = PlayerA()->CreateForm();
        Load(*pCopy, Store(*pForm));
        EXPECT_EQ(pCopy->GetSize(), nSize) << nFormation;
    }
    pForm->GetUnit(pForm->GetUnitCount() - 1)->Kill();
    const int nSize = pForm->GetSize();
    CForm* pCopy = PlayerA()->CreateForm();
    Load(*pCopy, Store(*pForm));
    EXPECT_EQ(pCopy->GetSize(), nSize);
}

// Forms step aside by the boxes they overlap: a box comes back where it was last placed, not
// where the form stands at the save; older saves kept none, and a box of no numbers is forged.
TEST_F(FormSaveTest, ABoundBoxComesBackWhereItWasLastPlaced)
{
    CForm* pForm = MakeTroop(PlayerA(), 4, 120.0f, 130.0f);
    pForm->UpdateBoundBox(VECTOR(300.0f, -200.0f, 0.0f), VECTOR(0.0f, 1.0f, 0.0f));
    const CBoundBox::SPlaced placed = pForm->GetBoundBox()->GetPlaced();
    ASSERT_FALSE(placed.bEmpty);
    CForm* pCopy = PlayerA()->CreateForm();
    Load(*pCopy, Store(*pForm));
    const CBoundBox::SPlaced loaded = pCopy->GetBoundBox()->GetPlaced();
    EXPECT_FALSE(loaded.bEmpty);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(loaded.avCorners[i].x, placed.avCorners[i].x) << i;
        EXPECT_EQ(loaded.avCorners[i].y, placed.avCorners[i].y) << i;
    }
    EXPECT_EQ(loaded.vCentre.x, 300.0f);
    EXPECT_EQ(loaded.fMaxHeight, placed.fMaxHeight);

    m_pCore->SetSaveVersion(191);
    const std::vector<BYTE> aOld = Store(*pForm);
    CForm* pOld = PlayerA()->CreateForm();
    Load(*pOld, aOld);
    m_pCore->SetSaveVersion(CCore::SAVE_VERSION);
    EXPECT_TRUE(pOld->GetBoundBox()->IsEmpty());

    CBoundBox::SPlaced forged = placed;
    forged.avCorners[2].y = std::numeric_limits<float>::quiet_NaN();
    pForm->m_pBoundBox->SetPlaced(forged);
    const CString sText = LoadFailure(*PlayerA()->CreateForm(), Store(*pForm));
    EXPECT_NE(sText.Find("(FormIndex: "), -1) << sText.GetString();
}

// A stored distance between two forms is a number of the map's scale: one that is none, infinite
// or beyond any map is refused with the form's text; any other comes back as it was.
TEST_F(FormSaveTest, AStoredFormDistanceThatIsNoNumberIsRefused)
{
    m_pCore->SetSaveVersion(CCore::SAVE_VERSION);
    CForm* pForm = MakeRichForm();
    pForm->SetIndex(4);
    ASSERT_GT(pForm->m_DistanceCache.GetCount(), 0);
    std::vector<CFormDistanceCache::SEntry> aEntries(pForm->m_DistanceCache.GetEntries().begin(),
                                                     pForm->m_DistanceCache.GetEntries().end());
    const struct
    {
        float fDistance;
        bool bRefused;
    } aCases[] = {{std::numeric_limits<float>::quiet_NaN(), true},
                  {std::numeric_limits<float>::infinity(), true},
                  {-std::numeric_limits<float>::infinity(), true},
                  {2.0f * CSLBuffer::MAX_LOADED_FLOAT, true},
                  {CSLBuffer::MAX_LOADED_FLOAT, false},
                  {0.0f, false},
                  {1234.5f, false}};
    for (const auto& c : aCases)
    {
        std::vector<CFormDistanceCache::SEntry> aForged = aEntries;
        aForged.back().fValue = c.fDistance;
        pForm->m_DistanceCache.Assign(aForged);
        CForm* pCopy = PlayerA()->CreateForm();
        const CString sText = LoadFailure(*pCopy, Store(*pForm));
        if (c.bRefused)
        {
            EXPECT_EQ(sText.Left(6), CString("Form::")) << c.fDistance;
            EXPECT_NE(sText.Find("(FormIndex: 4)"), -1) << sText.GetString();
            continue;
        }
        EXPECT_EQ(sText, CString("no failure")) << c.fDistance;
        ASSERT_EQ(pCopy->m_DistanceCache.GetCount(), static_cast<int>(aForged.size()));
        EXPECT_EQ(pCopy->m_DistanceCache.GetEntries().back().fValue, c.fDistance);
    }
}

// A loaded state is counted as a set one: a form read as moving over a standing one leaves the
// count of standing or reforming forms, one read as reforming over a moving one joins it.
TEST_F(FormSaveTest, ALoadedStateKeepsTheCountOfStandingOrReformingForms)
{
    const auto Count = [] { return CForm::CCountedState::CountStandingOrReforming(); };
    CForm* pForm = MakeRichForm();
    CForm* pCopy = PlayerA()->CreateForm();
    const struct
    {
        int nStored;
        int nOver;
    } aCases[] = {{CForm::STATE_MOVING, CForm::STATE_STANDING},
                  {CForm::STATE_REFORMING, CForm::STATE_MOVING},
                  {CForm::STATE_STANDING, CForm::STATE_REFORMING},
                  {CForm::STATE_FIGHTING, CForm::STATE_ROUTED}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nStored << " over " << c.nOver);
        pForm->m_nState = c.nStored;
        pCopy->m_nState = c.nOver;
        const int nBefore = Count();
        Load(*pCopy, Store(*pForm));
        EXPECT_EQ(pCopy->GetState(), c.nStored);
        const auto Counted = [](int nState)
        { return nState == CForm::STATE_STANDING || nState == CForm::STATE_REFORMING ? 1 : 0; };
        EXPECT_EQ(Count(), nBefore + Counted(c.nStored) - Counted(c.nOver));
    }
}
} // namespace
