#pragma once
// What a part's staff details say about a fretted instrument: its number of staff lines, its
// capo and the pitch of each tuned line. Browsed over one part; each staff of the part keeps
// its own (a staff of notation beside a tablature has lines but no tuning), the last details
// of a staff winning. The part's tuning is that of its first tuned staff.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "musicxml/factory/musicxml.h"
#include "musicxml/visitors/visitor.h"

namespace vornel {

class staffdetails : public MusicXML2::visitor<MusicXML2::Smusicxml<MusicXML2::ElementType("part")>>,
                     public MusicXML2::visitor<MusicXML2::Smusicxml<MusicXML2::ElementType("staff-details")>>,
                     public MusicXML2::visitor<MusicXML2::Smusicxml<MusicXML2::ElementType("staff-lines")>>,
                     public MusicXML2::visitor<MusicXML2::Smusicxml<MusicXML2::ElementType("staff-tuning")>>,
                     public MusicXML2::visitor<MusicXML2::Smusicxml<MusicXML2::ElementType("capo")>> {
 public:
  using Spart = MusicXML2::Smusicxml<MusicXML2::ElementType("part")>;
  using Sstaff_details = MusicXML2::Smusicxml<MusicXML2::ElementType("staff-details")>;
  using Sstaff_lines = MusicXML2::Smusicxml<MusicXML2::ElementType("staff-lines")>;
  using Sstaff_tuning = MusicXML2::Smusicxml<MusicXML2::ElementType("staff-tuning")>;
  using Scapo = MusicXML2::Smusicxml<MusicXML2::ElementType("capo")>;

  // Of the tuned staff, else of the first staff with details: -1 while it has no "staff-lines".
  int32_t staffLines() const { return Chosen().lines; }
  int32_t capo() const { return Chosen().capo; }
  // Line number (1 the lowest) to MIDI pitch.
  const std::map<int32_t, int32_t>& tuning() const { return Chosen().tuning; }
  // The staff whose tuning is the part's (0 when no staff is tuned), and the staves tuned
  // otherwise than it.
  int32_t tunedStaff() const;
  std::vector<int32_t> otherTunings() const;

  void visitStart(Spart& elt) override;
  void visitStart(Sstaff_details& elt) override;
  void visitStart(Sstaff_lines& elt) override;
  void visitStart(Sstaff_tuning& elt) override;
  void visitStart(Scapo& elt) override;

 private:
  struct Staff {
    int32_t lines = -1;
    int32_t capo = 0;
    std::map<int32_t, int32_t> tuning;
  };
  const Staff& Chosen() const;

  std::map<int32_t, Staff> staves_;  // by staff number, from 1
  int32_t staff_ = 1;                // the staff of the details being read
};

// The MIDI pitch of a tuning step ("A" to "G", first letter), octave and alteration in
// semitones; nothing for a step outside A to G.
std::optional<int32_t> TuningPitch(std::string_view step, int32_t octave, int32_t alter);

}  // namespace vornel
