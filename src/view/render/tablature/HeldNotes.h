#pragma once
// How a tablature writes the notes a line merged from two voices holds on. A merge cuts one
// voice's long note at every stroke of the other and holds it on in each piece (tied), so that
// it sounds once; the tablature writes it once too: where it is struck, not again in the pieces
// of its bar, and at the opening of a later bar in parentheses, as a reminder that it still
// sounds. A tie of a line of one voice (a chord tied to the next) stays written as a tie.

#include <unordered_map>

namespace vornel {

class nChordArray;
class nNotes;

enum class HeldNote {
  kWritten,     // struck, or a tie of one voice: written as it stands
  kNotWritten,  // held on from the chord before it in its bar
  kReminder,    // held on over the bar line: written in parentheses
};

class HeldNotes {
 public:
  explicit HeldNotes(const nChordArray& voice);
  HeldNote Of(const nNotes& note) const;

 private:
  std::unordered_map<const nNotes*, HeldNote> marks_;
};

}  // namespace vornel
