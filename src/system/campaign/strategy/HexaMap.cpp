/*
 * Builds the strategic map from the core's hexagonal net, links partitions to fields, answers
 * whether a field is revealed, and saves and loads the whole. BuildFieldsFromHexNet makes one
 * field per net cell under the same index, and that shared index ties together neighbours,
 * partitions and the saved lists. LinkPartitions needs those fields and returns at once without
 * them. A load fills the existing fields and partitions and creates neither, so both must be in
 * place beforehand.
 */
#include "system/campaign/strategy/HexaMap.h"

#include "platform/mfc/String.h"
#include "system/battlenet/HexaHalo.h"
#include "system/campaign/strategy/Building.h"
#include "system/campaign/strategy/HexaField.h"
#include "system/campaign/strategy/Partition.h"
#include "system/campaign/strategy/StrategyStream.h"
#include "system/core/CoreFrameServices.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <cmath>

namespace
{
// 60 degrees in radians, the angle between neighbouring directions of a hexagon.
constexpr float DIRECTION_STEP = 1.0471976f;

bool CoreExists()
{
    return gpCoreFrameServices && gpCoreFrameServices->GetCoreType() != ICoreFrameServices::CORE_TYPE_NONE;
}

int ConstantByName(const CString& sName)
{
    // Without a constant table every name gives 0, which differs from the -1 that an unnamed
    // cell's field keeps.
    return gpConstArray ? gpConstArray->GetIntByName(sName) : 0;
}
} // namespace

CHexaMap::CHexaMap()
{
    // Makes unit vectors. The angle falls while the sine is negated, so the second direction is
    // about (0.5, 0.866). LinkPartitions later multiplies them by the radius of the net's field 0.
    float fAngle = 0.0f;
    for (auto& afDirection : m_afDirections)
    {
        afDirection[0] = std::cos(fAngle);
        afDirection[1] = -std::sin(fAngle);
        fAngle -= DIRECTION_STEP;
    }
}

CHexaMap::~CHexaMap()
{
    for (CPartition* pPartition : m_aPartitions)
        delete pPartition;
    for (CHexaField* pField : m_aFields)
        delete pField;
}

CHexaHalo* CHexaMap::CurrentHexNet()
{
    return CoreExists() ? gpCoreFrameServices->GetHexNet() : nullptr;
}

void CHexaMap::BuildFieldsFromHexNet()
{
    const CHexaHalo* pNet = CurrentHexNet();
    // Fields are built once: a map that already has some is left alone, as is one without a net.
    if (!pNet || GetFieldCount() != 0)
        return;
    for (int i = 0; i < pNet->GetFieldCount(); ++i)
    {
        const SHexaHaloField& cell = *pNet->GetField(i);
        auto* pField = new CHexaField();
        pField->SetIndex(i);
        pField->SetPosition(VECTOR{cell.m_afCentre[0], cell.m_afCentre[1], cell.m_fCentreHeight});
        // The corner count serves as the type, so a cell with 6 becomes impassable and its index
        // also joins m_aImpassable.
        pField->SetType(cell.m_nCornerCount);
        if (cell.m_nCornerCount == CHexaField::TYPE_IMPASSABLE)
            m_aImpassable.Add(i);
        if (!cell.m_sName.IsEmpty())
        {
            pField->SetNameTextId(ConstantByName(cell.m_sName));
            // A cell named "X" takes its description id from the constant "X_LEIRAS".
            pField->SetDescriptionTextId(ConstantByName(cell.m_sName + "_LEIRAS"));
            pField->SetCellFlagA(cell.m_anSettings[0]);
            pField->SetCellFlagB(cell.m_anSettings[1]);
            CopyRuinLevels(*pNet, i, *pField);
        }
        m_aFields.Add(pField);
    }
    // A second pass, because a neighbour may have a higher index: field 0 can border field 1,
    // which does not exist yet while field 0 is being made.
    for (int i = 0; i < GetFieldCount(); ++i)
        for (int s = 0; s < CHexaField::NEIGHBOURS; ++s)
            *m_aFields[i]->GetNeighbourSlot(s) = GetField(pNet->GetField(i)->m_anNeighbours[s]);
}

void CHexaMap::CopyRuinLevels(const CHexaHalo& net, int nCell, CHexaField& field)
{
    for (const auto& [nKey, aLevels] : net.GetField(nCell)->m_mapRuinLevels)
        field.SetRuinLevels(nKey, aLevels);
}

void CHexaMap::AddPartition(CPartition* pPartition)
{
    if (pPartition)
        m_aPartitions.Add(pPartition);
}

void CHexaMap::LinkPartitions()
{
    if (GetFieldCount() == 0)
        return;
    const CHexaHalo* pNet = CurrentHexNet();
    // Without a net the loops match no cell, so each partition ends with its field list cleared.
    const int nCells = pNet ? pNet->GetFieldCount() : 0;
    for (int j = 0; j < GetPartitionCount(); ++j)
    {
        CPartition& partition = *m_aPartitions[j];
        partition.ClearFields();
        for (int k = 0; k < nCells; ++k)
        {
            CHexaField* pField = GetField(k);
            // The cell lists partitions by their position j in m_aPartitions, so the order of
            // AddPartition calls must match the net's numbering.
            if (!pField || !pNet->GetField(k)->m_aPartitions.Contains(j))
                continue;
            partition.AddField(pField);
            // A cell listing partitions 1 and 4 is added to both, and 4 is set last as the field's
            // own partition.
            pField->SetPartition(&partition);
        }
        // Runs only once the partition has fields to choose from; one without fields gets an area
        // of 0 below.
        if (partition.GetFieldCount() > 0)
            partition.SetMainFieldFromStoredPosition();
        partition.SetArea(static_cast<float>(partition.GetFieldCount()) * CHexaHalo::PARTITION_SIZE_PER_FIELD);
    }
    for (int j = 0; j < GetPartitionCount(); ++j)
        m_aPartitions[j]->SetIndex(j);
    if (nCells > 0)
    {
        const float fScale = pNet->GetField(0)->m_fRadius;
        for (auto& afDirection : m_afDirections)
        {
            afDirection[0] *= fScale;
            afDirection[1] *= fScale;
        }
    }
}

