#pragma once
// The frames a test lays its staves out in, kept by stave as a view's layout keeps them; the
// default frame for a stave it never laid out.

#include <map>

#include "model/instrument/DrawnFrames.h"

namespace vornel::testing {

class KeptFrames : public DrawnFrames {
 public:
  StaveFrame& Of(const CClef& stave) { return frames_[&stave]; }
  const StaveFrame& FrameOf(const CClef& stave) const override {
    static const StaveFrame kNeverLaidOut;
    const auto found = frames_.find(&stave);
    return found != frames_.end() ? found->second : kNeverLaidOut;
  }

 private:
  std::map<const CClef*, StaveFrame> frames_;
};

}  // namespace vornel::testing
