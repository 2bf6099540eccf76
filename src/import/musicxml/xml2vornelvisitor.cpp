#include "import/musicxml/xml2vornelvisitor.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "import/musicxml/ImportWarnings.h"
#include "import/musicxml/staffdetails.h"
#include "import/musicxml/xmlpart2vornel.h"
#include "musicxml/factory/factory.h"
#include "musicxml/visitors/browser.h"
#include "musicxml/visitors/conversions.h"
#include "musicxml/visitors/notevisitor.h"
#include "musicxml/tree/TextNumbers.h"
#include "musicxml/visitors/partsummary.h"

namespace vornel {

using namespace MusicXML2;

xml2vornelvisitor::xml2vornelvisitor(bool generateComments, bool generateStems, bool generateBars)
    : generateComments_(generateComments), generateStems_(generateStems), generateBars_(generateBars) {}

namespace {

int32_t InferredDivisions(const Sxmlelement& part);

// A length in quarter notes, as a fraction.
struct Quarters {
  int64_t numerator = 0;
  int64_t denominator = 1;
  bool operator<(const Quarters& b) const {
    return static_cast<__int128>(numerator) * b.denominator < static_cast<__int128>(b.numerator) * denominator;
  }
};

// Where a measure's voices reach: the furthest point, where its last element leaves the
// cursor, and the last note's element (its voice and staff), in divisions.
struct MeasureReach {
  int64_t furthest = 0;
  int64_t last = 0;
  int32_t divisions = 1;
  xmlelement* lastNote = nullptr;
  bool timed = true;  // false where its divisions change after it has counted time
};

MeasureReach ReachOf(xmlelement& measure, int32_t& divisions) {
  // The cursor is bounded, so that hostile durations cannot carry it beyond what the sums and
  // products below can hold.
  constexpr int64_t kMostStep = int64_t{1} << 40;
  MeasureReach reach;
  int64_t at = 0;
  for (const Sxmlelement& e : measure.elements()) {
    if (!e) continue;
    const int32_t type = e->getType();
    if (type == ElementType("attributes")) {
      const int32_t given = e->getChildIntValue(ElementType("divisions"), 0);
      if (given > 0 && given != divisions && reach.furthest > 0) reach.timed = false;
      if (given > 0) divisions = given;
      continue;
    }
    const bool note = type == ElementType("note");
    if (!note && type != ElementType("backup") && type != ElementType("forward")) continue;
    const int64_t duration = std::clamp<int64_t>(e->getChildLongValue(ElementType("duration"), 0), 0, kMostStep);
    if (type == ElementType("backup")) {
      at = std::max<int64_t>(at - duration, 0);
    } else if (!note || (e->find(ElementType("chord")) == e->end() && e->find(ElementType("grace")) == e->end())) {
      at = std::min(at + duration, kMostStep);
    }
    if (note) reach.lastNote = e.get();
    reach.furthest = std::max(reach.furthest, at);
  }
  reach.last = at;
  reach.divisions = divisions;
  return reach;
}

// The parts of a score take each measure for one span of time: a part's measure shorter than
// another's (an overfull bar the other parts do not share, a bar one part leaves short) is
// held to the longest with a rest at its end, in the voice that ends it, so that every part's
// next measure starts together. Only where the voice that ends the measure reaches its end and
// the rest is a whole number of the part's divisions.
void HoldMeasuresToTheLongestPart(const Sxmlelement& root) {
  constexpr int64_t kMostRest = int64_t{1} << 40;
  std::vector<std::vector<std::pair<xmlelement*, MeasureReach>>> parts;
  for (const Sxmlelement& part : root->elements()) {
    if (!part || part->getType() != ElementType("part")) continue;
    std::vector<std::pair<xmlelement*, MeasureReach>>& measures = parts.emplace_back();
    int32_t divisions = InferredDivisions(part);
    for (const Sxmlelement& measure : part->elements()) {
      if (measure && measure->getType() == ElementType("measure")) {
        measures.emplace_back(measure.get(), ReachOf(*measure, divisions));
      }
    }
  }
  if (parts.size() < 2) return;
  size_t count = 0;
  for (const auto& measures : parts) count = std::max(count, measures.size());
  for (size_t m = 0; m < count; ++m) {
    Quarters longest;
    bool timed = true;
    for (const auto& measures : parts) {
      if (m >= measures.size()) continue;
      const MeasureReach& r = measures[m].second;
      longest = std::max(longest, Quarters{r.furthest, r.divisions});
      timed = timed && r.timed;
    }
    if (!timed) continue;
    for (auto& measures : parts) {
      if (m >= measures.size()) continue;
      xmlelement* measure = measures[m].first;
      const MeasureReach& r = measures[m].second;
      if (r.lastNote == nullptr || r.last != r.furthest || !(Quarters{r.furthest, r.divisions} < longest)) continue;
      const __int128 missing = static_cast<__int128>(longest.numerator) * r.divisions - static_cast<__int128>(r.furthest) * longest.denominator;
      if (missing % longest.denominator != 0 || missing / longest.denominator > kMostRest) continue;
      const int64_t rest = static_cast<int64_t>(missing / longest.denominator);
      Sxmlelement forward = factory::instance().create("forward");
      Sxmlelement duration = factory::instance().create("duration");
      duration->setValue(std::to_string(rest));
      forward->push(duration);
      const auto copy = [&](int32_t type, const char* name) {
        const xmlelement::iterator given = r.lastNote->find(type);
        if (given == r.lastNote->end()) return;
        Sxmlelement element = factory::instance().create(name);
        element->setValue((*given)->getValue());
        forward->push(element);
      };
      copy(ElementType("voice"), "voice");
      copy(ElementType("staff"), "staff");
      measure->push(forward);
    }
  }
}

}  // namespace

Svornelelement xml2vornelvisitor::convert(const Sxmlelement& root) {
  if (!root || root->getType() != ElementType("score-partwise")) return nullptr;
  HoldMeasuresToTheLongestPart(root);
  // The score's own element and its direct children are all the converter acts on, so the
  // parts it converts are the ones the part list counts.
  root->acceptIn(*this);
  for (const Sxmlelement& child : root->elements()) {
    if (!child) continue;
    if (child->getType() == ElementType("part-list")) {
      for (auto it = child->begin(); it != child->end(); ++it) {
        if (it->getType() == ElementType("score-part")) it->acceptIn(*this);
      }
    } else if (child->getType() == ElementType("part")) {
      child->acceptIn(*this);
    }
  }
  return stack_.empty() ? nullptr : stack_.front();
}

void xml2vornelvisitor::add(const Svornelelement& element) {
  if (!stack_.empty()) stack_.back()->add(element);
}

void xml2vornelvisitor::visitStart(Sscore_partwise&) {
  Svornelelement score = vornelchord::create();
  score->setName("Score");
  stack_.push_back(score);
}

namespace {

// The voice numbers whose notes on one staff sound while their notes on another do: staves
// that each number their own voice 1 (after a backup). Such a voice is converted once per
// staff. A voice that moves from staff to staff keeps one line of time and stays one voice.
std::set<int> VoicesSharedByStaves(const Sxmlelement& part) {
  struct Reach {
    int staff = 0;
    int64_t end = 0;  // in divisions of the measure, however they change
  };
  std::set<int> shared;
  constexpr size_t kMeasuresLooked = 4096;  // enough to tell; a longer part is judged by these
  size_t measures = 0;
  for (const Sxmlelement& measure : part->elements()) {
    if (!measure || measure->getType() != ElementType("measure")) continue;
    if (++measures > kMeasuresLooked) break;
    std::map<int, std::vector<Reach>> reached;  // voice -> what each staff of it reached
    int64_t at = 0;
    for (const Sxmlelement& e : measure->elements()) {
      if (!e) continue;
      const int type = e->getType();
      const int64_t duration = std::clamp<int64_t>(e->getChildIntValue(ElementType("duration"), 0), 0, 1 << 24);
      if (type == ElementType("backup")) {
        at -= duration;
      } else if (type == ElementType("forward")) {
        at += duration;
      } else if (type == ElementType("note")) {
        if (e->find(ElementType("chord")) != e->end() || e->find(ElementType("grace")) != e->end()) continue;
        const int voice = e->getChildIntValue(ElementType("voice"), notevisitor::kUnnamedVoice);
        const int staff = e->getChildIntValue(ElementType("staff"), 0);
        std::vector<Reach>& reaches = reached[voice];
        for (const Reach& r : reaches) {
          if (r.staff != staff && r.end > at) shared.insert(voice);
        }
        auto own = std::find_if(reaches.begin(), reaches.end(), [&](const Reach& r) { return r.staff == staff; });
        if (own == reaches.end()) own = reaches.insert(reaches.end(), Reach{staff, 0});
        own->end = std::max(own->end, at + duration);
        at += duration;
      }
    }
  }
  return shared;
}

// The text of the first element of `type` below `e`; empty when there is none.
std::string ChildText(const Sxmlelement& e, int32_t type) {
  const xmlelement::iterator found = e->find(type);
  return found == e->end() ? std::string() : (*found)->getValue();
}

// A sounding note of a staff: where it starts in its measure (in the measure's divisions), its
// written pitch and its duration; the element it is read from.
struct StaffNote {
  int64_t onset = 0;
  std::string pitch;
  int64_t duration = 0;
  Sxmlelement note;
  bool operator==(const StaffNote& b) const { return onset == b.onset && pitch == b.pitch && duration == b.duration; }
  bool operator<(const StaffNote& b) const {
    return std::tie(onset, pitch, duration) < std::tie(b.onset, b.pitch, b.duration);
  }
};

// The sounding notes of each staff of a part, measure by measure, in order.
using StaffNotes = std::map<int32_t, std::vector<std::vector<StaffNote>>>;

StaffNotes NotesOfStaves(const Sxmlelement& part) {
  StaffNotes staves;
  size_t index = 0;
  for (const Sxmlelement& measure : part->elements()) {
    if (!measure || measure->getType() != ElementType("measure")) continue;
    int64_t at = 0;
    int64_t last = 0;  // the onset of the note before: a chord note's
    for (const Sxmlelement& e : measure->elements()) {
      if (!e) continue;
      const int type = e->getType();
      const int64_t duration = std::clamp<int64_t>(e->getChildIntValue(ElementType("duration"), 0), 0, 1 << 24);
      if (type == ElementType("backup")) at -= duration;
      if (type == ElementType("forward")) at += duration;
      if (type != ElementType("note") || e->find(ElementType("grace")) != e->end()) continue;
      const bool chord = e->find(ElementType("chord")) != e->end();
      const int64_t onset = chord ? last : at;
      if (!chord) at += duration;
      last = onset;
      const xmlelement::iterator pitch = e->find(ElementType("pitch"));
      if (pitch == e->end() || e->find(ElementType("cue")) != e->end()) continue;
      const std::string written = ChildText(*pitch, ElementType("step")) + "/" + ChildText(*pitch, ElementType("alter")) +
                                  "/" + ChildText(*pitch, ElementType("octave"));
      auto& measures = staves[std::max(e->getChildIntValue(ElementType("staff"), 1), 1)];
      measures.resize(index + 1);
      measures[index].push_back({onset, written, duration, e});
    }
    ++index;
  }
  for (auto& [staff, measures] : staves) {
    measures.resize(index);
    for (auto& notes : measures) std::stable_sort(notes.begin(), notes.end());
  }
  return staves;
}

// The tablature a note carries: the "technical" of its notations that names a string.
Sxmlelement TablatureOf(const Sxmlelement& note) {
  for (const Sxmlelement& notations : note->elements()) {
    if (!notations || notations->getType() != ElementType("notations")) continue;
    for (const Sxmlelement& technical : notations->elements()) {
      if (technical && technical->getType() == ElementType("technical") &&
          technical->find(ElementType("string")) != technical->end()) {
        return technical;
      }
    }
  }
  return nullptr;
}

// Whether staff `staff` of the part opens with a tablature clef.
bool TablatureStaff(const Sxmlelement& part, int32_t staff) {
  for (const Sxmlelement& measure : part->elements()) {
    if (!measure || measure->getType() != ElementType("measure")) continue;
    for (const Sxmlelement& e : measure->elements()) {
      if (!e || e->getType() != ElementType("attributes")) continue;
      for (const Sxmlelement& clef : e->elements()) {
        if (!clef || clef->getType() != ElementType("clef")) continue;
        const int32_t number = clef->getAttributeIntValue("number", 1);
        if (number == staff) return ChildText(clef, ElementType("sign")) == "TAB";
      }
    }
  }
  return false;
}

// The staves of a part that show the music of an earlier staff again, note for note, in the
// other kind of staff (a tablature under its notation), each with the staff it repeats. Two
// staves of notation that double each other (an organ's pedal and left hand) stay two. The notes
// of the earlier staff take the strings and frets the later one gives them.
std::map<int32_t, int32_t> StavesShownAgain(const Sxmlelement& part, int32_t staves) {
  std::map<int32_t, int32_t> again;
  if (staves < 2) return again;
  const StaffNotes notes = NotesOfStaves(part);
  for (auto later = notes.begin(); later != notes.end(); ++later) {
    for (auto earlier = notes.begin(); earlier != later; ++earlier) {
      if (again.contains(earlier->first) || earlier->second != later->second ||
          TablatureStaff(part, earlier->first) == TablatureStaff(part, later->first)) {
        continue;
      }
      again.emplace(later->first, earlier->first);
      for (size_t m = 0; m < later->second.size(); ++m) {
        for (size_t n = 0; n < later->second[m].size(); ++n) {
          const Sxmlelement& kept = earlier->second[m][n].note;
          const Sxmlelement technical = TablatureOf(later->second[m][n].note);
          if (!technical || TablatureOf(kept)) continue;
          Sxmlelement notations = factory::instance().create("notations");
          notations->push(technical);
          kept->push(notations);
        }
      }
      break;
    }
  }
  return again;
}

// The staves a part declares: the most any of its "staves" elements says, at least 1.
constexpr int32_t kMaxStaves = 64;  // more than any score holds; a hostile count stays bounded

int32_t DeclaredStaves(const Sxmlelement& part) {
  int32_t staves = 1;
  for (const Sxmlelement& measure : part->elements()) {
    if (!measure || measure->getType() != ElementType("measure")) continue;
    for (const Sxmlelement& e : measure->elements()) {
      if (e && e->getType() == ElementType("attributes")) {
        staves = std::max(staves, std::min(e->getChildIntValue(ElementType("staves"), 1), kMaxStaves));
      }
    }
  }
  return staves;
}

// Puts every "staff" a note, forward, direction or harmony writes outside 1 to `staves` on a
// staff of the part: a voice's element on the staff most of that voice's notes name (another
// one where the voice went back in its measure over notes it wrote on that staff), anything
// else on the nearest staff. Such a number would otherwise make a staff of its own and the notes
// on it a voice of their own, struck beside the voice they belong to. Returns the numbers mended.
size_t MendStaffNumbers(const Sxmlelement& part, int32_t staves) {
  const auto measures = [&](auto&& each) {
    for (const Sxmlelement& measure : part->elements()) {
      if (measure && measure->getType() == ElementType("measure")) each(*measure);
    }
  };
  const auto staffOf = [](xmlelement& e) -> xmlelement* {
    const xmlelement::iterator staff = e.find(ElementType("staff"));
    return staff == e.end() ? nullptr : (*staff).get();
  };
  std::map<int32_t, std::map<int32_t, size_t>> notesOnStaves;  // voice -> staff -> notes
  measures([&](xmlelement& measure) {
    for (const Sxmlelement& e : measure.elements()) {
      const xmlelement* staff = e && e->getType() == ElementType("note") ? staffOf(*e) : nullptr;
      const int32_t number = staff != nullptr ? AtoI(staff->getValue()) : 0;
      if (number >= 1 && number <= staves) ++notesOnStaves[e->getChildIntValue(ElementType("voice"), notevisitor::kUnnamedVoice)][number];
    }
  });
  size_t mended = 0;
  measures([&](xmlelement& measure) {
    // The staves each voice wrote notes on before the measure last went back.
    std::map<int32_t, std::set<int32_t>> before;
    std::map<int32_t, std::set<int32_t>> since;
    for (const Sxmlelement& e : measure.elements()) {
      if (!e) continue;
      if (e->getType() == ElementType("backup")) {
        for (auto& [voice, used] : since) before[voice].insert(used.begin(), used.end());
        since.clear();
        continue;
      }
      xmlelement* staff = staffOf(*e);
      if (staff == nullptr) continue;
      const bool voiced = e->find(ElementType("voice")) != e->end();
      const int32_t voice = e->getChildIntValue(ElementType("voice"), notevisitor::kUnnamedVoice);
      int32_t number = AtoI(staff->getValue());
      if (number < 1 || number > staves) {
        number = std::clamp(number, 1, staves);
        const auto counts = notesOnStaves.find(voice);
        if (voiced && counts != notesOnStaves.end()) {
          number = std::max_element(counts->second.begin(), counts->second.end(), [](const auto& a, const auto& b) {
                     return a.second < b.second;
                   })->first;
          const std::set<int32_t>& used = before[voice];
          for (int32_t other = 1; used.contains(number) && other <= staves; ++other) {
            if (!used.contains(other)) number = other;
          }
        }
        staff->setValue(std::to_string(number));
        ++mended;
      }
      if (voiced && e->getType() == ElementType("note")) since[voice].insert(number);
    }
  });
  return mended;
}

// The divisions a quarter a part that writes none counts its durations in: the ratio its first
// typed note's duration bears to the length its type, dots and time modification give, where
// that is a whole number; 1 (what a file without divisions is taken to mean) otherwise, and for
// a part that writes divisions of its own.
int32_t InferredDivisions(const Sxmlelement& part) {
  constexpr int32_t kMostDivisions = 1 << 20;
  for (const Sxmlelement& measure : part->elements()) {
    if (!measure || measure->getType() != ElementType("measure")) continue;
    for (const Sxmlelement& e : measure->elements()) {
      if (!e) continue;
      if (e->getType() == ElementType("attributes") && e->find(ElementType("divisions")) != e->end()) return 1;
      if (e->getType() != ElementType("note")) continue;
      notevisitor note;
      typed_tree_browser(&note).browse(*e);
      const fraction type = NoteType::toFraction(NoteType::fromString(note.getTypeText()));
      if (note.isGrace() || note.inChord() || !note.isDurationGiven() || note.getDuration() <= 0 ||
          type.getNumerator() <= 0) {
        continue;
      }
      // duration / (4 x type x modification x dots), in 64-bit terms.
      const int32_t dots = std::clamp(note.getDots(), 0, 8);
      const fraction& modification = note.getTimeModification();
      if (modification.getNumerator() <= 0 || modification.getDenominator() <= 0) return 1;
      const int64_t numerator = int64_t{note.getDuration()} * type.getDenominator() * modification.getDenominator() *
                                (int64_t{1} << dots);
      const int64_t denominator =
          int64_t{4} * type.getNumerator() * modification.getNumerator() * ((int64_t{2} << dots) - 1);
      if (numerator % denominator != 0) return 1;
      return static_cast<int32_t>(std::clamp<int64_t>(numerator / denominator, 1, kMostDivisions));
    }
  }
  return 1;
}

}  // namespace

void xml2vornelvisitor::visitStart(Sscore_part& elt) { currentPartId_ = elt->getAttributeValue("id"); }

void xml2vornelvisitor::visitStart(Spart& elt) {
  if (partIndex_ >= kMaxParts) {
    if (partIndex_ == kMaxParts) ImportWarning("warning: only the first 128 parts are converted");
    ++partIndex_;
    return;
  }
  const int32_t staves = DeclaredStaves(elt);
  if (const size_t mended = MendStaffNumbers(elt, staves); mended > 0) {
    ImportWarning("warning: part " + std::to_string(partIndex_ + 1) + ": " + std::to_string(mended) +
                  (mended == 1 ? " staff number" : " staff numbers") + " outside 1-" + std::to_string(staves) +
                  " taken as the staff of their voice");
  }
  partsummary summary;
  typed_tree_browser(&summary).browse(*elt);
  staffdetails details;
  typed_tree_browser(&details).browse(*elt);
  if (!details.tuning().empty()) addTuning(details);

  // Without divisions, the durations count in what the notes' types show.
  const int32_t divisions = InferredDivisions(elt);
  if (divisions != 1) {
    ImportWarning("warning: part " + std::to_string(partIndex_ + 1) + " writes no divisions; its notes' types give " +
                  std::to_string(divisions) + " a quarter");
  }

  std::vector<VoiceOnStaff> converted = voicesToConvert(elt, summary);
  // A staff that shows another's music again (a tablature and its notation) shows the same
  // voices: they are converted once, and the definition draws them on a stave of that kind too.
  const std::map<int32_t, int32_t> again = StavesShownAgain(elt, staves);
  std::erase_if(converted, [&](const auto& entry) {
    return again.contains(entry.second != 0 ? entry.second : summary.getMainStaff(entry.first));
  });
  const int32_t shownStaves = std::max<int32_t>(summary.countStaves() - static_cast<int32_t>(again.size()), 1);
  for (const auto& [staff, shown] : again) {
    Svornelelement stave = vorneltag::create("shownAgain");
    stave->add(vornelparam::create(partIndex_, false));
    stave->add(vornelparam::create(TablatureStaff(elt, staff) ? 1 : 0, false));
    add(stave);
  }
  convertVoices(elt, summary, converted, shownStaves, divisions);
  ++partIndex_;
}

void xml2vornelvisitor::addTuning(const staffdetails& details) {
  Svornelelement tuning = vorneltag::create("tuning");
  tuning->add(vornelparam::create(partIndex_, false));
  // A part holds one tuning: a second staff tuned otherwise is named.
  for (const int32_t staff : details.otherTunings()) {
    ImportWarning("warning: part " + std::to_string(partIndex_ + 1) + ": staff " + std::to_string(staff) +
                  " is tuned otherwise than staff " + std::to_string(details.tunedStaff()) +
                  "; the part keeps the tuning of staff " + std::to_string(details.tunedStaff()));
  }
  Svornelelement lines = vorneltag::create("staff_lines");
  // Without "staff-lines", every tuned line counts.
  const long lineCount = details.staffLines() >= 0 ? details.staffLines() : static_cast<long>(details.tuning().size());
  lines->add(vornelparam::create(lineCount, true));
  Svornelelement capo = vornelelement::create("capo");
  capo->add(vornelparam::create(details.capo(), true));
  Svornelelement pitches = vornelelement::create("strings_tuning");
  for (const auto& [line, pitch] : details.tuning()) pitches->add(vornelparam::create(pitch, false));
  tuning->add(lines);
  tuning->add(capo);
  tuning->add(pitches);
  add(tuning);
}

std::vector<xml2vornelvisitor::VoiceOnStaff> xml2vornelvisitor::voicesToConvert(const Spart& elt,
                                                                                 const partsummary& summary) const {
  const SMARTP<smartlist<int>> voices = summary.getVoices();
  if (voices->size() > kMaxVoices) {
    ImportWarning("warning: part " + std::to_string(partIndex_ + 1) + " has " + std::to_string(voices->size()) +
                  " voices; only the first 32 are converted");
  }
  // The voices to convert: each voice number, or each staff of one that staves share.
  const std::set<int> shared = summary.oneStaff() ? std::set<int>() : VoicesSharedByStaves(elt);
  std::vector<VoiceOnStaff> converted;
  // A part without a note still has its measures: its first voice makes them bars of rest.
  if (voices->empty()) converted.emplace_back(notevisitor::kUnnamedVoice, 0);
  for (size_t i = 0; i < voices->size() && i < kMaxVoices; ++i) {
    const int voice = (*voices)[i];
    if (shared.count(voice) == 0) {
      converted.emplace_back(voice, 0);
      continue;
    }
    const SMARTP<smartlist<int>> staves = summary.getStaves(voice);
    for (size_t k = 0; k < staves->size(); ++k) converted.emplace_back(voice, (*staves)[k]);
  }
  // Those on the lower staves after those on the upper, as a part's voices go.
  if (!shared.empty()) std::stable_sort(converted.begin(), converted.end(), [&](const auto& a, const auto& b) {
    const int staffA = a.second != 0 ? a.second : summary.getMainStaff(a.first);
    const int staffB = b.second != 0 ? b.second : summary.getMainStaff(b.first);
    return staffA < staffB;
  });
  return converted;
}

void xml2vornelvisitor::convertVoices(const Spart& elt, const partsummary& summary,
                                      const std::vector<VoiceOnStaff>& converted, int32_t shownStaves,
                                      int32_t divisions) {
  const bool oneStaff = summary.oneStaff();
  int targetStaff = 0xFFFF;
  for (size_t i = 0; i < converted.size() && i < kMaxVoices; ++i) {
    const auto [voice, voiceStaff] = converted[i];
    // The voices of a one-staff part share its staff, whichever number their notes write.
    const int mainStaff = oneStaff && targetStaff != 0xFFFF ? targetStaff
                          : voiceStaff != 0                 ? voiceStaff
                                                            : summary.getMainStaff(voice);
    bool notesOnly = true;
    if (mainStaff != targetStaff) {
      notesOnly = false;
      targetStaff = mainStaff;
      ++staffIndex_;
    }
    Svornelelement sequence = vornelseq::create(staffIndex_);
    add(sequence);
    stack_.push_back(sequence);
    sequence->add(vornelparam::create(shownStaves, false));
    sequence->add(vornelparam::create(std::max(summary.countVoices(), 1), false));
    sequence->add(vornelparam::create(static_cast<long>(i), false));
    sequence->add(vornelparam::create(partIndex_, false));

    xmlpart2vornel converter(generateComments_, generateStems_, generateBars_);
    converter.initialize(sequence, targetStaff, staffIndex_, voice, notesOnly, timeSignature_);
    converter.setOneStaff(oneStaff);
    converter.setVoiceStaff(voiceStaff);
    converter.setDefaultDivisions(divisions);
    typed_tree_browser(&converter).browse(*elt);
    stack_.pop_back();
    timeSignature_ = converter.currentTimeSignature();
  }
}

}  // namespace vornel
