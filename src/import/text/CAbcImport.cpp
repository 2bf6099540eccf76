/*
 * Gives every text importer its link to the open document and the steps shared by all of them.
 * LookUpVoice binds the importer to the active section, the definition at definitionIndex_, its
 * tablature and its first gathered voice. PlaceFret and LastChord work on those pointers, so
 * LookUpVoice must run first. PlaceFret records, as 1-based numbers, the courses it had to add.
 * FinishSection reports those courses, sets how far each ending reaches, runs the shared section
 * finishing and clears the voice. ReportCoursesAdded then summarises, once at the end of a file,
 * the sections that got no warning of their own.
 */
#include "import/text/CAbcImport.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "document/CBriotabDoc.h"
#include "import/text/TextImportSupport.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CTabInstrument.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChordArray.h"

namespace vornel {

namespace {

// Puts one blank between the two only when both are non-empty; an empty `more` leaves `text`
// untouched.
void AppendWithBlank(std::string& text, std::string_view more) {
  if (more.empty()) return;
  if (!text.empty()) text += ' ';
  text += more;
}

}  // namespace

CAbcImport::CAbcImport(CBriotabDoc& doc) : doc_(doc) {}

CAbcImport::~CAbcImport() = default;

// Refetched on every call, so a change of active section or of definitionIndex_ takes effect at
// the next call.
nChordArray& CAbcImport::LookUpVoice() {
  section_ = doc_.GetActiveSection();
  definition_ = section_->definitions.at(definitionIndex_);
  tablature_ = &definition_->tabInstrument;
  voice_ = &definition_->gathered[0];
  return *voice_;
}

nChord* CAbcImport::LastChord() const {
  if (voice_ == nullptr) return nullptr;
  // The last non-null entry decides: if it is a bar line or other non-chord, the result is null
  // rather than an earlier chord.
  for (size_t i = voice_->size(); i-- > 0;) {
    nChord* e = voice_->at(i);
    if (e != nullptr) return e->IsChord() ? e : nullptr;
  }
  return nullptr;
}

void CAbcImport::SetSource(const std::string& path) { source_ = std::filesystem::path(path).filename().string(); }

nNotes* CAbcImport::PlaceFret(nChord& chord, int course, int64_t fret) {
  const size_t before = tablature_->tuning.CoursesInUse();
  // Courses are indexed from 0, but coursesAdded_ holds course numbers from 1. With 6 courses in
  // use and index 7, courses 7 to 8 are recorded. A negative course skips the growing and goes
  // straight to SetFretOnCourse.
  if (course >= 0 && static_cast<size_t>(course) >= before &&
      EnsureCourses(*tablature_, static_cast<size_t>(course) + 1)) {
    if (coursesAdded_.second == 0) coursesAdded_.first = before + 1;
    coursesAdded_.first = std::min(coursesAdded_.first, before + 1);
    coursesAdded_.second = std::max(coursesAdded_.second, static_cast<size_t>(course) + 1);
  }
  nNotes* note = SetFretOnCourse(chord, *tablature_, course, fret, key_);
  if (note == nullptr) CountImportLoss(kUnplayableNote);
  return note;
}

namespace {

// Each numbered ending reaches over the chords up to the bar line that closes it: the next one
// that is more than a plain bar (a repeat, a double or final bar, another ending). An ending
// that nothing closes covers its first bar, or what remains of the voice after its bar line.
void ReachEndings(nChordArray& voice) {
  constexpr uint16_t kPlainBar = nChord::kFixedBarLine;
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* bar = voice.at(i);
    CMetaEvent* ending = bar != nullptr && bar->IsBarLine() ? bar->metaEvents.Find(CMetaEvent::kEnding) : nullptr;
    if (ending == nullptr) continue;
    uint32_t chords = 0;
    std::optional<uint32_t> firstBar;
    std::optional<uint32_t> closed;
    // Counts only chords; the first bar line met gives the fallback reach, and the first closing
    // bar line stops the scan.
    for (size_t j = i + 1; j < voice.size() && !closed; ++j) {
      const nChord* e = voice.at(j);
      if (e == nullptr) continue;
      if (e->IsChord()) ++chords;
      if (!e->IsBarLine()) continue;
      if (!firstBar) firstBar = chords;
      // Any status other than exactly the plain bar value closes the ending, extra bits included.
      if (e->status != kPlainBar || e->metaEvents.Find(CMetaEvent::kEnding) != nullptr) closed = chords;
    }
    // With chords c c | c :| after the ending, the plain bar gives 2 and the repeat gives 3, so
    // the reach is 3.
    const uint32_t reach = closed.value_or(firstBar.value_or(chords));
    ending->SetReach(reach);
  }
}

}  // namespace

void CAbcImport::FinishSection() {
  if (section_ == nullptr) return;
  // The counter is post-incremented for every section with added courses, even past the limit.
  // With 12 such sections, 10 get their own warning and ReportCoursesAdded counts the other 2.
  if (const auto [first, last] = coursesAdded_; last > 0 && sectionsWithCoursesAdded_++ < kNamedSections) {
    const std::string file = source_.empty() ? std::string("import") : source_;
    ImportWarning(first == last ? "warning: " + file + ": course " + std::to_string(first) +
                                      " added to the instrument for the notes on it"
                                : "warning: " + file + ": courses " + std::to_string(first) + " to " +
                                      std::to_string(last) + " added to the instrument for the notes on them");
  }
  coursesAdded_ = {};
  for (const auto& definition : section_->definitions.items()) ReachEndings(definition->gathered[0]);
  FinishTextImportSection(*section_, definitionIndex_, key_);
  // LastChord now returns null until LookUpVoice binds a voice again.
  voice_ = nullptr;
}

void CAbcImport::ReportCoursesAdded() {
  if (sectionsWithCoursesAdded_ > kNamedSections) {
    const size_t more = sectionsWithCoursesAdded_ - kNamedSections;
    const std::string file = source_.empty() ? std::string("import") : source_;
    ImportWarning("warning: " + file + ": courses added to the instrument in " + std::to_string(more) + " more " +
                  (more == 1 ? "section" : "sections") + " for the notes on them");
  }
  sectionsWithCoursesAdded_ = 0;
}

void CAbcImport::SetSectionName(std::string_view text) { section_->Title().text = std::string(text); }

void CAbcImport::AppendSectionName(std::string_view text) {
  std::string& name = section_->Title().text;
  // A title still holding a new section's placeholder is cleared, so the appended text replaces it
  // instead of following it.
  if (name == CSystemArray::kNewTitle || name == "Section title") name.clear();
  AppendWithBlank(name, text);
}

void CAbcImport::SetSectionAuthor(std::string_view text) { section_->Author().text = std::string(text); }

void CAbcImport::AppendSectionAuthor(std::string_view text) { AppendWithBlank(section_->Author().text, text); }

void CAbcImport::AppendSectionComment(std::string_view label, std::string_view text) {
  if (text.empty()) return;
  std::string& comments = section_->Comments().text;
  // Starts the entry on a line of its own even when earlier text lacks a final newline; an empty
  // `text` adds nothing, not even the label.
  if (!comments.empty() && comments.back() != '\n') comments += '\n';
  comments += label;
  comments += text;
  comments += '\n';
}

}  // namespace vornel
