// The handler's ground cells: the grid of trigger boxes over the battle net and the heightfields
// built in them on demand.

#include "physics/PhysicsHandler.h"

#include "platform/physx/PhysicsSDK.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr NxU32 TRIGGER_SHAPE_FLAGS = NX_TRIGGER_ENABLE | NX_SF_VISUALIZATION;
constexpr NxU32 GROUND_SHAPE_FLAGS = NX_SF_VISUALIZATION | NX_SF_FEATURE_INDICES;
// Centred on z = 0, a box reaches from -10000 to 10000, so a body at any usual height above or
// below the ground wakes its cell.
constexpr NxReal TRIGGER_HALF_HEIGHT = 10000.0f;
constexpr float GROUND_ERROR_BOUND = 5.0f;
constexpr int GROUND_TEST_POINTS = 100;
constexpr int GROUND_MAX_REFINEMENTS = 8;
// Triangles with this material index would be holes. SampleCell fills in heights and no material,
// so the ground is closed.
constexpr NxMaterialIndex GROUND_HOLE_MATERIAL = 10;

const C_Halo* BattleNet()
{
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}

// The extents the net's lookup by fractions spans.
NxReal ExtentX(const C_Halo& net)
{
    return static_cast<NxReal>(net.GetWidth()) * net.GetCellWidth();
}

NxReal ExtentY(const C_Halo& net)
{
    return static_cast<NxReal>(net.GetHeight()) * net.GetCellDepth();
}

// A cell of the ground grid, which divides the whole net into GRID_COLUMNS parts; not to be
// confused with the net's own GetCellWidth.
NxReal CellWidth(const C_Halo& net)
{
    return ExtentX(net) / static_cast<NxReal>(SHeightFieldPartitionInfo::GRID_COLUMNS);
}

NxReal CellDepth(const C_Halo& net)
{
    return ExtentY(net) / static_cast<NxReal>(SHeightFieldPartitionInfo::GRID_ROWS);
}

// Row by row, sample (r, c) at the cell's fractions.
std::vector<NxHeightFieldSample> SampleCell(const C_Halo& net, const SHeightFieldPartitionInfo& cell, int nColumns,
                                            int nRows)
{
    std::vector<NxHeightFieldSample> aSamples(static_cast<size_t>(nColumns) * static_cast<size_t>(nRows));
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nColumns; ++c)
        {
            // Dividing by nColumns - 1 puts the last sample on the cell's far edge. With 3
            // columns, cell 2 samples at 2, 2.5 and 3 grid columns, and cell 3 starts at 3, so
            // neighbours meet at their corners. At least two columns and rows are needed, or this
            // divides by zero.
            const float u = (static_cast<float>(cell.nColumn) + static_cast<float>(c) / static_cast<float>(nColumns - 1)) /
                            static_cast<float>(SHeightFieldPartitionInfo::GRID_COLUMNS);
            const float v = (static_cast<float>(cell.nRow) + static_cast<float>(r) / static_cast<float>(nRows - 1)) /
                            static_cast<float>(SHeightFieldPartitionInfo::GRID_ROWS);
            aSamples[static_cast<size_t>(r) * nColumns + c].height = HeightToSample(net.GetHeightAtFraction(u, v));
        }
    return aSamples;
}
} // namespace

