#pragma once
// The test CForm::CollectFormsInRange makes of each of a player's forms, for the callers that
// walk the forms themselves rather than collect them. Private to this folder.

#include <optional>

class CForm;

// Whether CollectFormsInRange of the shooter takes the form, given the shooter's shooting
// distance it works with.
bool IsFormInRangeOf(CForm& shooter, CForm* pForm, float fRange, float fShooting);
// The distance within which IsFormInRangeOf takes the form, as the shooter sees it: the last
// step of the test, for a caller that has the distance and may leave the sight for later.
int GetSightReachOf(CForm& shooter, CForm* pForm, float fRange, float fShooting);
// CForm::GetMissileRange, with the shooting distance it was worked out from when it read one.
float GetMissileRangeOf(CForm& shooter, std::optional<int>& nShooting);