bool CHexaMap::IsFieldRevealed(int nIndex) const
{
    // With a core whose strategic visibility is off, every index counts as revealed, even one
    // without a field. Without a core the revealed list decides.
    if (CoreExists() && !gpCoreFrameServices->GetStrategicVisibility())
        return true;
    CHexaField* pField = GetField(nIndex);
    return pField && m_aRevealed.Contains(pField);
}

CBuilding* CHexaMap::CreateBuilding(ULONG)
{
    return nullptr;
}

void CHexaMap::Serialize(CSLBuffer& buffer)
{
    // Load reports failures by throwing bare numbers, which pass through this guard; store and
    // load share it.
    GuardSerialize("HexaMap", "HexaMap::Serialize", [&] {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    });
}

void CHexaMap::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutInt(GetFieldCount());
    for (CHexaField* pField : m_aFields)
        pField->Serialize(buffer);
    buffer.PutInt(GetPartitionCount());
    // Load passes the same flag and version, which must stay equal for both sides to agree on the
    // partition record.
    for (CPartition* pPartition : m_aPartitions)
        pPartition->Serialize(buffer, false, CPartition::CURRENT_MAP_VERSION);
    buffer.PutInt(GetBuildingCount());
    for (CBuilding* pBuilding : m_aBuildings)
    {
        buffer.PutULong(pBuilding->GetKind());
        pBuilding->Serialize(buffer);
    }
    buffer.PutInt(m_aImpassable.GetCount());
    for (int nIndex : m_aImpassable)
        buffer.PutInt(nIndex);
    // These two lists have no separate records: they hold pointers to fields, written as indices
    // and looked up again on load.
    StoreIndices(buffer, m_aSecondFields);
    StoreIndices(buffer, m_aRevealed);
    WriteSerializeMarker(buffer);
}

void CHexaMap::Load(CSLBuffer& buffer)
{
    if (!CheckSerializeMarker(buffer))
        throw FAIL_OPENING_MARKER;
    int nCount = 0;
    buffer.GetInt(nCount);
    // The records are read into fields already built, so the saved count must equal the current
    // one; a save of 100 fields is refused by a map of 99.
    if (nCount != GetFieldCount())
        throw FAIL_FIELD_COUNT;
    // Fields load before buildings because each clears its building pointer, which a building's
    // record then sets.
    for (CHexaField* pField : m_aFields)
        pField->Serialize(buffer);
    nCount = 0;
    buffer.GetInt(nCount);
    if (nCount != GetPartitionCount())
        throw FAIL_PARTITION_COUNT;
    for (CPartition* pPartition : m_aPartitions)
        pPartition->Serialize(buffer, false, CPartition::CURRENT_MAP_VERSION);
    // The buildings are not owned here: those of an earlier load belong to their holder.
    m_aBuildings.RemoveAll();
    nCount = 0;
    buffer.GetInt(nCount);
    RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 1, "HexaMap buildings");
    for (int i = 0; i < nCount; ++i)
    {
        ULONG nKind = 0;
        buffer.GetULong(nKind);
        // No kind has a class, and a building's record carries no length to skip it by.
        CBuilding* pBuilding = CreateBuilding(nKind);
        // A stored building ends the load here, so only a count of 0 gets past this loop.
        if (!pBuilding)
            throw FAIL_BUILDING_KIND;
        pBuilding->Serialize(buffer);
        m_aBuildings.Add(pBuilding);
    }
    m_aImpassable.RemoveAll();
    nCount = 0;
    buffer.GetInt(nCount);
    RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 1, "HexaMap impassable fields");
    for (int i = 0; i < nCount; ++i)
    {
        int nIndex = -1;
        buffer.GetInt(nIndex);
        m_aImpassable.Add(nIndex);
    }
    LoadIndices(buffer, m_aSecondFields);
    LoadIndices(buffer, m_aRevealed);
    // The closing marker shows whether the reads above ended where the store did.
    if (!CheckSerializeMarker(buffer))
        throw FAIL_CLOSING_MARKER;
}

void CHexaMap::StoreIndices(CSLBuffer& buffer, const AArray<CHexaField*>& aFields) const
{
    buffer.PutInt(aFields.GetCount());
    for (CHexaField* pField : aFields)
        buffer.PutInt(pField->GetIndex());
}

// An index without a field adds nothing.
void CHexaMap::LoadIndices(CSLBuffer& buffer, AArray<CHexaField*>& aFields)
{
    aFields.RemoveAll();
    int nCount = 0;
    buffer.GetInt(nCount);
    // A negative count is checked as 0 and leaves the list empty.
    RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 1, "HexaMap field list");
    for (int i = 0; i < nCount; ++i)
    {
        int nIndex = -1;
        buffer.GetInt(nIndex);
        if (CHexaField* pField = GetField(nIndex))
            aFields.Add(pField);
    }
}
