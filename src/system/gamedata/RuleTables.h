#pragma once
// The rule tables that the game core builds when it starts: one call for the whole set, in the
// order in which each table needs the ones before it. Building again in one process gives the
// same tables (the main menu and the direct battle start both initialise the core).

void BuildRuleTables();
