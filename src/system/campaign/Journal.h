#pragma once
// CJournal: the campaign journal a hero carries; made and destroyed with the hero, neither
// stored nor read with it.

class CJournal
{
};
