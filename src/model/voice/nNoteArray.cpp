/*
 * Holds a chord's notes as owned pointers, capped at kMaxNotes. Each note is found by its course
 * (the string field) or by its diatonic interval, and the byCourse flag on SetNote, RemoveNote and
 * FindNote picks which key is used. Loading sorts the notes from high to low pitch before
 * trimming, while storing writes a sorted copy and leaves the array as it is. Several methods
 * reorder the array in place (the pitch sorts, SortByCourse, AssignStrings), so an index returned
 * by a lookup holds only until the next reorder. Most loops skip null slots, but the sorts and
 * AssignStrings dereference every element.
 */
#include "model/voice/nNoteArray.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/instrument/CKey.h"
#include "model/instrument/CTabInstrument.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"

namespace vornel {

// Writes the count and then each non-null note from highest pitch down, taken from a sorted copy
// so the array order is untouched.
void nNoteArray::Store(ArchiveWriter& ar) const {
  const std::vector<const nNotes*> notes = InReadOrder();
  ar.WriteCount(notes.size());
  for (const nNotes* note : notes) ar.WriteObject(note, true);  // each note is the chord's own
}

void nNoteArray::Load(ArchiveReader& ar) {
  ar.ReadOwnedObjectArray<nNotes>(items());
  // A chord left with one note holds it without a list.
  if (RemoveIf([](const auto& note) { return note == nullptr; }) > 0) items().shrink_to_fit();
  // Sorting before the trim means any notes beyond kMaxNotes that are dropped are the lowest
  // pitches.
  SortDescending();
  LimitToMaxNotes();
}

// Rejects null or a full chord with -1. The walk passes null slots and every pitch at or above the
// new one, so inserting 64 into 67, 64, 60 gives index 2 and keeps equal pitches in arrival order.
int nNoteArray::InsertInPitchOrder(std::unique_ptr<nNotes> note) {
  if (note == nullptr || size() >= kMaxNotes) return -1;
  size_t i = 0;
  while (i < size() && (at(i) == nullptr || at(i)->pitch >= note->pitch)) ++i;
  insert(i, std::move(note));
  return static_cast<int>(i);
}

// Stable, so equal pitches keep their relative order.
void nNoteArray::SortDescending() {
  std::stable_sort(begin(), end(), [](const auto& a, const auto& b) { return a->pitch > b->pitch; });
}

// Drops null slots and sorts the copy, leaving the array unchanged.
std::vector<const nNotes*> nNoteArray::InReadOrder() const {
  std::vector<const nNotes*> notes;
  notes.reserve(size());
  for (const auto& note : items()) {
    if (note != nullptr) notes.push_back(note.get());
  }
  std::stable_sort(notes.begin(), notes.end(), [](const nNotes* a, const nNotes* b) { return a->pitch > b->pitch; });
  return notes;
}

void nNoteArray::SortAscending() {
  std::stable_sort(begin(), end(), [](const auto& a, const auto& b) { return a->pitch < b->pitch; });
}

// Cuts from the end of whatever order the array holds at the time.
void nNoteArray::LimitToMaxNotes() {
  if (size() > kMaxNotes) items().resize(kMaxNotes);
}

bool nNoteArray::operator==(const nNoteArray& other) const { return ElementsEqual(*this, other); }

// ---------------------------------------------------------------------------------------------
// Setting and removing notes

namespace {

// Returns the first non-null match in current array order, so results shift after any reorder.
// When index is given it receives the position, or -1.
template <typename Items, typename Pred>
nNotes* FirstNote(const Items& items, Pred pred, int* index = nullptr) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] != nullptr && pred(*items[i])) {
      if (index != nullptr) *index = static_cast<int>(i);
      return items[i].get();
    }
  }
  if (index != nullptr) *index = -1;
  return nullptr;
}

}  // namespace

// Pitch 0 means removal. An existing note keyed by course or interval gets the new pitch and loses
// its ornament but stays in place, since the array is not re-sorted.
nNotes* nNoteArray::SetNote(uint8_t pitch, uint8_t course, uint8_t interval, bool byCourse) {
  if (pitch == 0) {
    RemoveNote(byCourse ? course : interval, byCourse);
    return nullptr;
  }
  if (nNotes* note = FindNote(byCourse ? course : interval, byCourse)) {
    note->pitch = pitch;
    note->ornament = 0;
    return note;
  }
  auto note = std::make_unique<nNotes>();
  note->pitch = pitch;
  note->string = course;
  note->interval = interval;
  // The raw pointer is taken before the move; if the insert is refused, the note dies with its
  // unique_ptr and null is returned.
  nNotes* added = note.get();
  return InsertInPitchOrder(std::move(note)) >= 0 ? added : nullptr;
}

