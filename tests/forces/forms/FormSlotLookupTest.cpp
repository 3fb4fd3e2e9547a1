// The walks of a form's row tables find each slot's soldier as a search of the soldiers finds it,
// after every change of the soldiers between walks, counted or made straight on the form's list.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/forms/FormShared.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/FormationLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Small troops are built, asked for a formation's centre, radius or marching targets, changed, and
// asked again. The second answer must match a reference: a centre asked for after forced slot
// changes, a loop over the row table written out in the test, or the shape functions called
// directly. The question before the change matters, because a table kept from then is what could
// go stale. Some changes go through the soldiers' own methods, while others edit the form's list
// directly. The slot change count is shared by all forms, and the last test also alters a shared
// size constant, which it puts back.
constexpr int FORMATION = 0;

class FormSlotLookupTest : public FormBattleTest
{
public:
    // Four soldiers in the first four slots, far enough apart that each one moves the centre.
    CForm* MakeSmallTroop()
    {
        // The troop starts with no soldiers so that the loop decides both list place and slot:
        // soldier i is entry i and holds slot i, which the tests rely on when they pick soldiers
        // by index.
        CForm* pForm = MakeTroop(PlayerA(), 0, 400.0f, 400.0f);
        for (int i = 0; i < 4; ++i)
            AddSoldier(*pForm, i);
        pForm->m_fSpacingA = pForm->m_fSpacingB = 10.0f;
        return pForm;
    }
    CUnit* AddSoldier(CForm& form, int nSlot)
    {
        CUnit* pUnit = new CUnit();
        pUnit->m_Properties = *GetUnitTypeProperties(FOOT_TYPE);
        form.AddUnit(pUnit);
        // The slot is set after the soldier has joined the form, so the requested number is the
        // one that stands when the method returns.
        pUnit->SetSlotIndex(nSlot);
        return pUnit;
    }
    static VECTOR Centre(const CForm& form) { return form.GetFormationCentreOffset(CForm::GetFormationRecord(FORMATION)); }
    // The centre from a table made afresh: counted changes that leave every slot as it was.
    static VECTOR FreshCentre(CForm& form)
    {
        // Needs at least one soldier on the list, since entry 0 is the one moved.
        CUnit* pAny = form.GetUnit(0);
        const int nSlot = pAny->GetSlotIndex();
        // nSlot + 1 always differs from nSlot, so both calls are real changes and the shared count
        // rises by two. Setting the same slot once would not be counted and would force nothing.
        pAny->SetSlotIndex(nSlot + 1);
        pAny->SetSlotIndex(nSlot);
        return Centre(form);
    }

    // Soldiers removed from a form's list by hand. The form no longer reaches them, so the test
    // that took them off deletes them at its end.
    std::vector<CUnit*> m_aTakenOff;
};

