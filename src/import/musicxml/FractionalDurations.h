#pragma once
// MusicXML durations and divisions are numbers, not only whole numbers: a duration of 0.5 is
// half a division. The converters count in whole divisions, so a part that writes fractions
// has its divisions and durations multiplied by the power of ten that makes them whole (up to
// four decimal places; finer fractions are rounded, with a warning).

#include "musicxml/tree/xmlelement.h"

namespace vornel {

void MakeDurationsWhole(const MusicXML2::Sxmlelement& root);

}  // namespace vornel
