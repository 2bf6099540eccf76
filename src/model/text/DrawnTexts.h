#pragma once
// Where a view last drew texts on screen, as that view knows them: a click, a drag and the
// tracker find a text there, and editing that turns a drawn place into a stored position reads
// it. The places are the view's; the model and the dialogs ask through this interface.

#include <cstdint>

#include "platform/draw/DrawTypes.h"

namespace vornel {

class CTrackText;

class DrawnTexts {
 public:
  virtual ~DrawnTexts() = default;
  // Where the view drew `text` on its device; for one it never drew, where the text says it
  // stands before any drawing (CTrackText::UndrawnRect).
  virtual Rect DrawnRect(const CTrackText& text) const = 0;
  // The zoom the view drew `text` at; 100 for a text it never drew.
  virtual int32_t LastZoom(const CTrackText& text) const = 0;
};

}  // namespace vornel
