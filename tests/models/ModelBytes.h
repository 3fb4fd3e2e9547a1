#pragma once
// Hand-made bytes of model records, and a small file fixture that writes bytes to a file of a
// temporary folder and opens it for reading, or reads back what a writer stored.

#include "platform/d3d9/Math.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

class CModelBytes
{
public:
    CModelBytes& Text(const std::string& s)
    {
        m_s += s;
        m_s += '\0';
        return *this;
    }
    CModelBytes& Byte(unsigned char b)
    {
        m_s += static_cast<char>(b);
        return *this;
    }
    template <typename T> CModelBytes& Value(const T& v)
    {
        m_s.append(reinterpret_cast<const char*>(&v), sizeof(T));
        return *this;
    }
    CModelBytes& Int(int n) { return Value(n); }
    CModelBytes& Float(float f) { return Value(f); }
    CModelBytes& Matrix(const D3DXMATRIX& m) { return Value(m); }
    CModelBytes& Identity()
    {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return Matrix(m);
    }
    CModelBytes& Raw(const std::string& s)
    {
        m_s += s;
        return *this;
    }
    // A frame record without keys or meshes.
    CModelBytes& Frame(const std::string& sName, int nStoredPart = 67)
    {
        Text(sName).Text("Unnamed Animation Frame").Int(nStoredPart);
        for (int i = 0; i < 5; ++i)
            Identity();
        return Int(0).Byte(0);
    }
    const std::string& Bytes() const { return m_s; }

private:
    std::string m_s;
};

class CModelFileFixture
{
public:
    std::string Path() const { return m_dir.File("model.bin"); }
    // Opens the bytes for reading; the fixture's file stream holds them.
    CCryptedFile* OpenBytes(const std::string& sBytes)
    {
        m_file.Close();
        std::ofstream(Path(), std::ios::binary) << sBytes;
        m_file.Open(Path().c_str(), 1);
        return &m_file;
    }
    CCryptedFile* OpenForWriting()
    {
        m_file.Close();
        m_file.Open(Path().c_str(), 0);
        return &m_file;
    }
    // Closes the writing stream and returns the stored bytes.
    std::string WrittenBytes()
    {
        m_file.Close();
        std::ifstream in(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    CCryptedFile& File() { return m_file; }
    const CTempDir& Dir() const { return m_dir; }

private:
    CTempDir m_dir;
    CCryptedFile m_file;
};
