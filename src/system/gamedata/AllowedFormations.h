#pragma once
// The formation types each unit type may stand in: the first formation list of every unit-type
// template, filled at core start as the first of the rule tables.

// Fills every template's list with its allowed types in order, emptying it first, so a second
// core start in one process gives the same lists.
void BuildAllowedFormations();
