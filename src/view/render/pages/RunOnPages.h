#pragma once
// The pages of sections that run on, as a book prints the pieces of a collection: each section
// starts where the one before it ends, a page holds the systems that fit it (their measured
// room, with the least gap between them), and a section starts a new page only when the one
// before it asks for that (a page break after it, or a blank page after it). A piece's
// headings and first system never end a page while the piece goes on, the book's last system
// does not stand alone on its page where the page before can give it company, and blank slots
// part the pieces only in room a page would leave empty.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vornel {

// One section as the run lays it out: the room each of its printed systems takes on a page
// (the first with its headings, the last with its end text) and its flags.
struct RunOnSection {
  std::vector<int64_t> rooms;
  int32_t flags = 0;
  // The room of a blank slot after the section: its last system's staves alone, without the
  // headings or the end text that system carries.
  int64_t blankRoom = 0;
  // What each system shares with the one before it where both stand on a page (none given:
  // nothing); a section's first system, under its headings, shares nothing.
  std::vector<int64_t> shared;
};

// Where each section and system stands in the run.
struct RunOnLayout {
  struct Slot {
    int32_t section = -1;  // -1: a blank slot between sections, as tall as the staves before it
    int32_t system = -1;
  };
  std::vector<Slot> slots;
  // The first slot of each page; a page whose range is empty is blank.
  std::vector<size_t> pageStarts;
  // The page and the slot on it where each section's first system stands (the page the run
  // was on for a section without systems).
  std::vector<int32_t> firstPages;
  std::vector<int32_t> firstSlots;

  size_t PageCount() const { return pageStarts.size(); }
  size_t SlotsOnPage(size_t page) const;
};

// Lays the sections out on pages of `height`, `gap` between systems, `most` systems at the most
// to a page. A system that does not fit starts the next page, and so does a piece's first
// system (which carries its headings) when its second does not fit beside it; a system taller
// than a page has a page of its own. A section whose flags ask for a page break after it ends
// its page, and one that asks for a blank page after it is followed by an empty page. When the
// last page would hold one system alone, the page before gives it its last systems where they
// fit beside it, keeping one and leaving no piece's opening at its foot. Then, where two pieces
// meet on a page, up to `blankLimit` blank slots (each the `blankRoom` of the piece before)
// stand between them as long as the page has room for them: a blank never moves a system. The
// last page is one that holds a system or the blank page a section asked for.
RunOnLayout LayOutRunOn(const std::vector<RunOnSection>& sections, int64_t height, int64_t gap, int32_t most,
                        int64_t blankLimit);

}  // namespace vornel
