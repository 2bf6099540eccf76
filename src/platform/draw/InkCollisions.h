#pragma once
// Finds ink drawn over other ink: every pair of items of different kinds whose boxes overlap
// by more than a tolerance, and ink that runs off the paper. Items meant to touch are left
// out: whatever stands on the staff lines of its own system (a letter on its course line, a
// note head on a ledger line, a bar line across the lines), a flag or a head on its stem (a single note's flag glyph carries its head), a
// beam on its stems, a slur that ends at its letters. The lines and signs a system stands on
// do collide with anything of another system, and with what belongs off the lines (rhythm
// flags, bar numbers, headings, lyrics, texts); a tablature letter collides with a bar line or
// a system's line through it. A mark of a chord (an ornament, a fingering) stands no further
// from the nearest letter of its chord (the items of its anchor) than twice that letter's
// height: a line's room.
//
// Three kinds of ink meant to touch still collide where a reader would misread them: a staff
// line through a tablature letter, a slur or hold line through a letter that is not one of its
// ends or into the middle of one that is (a stroke through a fret number), each unless a white
// box drawn after the line hides it there; and two marks (ornaments, fingerings) that touch, so
// that they read as one sign; and a fingering mark (a dot) that touches a course line of its
// tablature, where it is lost in the line. A stem that meets no note head of its stave is listed alone: it
// stands apart from its notes. Heads on lines (the drums of a kit, a dead stroke's crosses)
// are note heads, which stand on lines as they are meant to.
//
// Ink of one stave of a system over ink of another stave of it collides whatever its kinds
// (a bourdon letter under a tablature on the lines of the staff below, a stem on a letter), but
// for the lines of the two: a bar line goes on from one stave to the next.
//
// What a reader loses or misreads beside the lines is listed too: a sign or text (a caption, a
// bend's height, a slur) that a white box drawn after it hides in part; a slur, a bend's
// arrow or another sign of the music that runs along a bar line or a system's line, or whose
// end stands on one (it reads as coming from the bar line, or from the system before); and
// repeat dots that stand outside the lines of their staff.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/Ink.h"

namespace vornel {

class InkCollisions : public InkObserver {
 public:
  struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    InkShape shape = InkShape::kGlyph;
    InkSource source = InkSource::kOther;
    int32_t group = 0;
    uint32_t call = 0;
    uint32_t anchor = 0;
    uint32_t stave = 0;
    uint32_t order = 0;  // when it was drawn, among the items and the white boxes
    std::string text;
  };
  // How two items collide, beyond ink over ink.
  enum class Crossing : uint8_t {
    kNone,
    kThroughLetter,  // a staff line, a slur or a hold line through a letter
    kTouching,       // two marks that touch
    kAcrossStaves,   // ink of one stave over ink of another stave of its system
    kOnLine,         // a fingering mark that touches a course line of its tablature
    kUnderWhiteBox,  // a sign or text a white box drawn after it hides in part
    kAlongLine,      // a slur or sign that runs along a bar line or a system's line
    kEndsOnLine,     // a slur or line whose end stands on a bar line or a system's line
  };
  struct Collision {
    Box first;
    Box second;  // for ink off the paper: the paper; for a mark far from its chord: the letter
    bool offPaper = false;
    bool farFromChord = false;
    double distance = 0;  // pixels, for a mark far from its chord
    bool detached = false;  // a stem that meets no note head: `first` alone
    bool outsideStaff = false;  // repeat dots outside the lines of their staff: `second` those lines
    Crossing crossing = Crossing::kNone;
  };

  void OnInk(const InkItem& item) override;
  void OnErase(const InkItem& item) override;
  void Clear() {
    boxes_.clear();
    erased_.clear();
    order_ = 0;
  }
  const std::vector<Box>& Boxes() const { return boxes_; }

  // The collisions among what was drawn since the last Clear: two boxes overlap when their
  // common part is wider and taller than `tolerance` (or than half the thinner of the two,
  // so that a thin line crossing a box counts). With a non-empty `paper`, ink that reaches
  // more than `tolerance` past it is listed too, and so is a mark further than `tolerance`
  // past what its rule allows. One line per pair of drawing calls.
  std::vector<Collision> Find(double tolerance, double paperWidth = 0, double paperHeight = 0) const;

  // "kind "text" [l,t,r,b] / kind "text" [l,t,r,b]", followed by "(through the letter)",
  // "(touching)", "(between staves)", "(on a line)", "(under a white box)", "(along the line)" or
  // "(ends on the line)" for those kinds; a mark far from its chord gives its distance in
  // millimetres at `dpi`.
  static std::string Describe(const Collision& collision, double dpi = 96);

 private:
  std::vector<Box> boxes_;
  std::vector<Box> erased_;  // the white boxes, in the order they were drawn
  uint32_t order_ = 0;
};

// Whether two kinds of ink are meant to touch wherever they meet (the pair is unordered).
bool InkMeantToTouch(InkSource a, InkSource b);

}  // namespace vornel
