#pragma once
// The trigger sphere that follows one form: while something flies through it, the form's
// soldiers have their bodies in the scene.

#include <cstdint>

class CForm;
class NxActor;
class NxSphereShape;

struct SFormTriggerInfo
{
    NxActor* pActor = nullptr;       // the static trigger actor, group 2
    NxSphereShape* pShape = nullptr; // its sphere, group 2
    CForm* pForm = nullptr;          // not owned
    bool bBodiesOn = false;
    std::int32_t nAge = 0; // steps since something last stayed in the sphere
};