// After erasing the match, every note without a course is also removed, even when matching by
// interval. With no match nothing changes and false is returned.
bool nNoteArray::RemoveNote(uint8_t courseOrInterval, bool byCourse) {
  int index = -1;
  if (byCourse) {
    NoteOnCourse(courseOrInterval, &index);
  } else {
    NoteWithInterval(courseOrInterval, &index);
  }
  if (index < 0) return false;
  erase(static_cast<size_t>(index));
  // Notes that lost their course go with it.
  RemoveIf([](const auto& n) { return n == nullptr || n->string == nNotes::kNoCourse; });
  return true;
}

void nNoteArray::DeleteNotesFromCourse(uint8_t course) {
  // Removes the given course and every course above it, so course 4 also clears 5, 6 and so on.
  RemoveIf([course](const auto& n) { return n != nullptr && n->string >= course; });
}

void nNoteArray::CopyFrom(const nNoteArray& other) {
  if (this != &other) OwnedArray::operator=(other);
}

// ---------------------------------------------------------------------------------------------
// Finding notes

nNotes* nNoteArray::NoteOnCourse(uint8_t course, int* index) const {
  return FirstNote(items(), [course](const nNotes& n) { return n.string == course; }, index);
}

nNotes* nNoteArray::NoteWithInterval(uint8_t interval, int* index) const {
  return FirstNote(items(), [interval](const nNotes& n) { return n.interval == interval; }, index);
}

nNotes* nNoteArray::FindNote(uint8_t courseOrInterval, bool byCourse) const {
  return byCourse ? NoteOnCourse(courseOrInterval) : NoteWithInterval(courseOrInterval);
}

// Returns 0 for an empty course, the same value SetNote treats as removal.
uint8_t nNoteArray::PitchOnCourse(uint8_t course) const {
  const nNotes* note = NoteOnCourse(course);
  return note != nullptr ? note->pitch : 0;
}

uint8_t nNoteArray::NextNoteAboveCourse(uint8_t course, uint8_t& found) const {
  // Takes the first note in array order whose course is above course; that is the nearest one only
  // when the array is in course order. found is left untouched when 0 is returned.
  const nNotes* note = FirstNote(items(), [course](const nNotes& n) { return n.string > course; });
  if (note == nullptr) return 0;
  found = note->string;
  return note->pitch;
}

nNotes* nNoteArray::FindNeighbourNote(uint8_t interval) const {
  // The intervals are promoted to int, so the difference cannot wrap; interval 5 matches 3 or 7.
  return FirstNote(items(), [interval](const nNotes& n) { return std::abs(n.interval - interval) == 2; });
}

nNotes* nNoteArray::FindNoteNearPitch(int pitch) const {
  return FirstNote(items(), [pitch](const nNotes& n) { return std::abs(n.pitch - pitch) <= 1; });
}

bool nNoteArray::RemoveNoteNearPitch(int pitch) {
  int index = -1;
  // Removes only the first note within a semitone, in array order.
  FirstNote(items(), [pitch](const nNotes& n) { return std::abs(n.pitch - pitch) <= 1; }, &index);
  if (index < 0) return false;
  erase(static_cast<size_t>(index));
  return true;
}

int nNoteArray::HighestPitch() const {
  // Returns -1 when there are no notes.
  const nNotes* note = GetHighestNote();
  return note != nullptr ? note->pitch : -1;
}

int nNoteArray::LowestPitch() const {
  int lowest = 128;
  for (const auto& n : items()) {
    if (n != nullptr) lowest = std::min<int>(lowest, n->pitch);
  }
  return lowest == 128 ? -1 : lowest;
}

// Scans instead of reading the front, so it holds in any order; on ties the earliest note wins.
nNotes* nNoteArray::GetHighestNote() const {
  nNotes* highest = nullptr;
  for (const auto& n : items()) {
    if (n != nullptr && (highest == nullptr || n->pitch > highest->pitch)) highest = n.get();
  }
  return highest;
}

