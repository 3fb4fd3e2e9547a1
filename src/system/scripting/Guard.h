#pragma once
// CGuard: a sentinel with a post, the place its form or army stood at when it was made, to which
// it returns after a chase.

#include "system/scripting/Sentinel.h"

class CGuard : public CSentinel
{
public:
    CGuard() = default;
    explicit CGuard(CForm* pForm);
    explicit CGuard(CArmy* pArmy);

    const VECTOR& GetPost() const { return m_vPost; }
    // From the form, or from the centre of the army's living forms, to the post; -1 when there
    // is neither or the army has no living form.
    float GetDistanceToPostSq() const;
    // Sends the guard back when it stands farther than the radius from its post and is not
    // under missile attack; true when it was sent.
    bool ReturnToPost(float fRadius);

    // The sentinel's fields, then the post as a 12-byte block.
    void Serialize(CSLBuffer& buffer) override;

private:
    VECTOR m_vPost;
};