void CPhysicsHandler::CreateHeightfield()
{
    // Makes the trigger boxes alone; the heightfields follow in StepCells where something stays in
    // a box. Cells are stored column by column, so (0, 1) comes directly after (0, 0).
    const C_Halo* pNet = BattleNet();
    if (!pNet || !m_pScene)
        return;
    for (int i = 0; i < SHeightFieldPartitionInfo::GRID_COLUMNS; ++i)
        for (int j = 0; j < SHeightFieldPartitionInfo::GRID_ROWS; ++j)
        {
            NxBoxShapeDesc box;
            // The SDK takes half extents, hence the halves.
            box.dimensions = NxVec3(CellWidth(*pNet) / 2.0f, CellDepth(*pNet) / 2.0f, TRIGGER_HALF_HEIGHT);
            box.shapeFlags = TRIGGER_SHAPE_FLAGS;
            box.density = 1.0f;
            // A negative mass leaves the mass to the density, and a negative skin width selects
            // the runtime's own. The actor gets no body description and is therefore static.
            box.mass = -1.0f;
            box.skinWidth = -1.0f;
            NxActorDesc actorDesc;
            actorDesc.shapes.push_back(&box);
            // The position is the box's centre: with cells 400 wide and a minimum x of -1000,
            // column 2 lies at 2.5 * 400 - 1000 = 0.
            actorDesc.globalPose.t = NxVec3((static_cast<NxReal>(i) + 0.5f) * CellWidth(*pNet) + pNet->GetMinX(),
                                            (static_cast<NxReal>(j) + 0.5f) * CellDepth(*pNet) + pNet->GetMinY(), 0.0f);
            NxActor* pActor = m_pScene->createActor(actorDesc);
            if (!pActor)
                continue;
            pActor->setGroup(GROUP_CELL_TRIGGER);
            if (pActor->getNbShapes() == 0)
                continue;
            NxShape* pShape = pActor->getShapes()[0];
            pShape->setGroup(GROUP_CELL_TRIGGER);
            auto pCell = std::make_unique<SHeightFieldPartitionInfo>();
            pCell->pTriggerActor = pActor;
            pCell->pTriggerShape = pShape->isBox();
            pCell->nColumn = i;
            pCell->nRow = j;
            // The map points at the record itself, which the unique_ptr keeps in place while
            // m_aCells grows.
            m_cellsByShape[pShape] = pCell.get();
            m_aCells.push_back(std::move(pCell));
        }
}

void CPhysicsHandler::OnCellTriggerStay(NxShape& triggerShape)
{
    // Called during the scene's reports, when no actor may be created, so it just leaves a request
    // for the next StepCells.
    const auto it = m_cellsByShape.find(&triggerShape);
    if (it == m_cellsByShape.end())
        return;
    SHeightFieldPartitionInfo* pCell = it->second;
    // Several bodies can stay in one box in the same step; the search keeps the cell from being
    // requested twice.
    if (!pCell->pHeightFieldActor &&
        std::find(m_aRequestedCells.begin(), m_aRequestedCells.end(), pCell) == m_aRequestedCells.end())
        m_aRequestedCells.push_back(pCell);
    // Also restarts the age of a cell that already has ground, which is what keeps the ground
    // under a body that lingers.
    pCell->nAge = 0;
}

bool CPhysicsHandler::BuildCellHeightfield(SHeightFieldPartitionInfo& cell)
{
    // Expects a cell without ground: the pointers set at the end would overwrite those of an
    // earlier heightfield, which could then no longer be released.
    const C_Halo* pNet = BattleNet();
    if (!pNet || !m_pScene || !m_pSDK)
        return false;
    // Starts from the cell's four corners, the smallest grid SampleCell can fill.
    int nColumns = 2;
    int nRows = 2;
    ChooseHeightfieldResolution(nColumns, nRows, *pNet, GROUND_ERROR_BOUND, GROUND_TEST_POINTS, GROUND_MAX_REFINEMENTS,
                                cell.nColumn, cell.nRow);
    const std::vector<NxHeightFieldSample> aSamples = SampleCell(*pNet, cell, nColumns, nRows);
    NxHeightFieldDesc fieldDesc;
    fieldDesc.nbRows = static_cast<NxU32>(nRows);
    fieldDesc.nbColumns = static_cast<NxU32>(nColumns);
    fieldDesc.format = NX_HF_S16_TM;
    fieldDesc.sampleStride = sizeof(NxHeightFieldSample);
    fieldDesc.samples = aSamples.data();
    // Gives the ground depth below its surface, so a body that has slipped under it still collides
    // instead of falling on.
    fieldDesc.verticalExtent = -10000.0f;
    NxHeightField* pField = m_pSDK->createHeightField(fieldDesc);
    if (!pField)
        return false;

    NxHeightFieldShapeDesc shapeDesc;
    shapeDesc.heightField = pField;
    shapeDesc.heightScale = 1.0f;
    // nRows samples have nRows - 1 gaps between them: a depth of 400 with 5 rows gives a spacing
    // of 100.
    shapeDesc.rowScale = CellDepth(*pNet) / static_cast<NxReal>(nRows - 1);
    shapeDesc.columnScale = CellWidth(*pNet) / static_cast<NxReal>(nColumns - 1);
    shapeDesc.materialIndexHighBits = 0;
    shapeDesc.holeMaterial = GROUND_HOLE_MATERIAL;
    shapeDesc.shapeFlags = GROUND_SHAPE_FLAGS;
    shapeDesc.density = 1.0f;
    NxActorDesc actorDesc;
    actorDesc.shapes.push_back(&shapeDesc);
    // Rows run along world y, heights along z and columns along x.
    const NxReal aAxes[9] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    actorDesc.globalPose.M.setRowMajor(aAxes);
    // A heightfield extends from its first sample, so the actor sits at the cell's lowest corner
    // and not at the centre as the trigger box does.
    actorDesc.globalPose.t = NxVec3(static_cast<NxReal>(cell.nColumn) * CellWidth(*pNet) + pNet->GetMinX(),
                                    static_cast<NxReal>(cell.nRow) * CellDepth(*pNet) + pNet->GetMinY(), 0.0f);
    NxActor* pActor = m_pScene->createActor(actorDesc);
    if (!pActor)
    {
        // Without an actor no cell would refer to the field, and nothing could release it later.
        m_pSDK->releaseHeightField(*pField);
        return false;
    }
    cell.pHeightFieldActor = pActor;
    // The group that SetGroupPairs asks contact reports for; without it landings on this ground
    // would go unreported.
    pActor->setGroup(GROUP_GROUND);
    if (pActor->getNbShapes() > 0)
        cell.pHeightFieldShape = pActor->getShapes()[0]->isHeightField();
    return true;
}