// ---------------------------------------------------------------------------------------------
// Courses

namespace {

// Course order, then pitch order, both ascending.
bool CourseThenPitch(const nNotes& a, const nNotes& b) {
  return a.string != b.string ? a.string < b.string : a.pitch < b.pitch;
}

// The notes in course order without reordering the chord.
std::vector<const nNotes*> InCourseOrder(const nNoteArray::Items& items) {
  std::vector<const nNotes*> notes;
  notes.reserve(items.size());
  for (const auto& n : items) {
    if (n != nullptr) notes.push_back(n.get());
  }
  std::stable_sort(notes.begin(), notes.end(),
                   [](const nNotes* a, const nNotes* b) { return CourseThenPitch(*a, *b); });
  return notes;
}

}  // namespace

// Gives the lowest and highest course in use; an empty chord gives {0, 0}, the same as a single
// note on course 0.
std::pair<int, int> nNoteArray::GetStringSpan() const {
  const auto notes = InCourseOrder(items());
  if (notes.empty()) return {0, 0};
  return {notes.front()->string, notes.back()->string};
}

// Prefers the next course up among the notes, then the next one down. With courses 1, 3, 5, course
// 3 gives 5 and course 5 gives 3. A lone note or an absent course gives 0.
int nNoteArray::GetNeighbourString(uint8_t course) const {
  const auto notes = InCourseOrder(items());
  for (size_t i = 0; i < notes.size(); ++i) {
    if (notes[i]->string != course) continue;
    if (i + 1 < notes.size()) return notes[i + 1]->string;
    if (i > 0) return notes[i - 1]->string;
    return 0;
  }
  return 0;
}

// Counts notes whose fingering high nibble is 8, recording the first and last such index in array
// order.
nNoteArray::BarreNotes nNoteArray::CountBarreNotes() const {
  BarreNotes barre;
  for (size_t i = 0; i < size(); ++i) {
    const nNotes* n = items()[i].get();
    if (n == nullptr || ((n->fingering >> 4) & 0x0F) != 8) continue;
    if (barre.count++ == 0) barre.first = static_cast<int>(i);
    barre.last = static_cast<int>(i);
  }
  return barre;
}

// ---------------------------------------------------------------------------------------------
// Ordering and marks

void nNoteArray::SortByPitch(bool ascending) {
  if (size() < 2) return;
  if (ascending) {
    SortAscending();
  } else {
    SortDescending();
  }
}

void nNoteArray::SortByCourse() {
  std::stable_sort(begin(), end(), [](const auto& a, const auto& b) { return CourseThenPitch(*a, *b); });
}

bool nNoteArray::ToggleDecorationOnString(uint8_t course, int code) {
  nNotes* note = NoteOnCourse(course);
  if (note == nullptr) return false;
  note->ToggleDecoration(code);
  return true;
}

// Touches only notes carrying kLowerVoiceFlag. Their low two bits are replaced by those of value,
// so value 6 writes 2; setBit2 can set bit 2 but never clears it.
void nNoteArray::SetStemAndVoiceMarks(uint16_t value, bool setBit2) {
  for (const auto& n : items()) {
    if (n == nullptr || !(n->flags & nNotes::kLowerVoiceFlag)) continue;
    n->flags = static_cast<uint16_t>((n->flags & ~3u) | (value & 3u));
    if (setBit2) n->flags |= 4;
  }
}

// A note on course 0 goes to the upper part whatever its pitch. upperLowest and lowerHighest are
// only narrowed, so the caller must seed them.
nNoteArray::SplitCounts nNoteArray::SplitByPitch(int split, int& upperLowest, int& lowerHighest) {
  SplitCounts counts;
  for (const auto& n : items()) {
    if (n == nullptr) continue;
    if (n->pitch > split || n->string == 0) {
      n->flags &= static_cast<uint16_t>(~nNotes::kLowerVoiceFlag);
      upperLowest = std::min<int>(upperLowest, n->pitch);
      ++counts.upper;
    } else {
      n->flags |= nNotes::kLowerVoiceFlag;
      lowerHighest = std::max<int>(lowerHighest, n->pitch);
      ++counts.lower;
    }
  }
  return counts;
}

// ---------------------------------------------------------------------------------------------
// Courses on a tablature instrument

