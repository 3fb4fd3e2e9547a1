#pragma once
// Which forms count as attackers of a target, for the core's count of one target's attackers and
// the forms' count of all their candidates' attackers in one walk: both must take the same forms.

#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"

// The form is on automatic attack of a form or an object.
inline bool IsOnAutoAttack(const CForm& form)
{
    return !form.m_CmdStack.empty() && (form.m_CmdStack.front().cmdType == CT_FORMAUTOATTACKFORM ||
                                        form.m_CmdStack.front().cmdType == CT_FORMAUTOATTACKOBJECT);
}

// The form has an enemy and counts as its attacker: it is neither dead nor routed, nor a form
// that seeks from its hold.
inline bool CountsAsAttacker(const CForm& form)
{
    return !form.m_bSeekFromHold && form.GetEnemy() && !form.IsDead() && form.GetState() != CForm::STATE_ROUTED;
}
