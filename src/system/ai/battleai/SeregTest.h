#pragma once
// CSeregTest: a candidate army, forms that stand close together on the battlefield, each within
// the grouping distance of another member (transitively). The player AI rebuilds one list of
// them from the visible enemy forms and one from its own forms every step; the tactic turns its
// own into AI armies, and armies, fights and scripts measure the enemy's. Beside it stand the
// small geometry and text helpers the whole AI shares.

#include "platform/mfc/String.h"
#include "system/battlenet/MovementVertex.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"

#include <vector>

class CArmy;
class CForm;

class CSeregTest
{
public:
    // The sort kinds of SortList; every other kind leaves a list as it is.
    static constexpr int SORT_MELEE = 0;
    static constexpr int SORT_MISSILE = 1;
    static constexpr int SORT_ALL = 4;

    CSeregTest() = default;
    // A copy takes the other's forms only; its index list starts empty.
    CSeregTest(const CSeregTest& other);
    CSeregTest& operator=(const CSeregTest& other);
    ~CSeregTest() = default;
    // Lists of candidate armies compare their members.
    bool operator==(const CSeregTest& other) const { return m_aForms == other.m_aForms; }

    void Assign(const CSeregTest& other);
    int AddForm(CForm* pForm) { return m_aForms.Add(pForm); }
    void ClearForms() { m_aForms.RemoveAll(); }
    int GetFormCount() const { return m_aForms.GetCount(); }
    CForm* GetForm(int i) const { return m_aForms[i]; }
    AArray<CForm*> GetForms() const { return m_aForms; }
    // The mean of the members' positions; never asked of an empty candidate army.
    VECTOR GetCentre() const;
    float GetStrength(bool bMelee, bool bRanged, int nEnemyComposition) const;

    // Adds every form of the pool within the distance of the member; true when one was added.
    bool AddNearForms(const AArray<CForm*>& aPool, CForm* pMember, float fDistance);
    // Adds near forms for every member until a whole pass adds nothing.
    void Grow(const AArray<CForm*>& aPool, float fDistance);

    // The index form of the members, kept by the owner of a stored candidate army: it fills the
    // list before storing and resolves it after loading.
    AArray<SFormPlayerIndex>& GetFormIndices() { return m_aFormIndices; }

    // Replaces the list by a partition of the pool, in the order the seeds come in the pool.
    static void BuildList(AArray<CSeregTest>& aList, const AArray<CForm*>& aPool, float fDistance);
    // Strongest first; equal strengths keep their order.
    static void SortList(AArray<CSeregTest>& aList, int nKind);
    static bool CompareStrength0(const CSeregTest& a, const CSeregTest& b);
    static bool CompareStrength1(const CSeregTest& a, const CSeregTest& b);
    static bool CompareStrength4(const CSeregTest& a, const CSeregTest& b);

private:
    // A list made again in place: its armies are handed out in order, emptied as new ones but
    // keeping the room of their members, and those not handed out are dropped at the end, so
    // that a list made every step allocates only where it grows.
    class CRefill
    {
    public:
        explicit CRefill(AArray<CSeregTest>& aList) : m_aList(aList) {}
        ~CRefill();
        CRefill(const CRefill&) = delete;
        CRefill& operator=(const CRefill&) = delete;
        // Room for that many armies in all, so that the ones handed out stay where they are.
        void Reserve(int nCount) { m_aList.Reserve(nCount); }
        CSeregTest& Next();
        // The next army with its index list emptied and its members as they were, for a grouping
        // that leaves them as they were when they are the new ones, in the same order.
        CSeregTest& NextKeepingMembers();

    private:
        AArray<CSeregTest>& m_aList;
        int m_nHanded = 0;
    };

    // Grow over a pool in its order.
    void GrowFrom(const std::vector<CForm*>& aPool, float fDistance);
    // BuildList over a pool of distinct forms, each member measured only against the forms near it.
    static void BuildListInGrid(CRefill& list, const std::vector<CForm*>& aPool, float fDistance);
    // BuildList over a pool of at most 64 distinct forms, without the cells: the forms left and
    // those near a member are bits of a word in pool order. The pool's grouping is kept for the
    // next ones while it holds; nKept is the number of the one kept for this pool, or -1.
    static void BuildListByMasks(CRefill& list, const AArray<CForm*>& aPool, float fDistance, int nKept);

    AArray<SFormPlayerIndex> m_aFormIndices;
    AArray<CForm*> m_aForms; // not owned
};

// Squared distance in the ground plane.
float DistanceSq2D(const VECTOR& a, const VECTOR& b);
// Squared distance of the cells' x and y; a null cell throws.
float CellDistanceSq(const MovementVertex* pA, const MovementVertex* pB);
// The index of the nearest point in the ground plane (the first of equals) and its squared
// distance; (-1, -1) for no points.
int FindNearestPoint(const VECTOR& vPosition, AArray<VECTOR> aPoints, float& fDistanceSq);
// "[ 12 7 ]": the identifiers of the forms; a null form throws.
CString FormatFormIds(AArray<CForm*> aForms);
CString FormatArmyFormIds(const CArmy* pArmy);