void nNoteArray::AssignStrings(const CTabInstrument& instrument) {
  // The highest pitch picks its course first, and each later note is placed relative to the one
  // before it.
  SortDescending();
  int previous = -1;
  bool first = true;
  for (const auto& n : items()) {
    int course = instrument.FindStringForPitch(n->pitch - kCoursePitchOffset, -1);
    // Each note goes on a course after the one before it, when there is such a course.
    if (!first && course <= previous && previous != nNotes::kNoCourse) {
      // When the course found does not come after the previous note's, the search is repeated from
      // the previous course; a negative result keeps the first answer. Previous 2 and found 1
      // triggers the second search.
      const int after = instrument.FindStringForPitch(n->pitch - kCoursePitchOffset, previous);
      if (after >= 0) course = after;
    }
    n->string = course < 0 ? nNotes::kNoCourse : static_cast<uint8_t>(course);
    previous = n->string;
    first = false;
  }
  // The array leaves in course order, not pitch order.
  SortByCourse();
}

// Course c moves to count-1-c, so with six courses 0 becomes 5. The pitch shifts by the difference
// between the two courses' tuning pitches, clamped to 0..127. Notes outside the courses in use are
// left alone, and nothing is re-sorted.
void nNoteArray::ReverseStringOrder(const CTabInstrument& instrument) {
  const int count = static_cast<int>(instrument.tuning.CoursesInUse());
  for (const auto& n : items()) {
    if (n == nullptr || n->string >= count) continue;
    const int from = n->string;
    const int to = count - 1 - from;
    const int shift = instrument.tuning.courses[static_cast<size_t>(to)].pitch -
                      instrument.tuning.courses[static_cast<size_t>(from)].pitch;
    n->string = static_cast<uint8_t>(to);
    n->pitch = static_cast<uint8_t>(std::clamp(n->pitch + shift, 0, 127));
  }
}

// Only the first note on each course counts. Negative frets are skipped; an open string (fret 0)
// can raise highest but never sets lowest.
nNoteArray::Frets nNoteArray::FretRange(const nTuning& tuning) const {
  Frets frets;
  frets.onCourse.fill(-1);
  const int count = static_cast<int>(tuning.CoursesInUse());
  for (int course = 0; course < count; ++course) {
    const nNotes* note = NoteOnCourse(static_cast<uint8_t>(course));
    if (note == nullptr || note->pitch == 0) continue;
    const int fret = note->pitch - tuning.courses[static_cast<size_t>(course)].pitch - kCoursePitchOffset;
    if (fret < 0) continue;
    frets.onCourse[static_cast<size_t>(course)] = fret;
    if (fret > 0) frets.lowest = std::min(frets.lowest, fret);
    frets.highest = std::max(frets.highest, fret);
  }
  return frets;
}

// ---------------------------------------------------------------------------------------------
// Spelling

namespace {

// The accidental output is discarded.
void SpellNote(nNotes& note, const CKey& key, bool otherSpelling) {
  char accidental = 0;
  note.SpellInKey(key, otherSpelling, accidental);
}

}  // namespace

void nNoteArray::Respell(const CKey& key) {
  for (const auto& n : items()) {
    if (n != nullptr) SpellNote(*n, key, false);
  }
}

// Keeps each note's other-spelling choice and clears kNoAccidental on every note.
void nNoteArray::RespellKeepingMarks(const CKey& key) {
  for (const auto& n : items()) {
    if (n == nullptr) continue;
    SpellNote(*n, key, (n->status & nNotes::kOtherSpelling) != 0);
    n->status &= ~nNotes::kNoAccidental;
  }
}

// Diatonic mode shifts the interval, clamped to 0..255, and takes the pitch from the key.
// Chromatic mode shifts the pitch, so 126+5 clamps to 127, then respells with the default
// spelling.
void nNoteArray::Transpose(int amount, const CKey& key, bool diatonic) {
  for (const auto& n : items()) {
    if (n == nullptr) continue;
    if (diatonic) {
      n->interval = static_cast<uint8_t>(std::clamp(n->interval + amount, 0, 255));
      n->pitch = static_cast<uint8_t>(std::clamp(key.StepToPitch(n->interval), 0, 127));
    } else {
      n->pitch = static_cast<uint8_t>(std::clamp(n->pitch + amount, 0, 127));
      SpellNote(*n, key, false);
    }
  }
}

}  // namespace vornel
