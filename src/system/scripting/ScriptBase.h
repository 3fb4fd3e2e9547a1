#pragma once
// IScriptBase: one script of a battle: a mission's loader, win condition, objective or scripted
// group. Its module runs its step about once a second and deletes it as soon as the step answers
// false. A script stores its own state through Serialize; saves name it by its type number.

#include "system/foundation/stream/SaveLoadBuffer.h"

class IScriptBase : public ISerializable
{
public:
    ~IScriptBase() override = default;

    void Serialize(CSLBuffer& buffer) override = 0;
    // One step of the script; false ends it.
    virtual bool Run() = 0;
    // Its SOTID.
    virtual int GetTypeId() const = 0;
};
