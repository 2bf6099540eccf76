#include "import/musicxml/xml2vornelvisitor.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "import/musicxml/ImportWarnings.h"
#include "import/musicxml/staffdetails.h"
#include "import/musicxml/xmlpart2vornel.h"
#include "musicxml/visitors/browser.h"
#include "musicxml/visitors/partsummary.h"

namespace vornel {

using namespace MusicXML2;

xml2vornelvisitor::xml2vornelvisitor(bool generateComments, bool generateStems, bool generateBars)
    : generateComments_(generateComments), generateStems_(generateStems), generateBars_(generateBars) {}

Svornelelement xml2vornelvisitor::convert(const Sxmlelement& root) {
  if (!root || root->getType() != ElementType("score-partwise")) return nullptr;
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
        const int voice = e->getChildIntValue(ElementType("voice"), 0);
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

}  // namespace

void xml2vornelvisitor::visitStart(Sscore_part& elt) { currentPartId_ = elt->getAttributeValue("id"); }

void xml2vornelvisitor::visitStart(Spart& elt) {
  if (partIndex_ >= kMaxParts) {
    if (partIndex_ == kMaxParts) ImportWarning("warning: only the first 128 parts are converted");
    ++partIndex_;
    return;
  }
  partsummary summary;
  typed_tree_browser(&summary).browse(*elt);
  staffdetails details;
  typed_tree_browser(&details).browse(*elt);

  if (!details.tuning().empty()) {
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

  const SMARTP<smartlist<int>> voices = summary.getVoices();
  if (voices->size() > kMaxVoices) {
    ImportWarning("warning: part " + std::to_string(partIndex_ + 1) + " has " + std::to_string(voices->size()) +
                  " voices; only the first 32 are converted");
  }
  // The voices to convert: each voice number, or each staff of one that staves share.
  const bool oneStaff = summary.oneStaff();
  const std::set<int> shared = oneStaff ? std::set<int>() : VoicesSharedByStaves(elt);
  std::vector<std::pair<int, int>> converted;  // voice, its staff (0: wherever its notes are)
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
    sequence->add(vornelparam::create(summary.countStaves(), false));
    sequence->add(vornelparam::create(summary.countVoices(), false));
    sequence->add(vornelparam::create(static_cast<long>(i), false));
    sequence->add(vornelparam::create(partIndex_, false));

    xmlpart2vornel converter(generateComments_, generateStems_, generateBars_);
    converter.initialize(sequence, targetStaff, staffIndex_, voice, notesOnly, timeSignature_);
    converter.setOneStaff(oneStaff);
    converter.setVoiceStaff(voiceStaff);
    typed_tree_browser(&converter).browse(*elt);
    stack_.pop_back();
    timeSignature_ = converter.currentTimeSignature();
  }
  ++partIndex_;
}

}  // namespace vornel
