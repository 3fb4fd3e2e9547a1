#pragma once
// CEnemyObject: an attackable map object, found by its name. This holds what the command items
// ask of one so far: its name and its owning player.

#include "platform/mfc/String.h"

class CPlayer;

class CEnemyObject
{
public:
    CEnemyObject() = default;
    explicit CEnemyObject(const CString& sName, CPlayer* pOwner = nullptr) : m_sName(sName), m_pOwner(pOwner) {}
    virtual ~CEnemyObject() = default;

    CEnemyObject(const CEnemyObject&) = delete;
    CEnemyObject& operator=(const CEnemyObject&) = delete;

    const CString& GetName() const { return m_sName; }
    CPlayer* GetOwner() const { return m_pOwner; }

private:
    CString m_sName;
    CPlayer* m_pOwner = nullptr; // not owned
};