TEST_F(FormSlotLookupTest, EveryChangeOfTheSoldiersBetweenWalksIsSeen)
{
    using Step = std::function<void(FormSlotLookupTest&, CForm&)>;
    // setUp runs before the starting centre is taken and change after it, so only what change does
    // can make the kept table out of date.
    struct SCase
    {
        std::string sName;
        Step setUp;
        Step change;
    };
    const Step nothing = [](FormSlotLookupTest&, CForm&) {};
    const std::vector<SCase> aCases = {
        {"a soldier moved to another slot", nothing,
         [](FormSlotLookupTest&, CForm& form) { form.GetUnit(3)->SetSlotIndex(7); }},
        {"a soldier fallen", nothing, [](FormSlotLookupTest&, CForm& form) { form.GetUnit(2)->SetDeadFlag(); }},
        {"a living soldier put straight before a fallen one of the same slot",
         [](FormSlotLookupTest& test, CForm& form) {
             CUnit* pLiving = form.GetUnit(1);
             // The new soldier joins at the end, as entry 4. The two assignments below then
             // exchange him with entry 1, giving the list 0, fallen, 2, 3, living, with both men
             // in slot 1. The later swap reverses this without touching a slot or a dead flag.
             CUnit* pFallen = test.AddSoldier(form, 1);
             pFallen->SetDeadFlag();
             form.m_Units[1] = pFallen;
             form.m_Units[form.GetUnitCount() - 1] = pLiving;
         },
         [](FormSlotLookupTest&, CForm& form) { std::swap(form.m_Units[1], form.m_Units[form.GetUnitCount() - 1]); }},
        {"a soldier taken straight off the list", nothing,
         [](FormSlotLookupTest& test, CForm& form) {
             // The pointer is saved before the removal, as the list is the way to reach him here.
             test.m_aTakenOff.push_back(form.GetUnit(3));
             form.m_Units.RemoveAt(3);
         }},
        {"a soldier put straight on the list",
         [](FormSlotLookupTest& test, CForm& form) {
             // He gets slot 9 while on the form and is taken off again at once. Putting him back
             // later is then a change of the list alone, with no slot change to give it away.
             test.m_aTakenOff.push_back(test.AddSoldier(form, 9));
             form.m_Units.RemoveAt(form.GetUnitCount() - 1);
         },
         [](FormSlotLookupTest& test, CForm& form) {
             form.m_Units.Add(test.m_aTakenOff.back());
             // He is on the form's list again, so he must leave this one, or the loop at the end
             // would delete a soldier the form still holds.
             test.m_aTakenOff.pop_back();
         }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.sName);
        CForm* pForm = MakeSmallTroop();
        c.setUp(*this, *pForm);
        // Leaves the form with a table that is right for the state before the change.
        const VECTOR vBefore = FreshCentre(*pForm);
        c.change(*this, *pForm);
        // Asked before FreshCentre on purpose: that call makes counted changes, which would hide a
        // walk that had missed the change under test.
        const VECTOR vAfter = Centre(*pForm);
        const VECTOR vFresh = FreshCentre(*pForm);
        EXPECT_EQ(vAfter, vFresh);
        // Guards the test itself. If the change left the centre where it was, a stale table would
        // give the right answer too and the check above would prove nothing.
        EXPECT_NE(vFresh, vBefore);
    }
    for (CUnit* pUnit : m_aTakenOff)
        delete pUnit;
}

TEST_F(FormSlotLookupTest, TheFirstSoldierOfASlotIsTheOneFound)
{
    // A fallen soldier first in slot 0 and a living one after him: the slot counts as empty.
    CForm* pShared = MakeSmallTroop();
    const VECTOR vFull = Centre(*pShared);
    // The living soldier joins as entry 4, behind entry 0 of the same slot, who falls on the next
    // line. The expected centre is therefore that of slots 1, 2 and 3 alone, which the second form
    // holds.
    AddSoldier(*pShared, 0);
    pShared->GetUnit(0)->SetDeadFlag();
    CForm* pWithout = MakeTroop(PlayerA(), 0, 400.0f, 400.0f);
    for (int i = 1; i < 4; ++i)
        AddSoldier(*pWithout, i);
    pWithout->m_fSpacingA = pWithout->m_fSpacingB = 10.0f;
    EXPECT_EQ(Centre(*pShared), Centre(*pWithout));
    EXPECT_NE(Centre(*pShared), vFull);
}
TEST_F(FormSlotLookupTest, AnotherFormsChangesLeaveATableRightAndItsOwnAreSeen)
{
    CForm* pForm = MakeSmallTroop();
    CForm* pOther = MakeSmallTroop();
    const VECTOR vOwn = Centre(*pForm);
    // The result is not needed; the call makes the other form walk its table before its soldiers
    // change.
    Centre(*pOther);
    // The other form's slots and list change: this form's walk finds its soldiers as before.
    pOther->GetUnit(1)->SetSlotIndex(8);
    // A swap on the list changes no slot, so it tests the other form's order apart from the
    // counted change before it.
    std::swap(pOther->m_Units[0], pOther->m_Units[2]);
    EXPECT_EQ(Centre(*pForm), vOwn);
    EXPECT_EQ(Centre(*pForm), FreshCentre(*pForm));
    // Then one of its own, after a counted change elsewhere that its table already followed.
    pOther->GetUnit(3)->SetSlotIndex(9);
    // The count has risen because of the other form's soldier, yet this centre must stay. The walk
    // here also lets the table catch up with that count, so the next change has to be noticed on
    // its own.
    EXPECT_EQ(Centre(*pForm), vOwn);
    pForm->GetUnit(2)->SetSlotIndex(10);
    const VECTOR vMoved = Centre(*pForm);
    EXPECT_NE(vMoved, vOwn);
    EXPECT_EQ(vMoved, FreshCentre(*pForm));
    EXPECT_EQ(Centre(*pOther), FreshCentre(*pOther));
}

