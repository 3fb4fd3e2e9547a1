/*
 * Builds both mesh records as byte strings, appending raw values and newline-ended text lines in a
 * fixed order. The order and width of the appended fields are the format, so a changed type or a
 * moved call shifts everything after it. The form structs supply counts and flags that decide
 * which optional blocks are written.
 */
#include "tests/support/MeshImportWriter.h"

#include <cstring>

namespace
{
// Appends the value's bytes in the machine's own byte order and without padding between fields; T
// must be trivially copyable.
template <typename T> void Put(std::string& s, T value)
{
    char ab[sizeof(T)];
    std::memcpy(ab, &value, sizeof(T));
    s.append(ab, sizeof(T));
}

void PutLine(std::string& s, const std::string& sLine)
{
    s += sLine;
    s += '\n';
}

// A material in a form the import does not know: its defaults.
void PutMaterial(std::string& s)
{
    PutLine(s, "Plain Material");
}

// Only the first four bytes of a vertex are set, to its index as a float; the rest of the stride
// stays zero.
void PutVertices(std::string& s, int nVertices, int nStride)
{
    for (int i = 0; i < nVertices; ++i)
    {
        std::string v(static_cast<size_t>(nStride), '\0');
        const float x = static_cast<float>(i);
        std::memcpy(v.data(), &x, sizeof(x));
        s += v;
    }
}

void PutIdentity(std::string& s)
{
    // In a 4 × 4 matrix the diagonal falls on elements 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        Put<float>(s, i % 5 == 0 ? 1.0f : 0.0f);
}
} // namespace

int ModelImportStride(const SModelImportForm& form)
{
    // Coloured wins when both flags are set, though the skinned blocks are still written then.
    return form.bColoured ? 36 : form.bSkinned ? 48 : 32;
}

int FrameMeshStride(int nVertexKind)
{
    // Kinds 0 and 1 share 32 bytes; above that each kind adds four, so kind 2 gives 40 and kind 3
    // gives 44.
    return nVertexKind <= 1 ? 32 : 32 + 4 * nVertexKind;
}

std::string WriteModelImport(const SModelImportForm& form)
{
    std::string s;
    PutLine(s, "Tolmen Model CF");
    for (bool b : {false, form.bCastIndex, false, form.bSkinned, form.bColoured})
        Put<unsigned char>(s, b ? 1 : 0);
    Put<unsigned short>(s, static_cast<unsigned short>(form.nMaterials));
    Put<unsigned char>(s, static_cast<unsigned char>(form.aLevelLines.size()));
    for (int i = 0; i < form.nMaterials; ++i)
        PutMaterial(s);
    for (const std::string& sLine : form.aLevelLines)
    {
        // The line is written before it is tested, so the entry that ends the levels is in the
        // output too, without mesh data after it.
        PutLine(s, sLine);
        if (sLine.find("LOD") == std::string::npos)
            break;
        Put<int>(s, static_cast<int>(form.aIndices.size() / 3));
        // A declared count of 1000 with nVertices 3 still writes three vertices, which lets a test
        // present a count that the data does not match.
        Put<int>(s, form.nDeclaredVertices >= 0 ? form.nDeclaredVertices : form.nVertices);
        Put<int>(s, static_cast<int>(form.aIndices.size()));
        Put<int>(s, 0);
        PutVertices(s, form.nVertices, ModelImportStride(form));
        for (DWORD n : form.aIndices)
            Put<DWORD>(s, n);
        for (const auto& r : form.aRanges)
            for (DWORD n : r)
                Put<DWORD>(s, n);
    }
    if (form.bSkinned)
        Put<int>(s, form.nRenderKind);
    for (int i = 0; form.bSkinned && i < form.nMaterials; ++i)
    {
        PutIdentity(s);
        for (int k = 0; k < 8; ++k)
            Put<float>(s, 0.5f);
    }
    if (form.bSkinned)
        Put<float>(s, 0.0f);
    for (float f : form.aCentre)
        Put<float>(s, f);
    Put<float>(s, form.fRadius);
    for (float f : form.aSize)
        Put<float>(s, f);
    // Three vectors the import drops.
    for (int i = 0; i < 9; ++i)
        Put<float>(s, 1.0f);
    for (bool b : {true, true, form.bTwoSided, false, form.bStencilShadow, false})
        Put<unsigned char>(s, b ? 1 : 0);
    Put<int>(s, 0);
    Put<int>(s, 0);
    PutLine(s, form.sMark);
    PutLine(s, form.sName);
    return s;
}

std::string WriteFrameMesh(const SFrameMeshForm& form)
{
    std::string s;
    Put<int>(s, static_cast<int>(form.aVariants.size()));
    Put<int>(s, form.nPalette);
    Put<int>(s, form.nVertexKind);
    Put<int>(s, static_cast<int>(form.aBones.size()));
    Put<int>(s, form.nVertices);
    PutVertices(s, form.nVertices, FrameMeshStride(form.nVertexKind));
    Put<int>(s, static_cast<int>(form.aIndices.size() / 3));
    for (DWORD n : form.aIndices)
        Put<DWORD>(s, n);
    for (const std::string& sBone : form.aBones)
        PutLine(s, sBone);
    // Runs on across the subsets: with a palette of 2, the second subset starts at slot 2. Slots
    // beyond aBoneSlots get bone 0.
    size_t nSlot = 0;
    for (size_t i = 0; i < form.aVariants.size(); ++i)
    {
        PutMaterial(s);
        Put<unsigned char>(s, static_cast<unsigned char>(form.aVariants[i]));
        for (int v = 0; v < form.aVariants[i]; ++v)
            PutMaterial(s);
        // aRanges needs an entry for each entry of aVariants, as the index is not checked.
        for (int n : form.aRanges[i])
            Put<int>(s, n);
        for (int k = 0; form.nVertexKind >= 2 && k < form.nPalette; ++k)
        {
            Put<int>(s, nSlot < form.aBoneSlots.size() ? form.aBoneSlots[nSlot] : 0);
            ++nSlot;
            PutIdentity(s);
        }
    }
    return s;
}
