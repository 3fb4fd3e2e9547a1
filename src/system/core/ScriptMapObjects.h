#pragma once
// What the mission scripts reach of the battle scene's placed map objects: the objects whose
// model names hold a text, their placements (casts), which the physics objects name as their
// owners, and the switch of an object back to the model it was loaded with. Objects and casts
// are the scene's own handles. The scene registers itself; the simulation cannot include it.

#include <vector>

class IScriptMapObjects
{
public:
    virtual ~IScriptMapObjects() = default;

    // The placed objects whose model names contain the text, in the scene's order; empty when
    // none does.
    virtual std::vector<void*> FindObjectsByNamePart(const char* pszPart) const = 0;
    virtual int GetObjectCastCount(const void* pObject) const = 0;
    // Null for a cast the object does not have.
    virtual void* GetObjectCast(const void* pObject, int nCast) const = 0;
    // The object shows the model it was loaded with again.
    virtual void ShowLoadedMesh(void* pObject) = 0;
};

// The battle scene's placed objects; null without a scene, not owned.
inline IScriptMapObjects* gpScriptMapObjects = nullptr;