TEST_F(FormSlotLookupTest, OnlyARealChangeOfASlotIsCounted)
{
    CForm* pForm = MakeSmallTroop();
    CUnit* pUnit = pForm->GetUnit(2);
    // The count is shared by all units and has already risen while the troop was made, so the
    // checks compare with this reading and not with a fixed number.
    const std::uint64_t nBefore = CUnit::GetSlotChangeCount();
    pUnit->SetSlotIndex(2);
    EXPECT_EQ(CUnit::GetSlotChangeCount(), nBefore);
    pUnit->SetSlotIndex(5);
    EXPECT_EQ(CUnit::GetSlotChangeCount(), nBefore + 1);
    EXPECT_EQ(pUnit->GetSlotIndex(), 5);
}

TEST_F(FormSlotLookupTest, AKeptTableFollowsChangesOverManyWalks)
{
    // Walks in turn with changes between them, each against a search of the soldiers.
    CForm* pForm = MakeSmallTroop();
    // Works the centre out without a kept table: each slot of the row table is looked up among the
    // soldiers, and the offsets of those with a living soldier are averaged. Empty slots, fallen
    // soldiers and slots at or beyond the capacity add nothing to the sum or the count.
    const auto searched = [](const CForm& form) {
        VECTOR vSum;
        int nCount = 0;
        const SFormationLayout* pRecord = CForm::GetFormationRecord(FORMATION);
        const SSlotOffset* pOffsets = GetFormationSlotOffsets(pRecord->m_eType);
        const float fScale = GetFormationSizeMultiplier(pRecord->m_eType);
        for (int r = 0; r < pRecord->m_nRowCount && r < SFormationLayout::MAX_TABLE_ROWS; ++r)
            for (int e = 0; e < SFormationLayout::MAX_ROW_ENTRIES; ++e)
            {
                const int nSlot = pRecord->m_aRowTable[r][e];
                if (nSlot == SFormationLayout::END_OF_ROW)
                    break;
                const CUnit* pUnit = form.FindUnitBySlot(nSlot);
                if (!pOffsets || !pUnit || !pUnit->IsAlive() || nSlot >= pRecord->m_nCapacity)
                    continue;
                vSum += VECTOR(pOffsets[nSlot].m_fLateral * fScale * form.m_fSpacingA,
                               pOffsets[nSlot].m_fForward * fScale * form.m_fSpacingB, 0.0f);
                ++nCount;
            }
        // With nobody counted there is no average, and the division below would be by zero.
        if (nCount == 0)
            return VECTOR();
        vSum *= 1.0f / static_cast<float>(nCount);
        // Each axis is snapped on its own: a mean of (0.3, -4.0) becomes (0, -4.0), while exactly
        // 0.5 is kept.
        if (std::fabs(vSum.x) < 0.5f)
            vSum.x = 0.0f;
        if (std::fabs(vSum.y) < 0.5f)
            vSum.y = 0.0f;
        return vSum;
    };
    // The changes add up on one form. After the swap, entry 0 is the soldier of slot 2, so the
    // next change puts entry 3 in slot 2 as well, behind him. The last one fells entry 1, who by
    // then holds slot 6.
    const std::vector<std::function<void()>> aChanges = {
        [] {},
        [pForm] { pForm->GetUnit(0)->SetSlotIndex(0); },
        [pForm] { pForm->GetUnit(1)->SetSlotIndex(6); },
        [pForm] { std::swap(pForm->m_Units[0], pForm->m_Units[2]); },
        [pForm] { pForm->GetUnit(3)->SetSlotIndex(pForm->GetUnit(0)->GetSlotIndex()); },
        [this, pForm] { AddSoldier(*pForm, 11); },
        [pForm] { pForm->GetUnit(1)->SetDeadFlag(); },
    };
    for (size_t i = 0; i < aChanges.size(); ++i)
    {
        SCOPED_TRACE(i);
        aChanges[i]();
        // The first check follows the change; the second asks again with nothing changed between,
        // so a table kept from the first walk must still be right.
        EXPECT_EQ(Centre(*pForm), searched(*pForm));
        EXPECT_EQ(Centre(*pForm), searched(*pForm));
    }
}
TEST_F(FormSlotLookupTest, EveryStepSendsEachLivingSoldierOfTheRowTableToHisSlot)
{
    // A holding form sends the soldiers its step visits to their slots. Steps in turn, with
    // changes between them that a walk kept from the last step must see; each step's visits
    // against a search of the current row table.
    CForm* pForm = MakeSmallTroop();
    for (int i = 4; i < 8; ++i)
        AddSoldier(*pForm, i);
    auto* pHero = new CHero(*GetUnitTypeProperties(FOOT_TYPE));
    pForm->AddUnit(pHero);
    pHero->SetSlotIndex(8);
    // Both the current and the last state are set to holding, so the step starts with the two in
    // agreement.
    pForm->m_nState = CForm::STATE_HOLDING;
    pForm->m_nLastState = CForm::STATE_HOLDING;
    // A mark for "not sent": the form stands about (400, 400), so its slots' points lie far from
    // (-1, -1).
    const VECTOR vUnsent(-1.0f, -1.0f, 0.0f);
    const auto searched = [](const CForm& form) {
        std::vector<const CUnit*> aFound;
        // Reads the form's current record, not a fixed one, because two of the changes switch the
        // formation. Here the table ends at the first row that opens with END_OF_ROW.
        const auto& aRows = form.GetFormationRecord()->m_aRowTable;
        for (int r = 0; r < SFormationLayout::MAX_TABLE_ROWS && aRows[r][0] != SFormationLayout::END_OF_ROW; ++r)
            for (int e = 0; e < SFormationLayout::MAX_ROW_ENTRIES && aRows[r][e] != SFormationLayout::END_OF_ROW; ++e)
                if (const CUnit* pUnit = form.FindUnitBySlot(aRows[r][e]); pUnit && pUnit->IsAlive())
                    aFound.push_back(pUnit);
        // The row table's order is not the list's order. Both results are sorted by address so
        // that the comparison is about who was sent, not when.
        std::sort(aFound.begin(), aFound.end());
        return aFound;
    };
    // The order of these steps matters. The hero must fall before he can stand up, and soldier 7
    // moves into slot 2 while the fallen soldier 2 still stands before him in the list.
    const std::vector<std::pair<std::string, std::function<void()>>> aChanges = {
        {"nothing", [] {}},
        {"a soldier fallen", [pForm] { pForm->GetUnit(2)->SetDeadFlag(); }},
        {"a soldier moved to an empty slot", [pForm] { pForm->GetUnit(5)->SetSlotIndex(11); }},
        {"two soldiers' slots swapped",
         [pForm] {
             pForm->GetUnit(0)->SetSlotIndex(6);
             pForm->GetUnit(6)->SetSlotIndex(0);
         }},
        {"the hero fallen", [pHero] { pHero->SetDeadFlag(); }},
        {"the hero stood up again", [pHero] { pHero->Revive(); }},
        {"a soldier moved into the fallen one's slot", [pForm] { pForm->GetUnit(7)->SetSlotIndex(2); }},
        {"another formation", [pForm] { pForm->SetFormationRecord(CForm::GetFormationRecord(1)); }},
        {"a soldier added", [this, pForm] { AddSoldier(*pForm, 3); }},
        {"the first formation again", [pForm] { pForm->SetFormationRecord(CForm::GetFormationRecord(FORMATION)); }},
        {"a soldier taken straight off the list",
         [this, pForm] {
             m_aTakenOff.push_back(pForm->GetUnit(1));
             pForm->m_Units.RemoveAt(1);
         }},
    };
    for (const auto& [sName, change] : aChanges)
    {
        SCOPED_TRACE(sName);
        change();
        // Every target is reset before each step, or one left from an earlier step would pass for
        // a soldier sent in this one.
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
            pForm->GetUnit(i)->SetTargetPosition(vUnsent);
        pForm->Update();
        std::vector<const CUnit*> aSent;
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
            if (!(pForm->GetUnit(i)->GetTargetPositionDir().m_vPosition == vUnsent))
                aSent.push_back(pForm->GetUnit(i));
        std::sort(aSent.begin(), aSent.end());
        EXPECT_EQ(aSent, searched(*pForm));
    }
    for (CUnit* pUnit : m_aTakenOff)
        delete pUnit;
}
TEST_F(FormSlotLookupTest, TheKeptShapeOfAFormationIsTheShapeWorkedOutAfresh)
{
    // A form's radius in two formations and the centre its rearranging moves the slots about,
    // asked after every change that may move them, against the centre and radius worked out
    // afresh. Each state is asked for twice, so that the second answers are the kept ones.
    CForm* pForm = MakeSmallTroop();
    // Entries 4 to 11 take slots 12, 15 and so on up to 33, spread out so that losing one soldier
    // shifts the shape. The hero below is entry 12, in slot 40.
    for (int i = 4; i < 12; ++i)
        AddSoldier(*pForm, i * 3);
    pForm->m_fSpacingA = 1.5f;
    pForm->m_fSpacingB = 0.7f;
    auto* pHero = new CHero(*GetUnitTypeProperties(FOOT_TYPE));
    pForm->AddUnit(pHero);
    pHero->SetSlotIndex(40);
    // The constant is shared beyond this test, so its value is saved here to be restored at the
    // end.
    const float fScale = gpConstArray->GetFloat(FORM_ZARTTOMB_MERETSZORZO);
    // The radius is measured about the formation's centre, except for type 5, where it is measured
    // about the zero vector; the centre is returned in both cases.
    const auto fresh = [](CForm& form, int t) {
        const VECTOR vCentre = form.GetFormationCentreOffset(CForm::GetFormationRecord(t));
        return std::make_pair(vCentre, FormationRadiusAbout(form, t, t == 5 ? VECTOR() : vCentre));
    };
    // Comparing bit patterns asks for exactly the same floats, telling even 0.0 from -0.0, which
    // == treats as equal.
    const auto bits = [](const VECTOR& v) {
        return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                          std::bit_cast<std::uint32_t>(v.z)};
    };
    const std::vector<std::pair<std::string, std::function<void()>>> aChanges = {
        {"nothing", [] {}},
        {"a soldier fallen", [pForm] { pForm->GetUnit(11)->SetDeadFlag(); }},
        {"a soldier killed", [pForm] { pForm->GetUnit(10)->Kill(); }},
        {"a soldier moved to another slot", [pForm] { pForm->GetUnit(9)->SetSlotIndex(46); }},
        {"a fallen soldier put straight before the living one of his slot",
         [this, pForm] {
             CUnit* pTwin = AddSoldier(*pForm, 1);
             pTwin->SetDeadFlag();
             // Adding the twin changes the form in ways that are counted. Asking for a radius here
             // lets the kept shape take those in, so the swap on the next line is the one change
             // left to notice.
             pForm->GetFormationRadius(0);
             std::swap(pForm->m_Units[1], pForm->m_Units[pForm->GetUnitCount() - 1]);
         }},
        {"a soldier taken straight off the list",
         [this, pForm] {
             m_aTakenOff.push_back(pForm->GetUnit(8));
             pForm->m_Units.RemoveAt(8);
         }},
        {"the soldier put straight back on the list",
         [this, pForm] {
             pForm->m_Units.Add(m_aTakenOff.back());
             m_aTakenOff.pop_back();
         }},
        {"other spacings", [pForm] { pForm->m_fSpacingB = 1.1f; }},
        {"a larger representative", [pForm] { pForm->GetRepresentativeUnit()->m_Properties.m_fRadius *= 2.0f; }},
        {"the hero fallen", [pHero] { pHero->SetDeadFlag(); }},
        {"a soldier fallen and the hero stood up again",
         [pForm, pHero] {
             // One falls and one rises, so as many soldiers stand as before. A kept shape checked
             // only against the number of the living would miss this.
             pForm->GetUnit(7)->SetDeadFlag();
             pHero->Revive();
         }},
        {"another size of the formation", [] { gpConstArray->SetByName("FORM_ZARTTOMB_MERETSZORZO", 1.75f); }},
        {"a soldier added", [this, pForm] { AddSoldier(*pForm, 44); }},
        {"every soldier fallen",
         [pForm] {
             for (int i = 0; i < pForm->GetUnitCount(); ++i)
                 pForm->GetUnit(i)->SetDeadFlag();
         }},
    };
    // The centre and radius of the formation rearranged to and the radius of another.
    struct SShapes
    {
        VECTOR vCentre;
        int nRadius = 0;
        int nRadius5 = 0;
        bool operator==(const SShapes& other) const = default;
    };
    // Starts as all zeros, so the first entry, which changes nothing, still counts as a move when
    // the troop's first shape is compared with it.
    SShapes last;
    int nMoved = 0;
    for (const auto& [sName, change] : aChanges)
    {
        SCOPED_TRACE(sName);
        change();
        for (int nAsk = 0; nAsk < 2; ++nAsk)
        {
            // Both radii are asked for before Rearrange, so they are answered from the form as the
            // change left it.
            const int nRadius0 = pForm->GetFormationRadius(0);
            const int nRadius5 = pForm->GetFormationRadius(5);
            pForm->Rearrange(0, false);
            // The type is read back from the form, and the expected values below follow it,
            // instead of assuming it is the 0 that was asked for.
            const int t = pForm->GetFormationType();
            const int nSize = pForm->GetSize();
            // Slot 1 stands for the rest: its offset should be the layout's offset times the size
            // multiplier and the spacings, less the centre.
            const std::vector<std::uint32_t> anOffset = bits(pForm->m_aSlotOffset[1]);
            const std::pair<VECTOR, int> shape = fresh(*pForm, t);
            EXPECT_EQ(nRadius0, fresh(*pForm, 0).second);
            EXPECT_EQ(nRadius5, fresh(*pForm, 5).second);
            EXPECT_EQ(nSize, shape.second);
            const SSlotOffset& slot = GetFormationSlotOffsets(static_cast<FORMTYPE>(t))[1];
            const float m = GetFormationSizeMultiplier(static_cast<FORMTYPE>(t));
            VECTOR vExpected(m * slot.m_fLateral * pForm->m_fSpacingA, m * slot.m_fForward * pForm->m_fSpacingB, 0.0f);
            // A zero centre is not subtracted: taking -0.0 from an offset of -0.0 gives 0.0, which
            // the comparison by bits would report as different.
            if (shape.first.x != 0.0f || shape.first.y != 0.0f || shape.first.z != 0.0f)
                vExpected -= shape.first;
            EXPECT_EQ(anOffset, bits(vExpected));
            const SShapes shapes{shape.first, shape.second, fresh(*pForm, 5).second};
            // Counted on the first asking only, since the second sees the same state and should
            // give the same shape.
            if (nAsk == 0)
                nMoved += shapes == last ? 0 : 1;
            last = shapes;
        }
    }
    // Every change moved a centre or a radius, the first from none.
    EXPECT_EQ(nMoved, static_cast<int>(aChanges.size()));
    // The checks above are EXPECTs, which do not leave the test when they fail, so the constant is
    // restored either way.
    gpConstArray->SetByName("FORM_ZARTTOMB_MERETSZORZO", fScale);
    for (CUnit* pUnit : m_aTakenOff)
        delete pUnit;
}
} // namespace
