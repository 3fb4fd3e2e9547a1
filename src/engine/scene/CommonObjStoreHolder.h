#pragma once
// CCommonObjStoreHolder: a shared-object store entry for an object whose class cannot derive
// from the store's item base (the game's own nets and obstacle set stand below the scene) or
// whose lifetime the running level decides: the holder shares the object with the scene that
// built it, so emptying the store lets go of the store's share only, and the object goes when
// its last user lets go of it too.

#include "engine/scene/CommonObjStoreItem.h"

#include <memory>
#include <utility>

template <class T>
class CCommonObjStoreHolder : public CCommonObjStoreItem
{
public:
    explicit CCommonObjStoreHolder(std::shared_ptr<T> pObject) : m_pObject(std::move(pObject)) {}

    T* Get() const { return m_pObject.get(); }
    const std::shared_ptr<T>& GetShared() const { return m_pObject; }

private:
    std::shared_ptr<T> m_pObject;
};