void CPhysicsHandler::StepCells()
{
    for (SHeightFieldPartitionInfo* pCell : m_aRequestedCells)
    {
        BuildCellHeightfield(*pCell);
        // The cell joins the list even when its ground could not be built. It then has no actor,
        // so the next stay requests it again, and this search prevents a second entry.
        if (std::find(m_aActiveCells.begin(), m_aActiveCells.end(), pCell) == m_aActiveCells.end())
            m_aActiveCells.push_back(pCell);
    }
    m_aRequestedCells.clear();
    // A stay sets the age to 0 and each step adds 1 before the test, so the ground survives
    // MAX_AGE steps and goes in the one after.
    for (SHeightFieldPartitionInfo* pCell : m_aActiveCells)
        if (++pCell->nAge > SHeightFieldPartitionInfo::MAX_AGE)
            ReleaseCellGround(*pCell);
    // Must use the same limit as the loop above, which releases the ground but leaves the list
    // alone while walking it.
    std::erase_if(m_aActiveCells, [](const SHeightFieldPartitionInfo* pCell) {
        return pCell->nAge > SHeightFieldPartitionInfo::MAX_AGE;
    });
}

// The heightfield goes with its actor: nothing else uses it.
void CPhysicsHandler::ReleaseCellGround(SHeightFieldPartitionInfo& cell)
{
    if (cell.pHeightFieldActor)
    {
        // The field is fetched through the shape, which dies with the actor, so it is read first.
        // It is released last because the shape uses it until then.
        NxHeightField* pField = cell.pHeightFieldShape ? &cell.pHeightFieldShape->getHeightField() : nullptr;
        m_pScene->releaseActor(*cell.pHeightFieldActor);
        if (pField && m_pSDK)
            m_pSDK->releaseHeightField(*pField);
    }
    cell.pHeightFieldActor = nullptr;
    cell.pHeightFieldShape = nullptr;
}

void CPhysicsHandler::ReleaseCellGrounds()
{
    // Cells outside this list hold no ground, as StepCells lists each cell it builds for. The
    // records and their trigger boxes stay.
    for (SHeightFieldPartitionInfo* pCell : m_aActiveCells)
        ReleaseCellGround(*pCell);
    m_aActiveCells.clear();
}

void CPhysicsHandler::ForgetCells()
{
    // Drops records and releases nothing in the scene. The lists and the map point into m_aCells,
    // so they are emptied before it.
    m_aRequestedCells.clear();
    m_aActiveCells.clear();
    m_cellsByShape.clear();
    m_aCells.clear();
}
