// The frame trees of the editor's character-project import: each tree is flagged by a non-zero
// byte, starts with a line that is passed over and a frame in the frame import form, and lists
// its children the same way, each flagged by a non-zero byte, until a zero byte.

#include "engine/models/HierarchyMesh.h"
#include "engine/models/ModelRecordIO.h"
#include "engine/scene/BoundedText.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"

namespace
{
using namespace ModelRecordIO;

constexpr int IMPORT_LINE_BOUND = 512;
// Deeper trees than any skeleton are taken as broken data rather than recursed into.
constexpr int MAX_TREE_DEPTH = 256;

std::unique_ptr<CHierarchyFrame> ReadTree(CCryptedFile& file, const CString& sPath, CHierarchyMesh* pOwner, int nDepth)
{
    Require(nDepth < MAX_TREE_DEPTH, "its frame tree is too deep");
    ReadBoundedText(file, IMPORT_LINE_BOUND);
    auto pFrame = std::make_unique<CHierarchyFrame>(pOwner);
    Require(pFrame->OpenTLCP(&file, sPath), "one of its frames is broken");
    while (ReadByte(file) != 0)
        pFrame->AddChild(ReadTree(file, sPath, pOwner, nDepth + 1));
    return pFrame;
}
} // namespace

bool CHierarchyMesh::OpenTLCP(CCryptedFile* pFile, const CString& sPath)
{
    try
    {
        while (ReadByte(*pFile) != 0)
        {
            m_sPath = sPath;
            ClearModel();
            m_pRoot = ReadTree(*pFile, sPath, this, 0);
            ListMeshes();
            AfterTreeInstalled();
        }
        return true;
    }
    catch (const CBadModelRecord& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMesh: the imported frame tree of \"%s\" is refused: %s",
                sPath.GetString(), e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyMesh: the imported frame tree of \"%s\" ends before its data",
                sPath.GetString());
    }
    ClearModel();
    return false;
}
