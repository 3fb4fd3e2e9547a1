#pragma once
// CCommonObjStoreItem: the base of every object the shared-object store may delete; it stands
// first among a class's bases, so that the store destroys the whole object through it.

class CCommonObjStoreItem
{
public:
    virtual ~CCommonObjStoreItem() = default;
};
