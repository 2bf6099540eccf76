#pragma once
// Where the last drawing put meta-events, as the view that drew them knows them: a double click
// on an event finds it there. The places are the view's; the model asks through this interface.

#include "model/events/EventLocation.h"

namespace vornel {

class CMetaEvent;

class DrawnEvents {
 public:
  virtual ~DrawnEvents() = default;
  // Where the drawing put `event` in `view` (EventLocation::kNotation or kTablature); its
  // stored rectangle when the view never drew it there.
  virtual EventRect DrawnRect(const CMetaEvent& event, int view) const = 0;
};

}  // namespace vornel
