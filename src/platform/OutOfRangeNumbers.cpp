/*
 * Keeps a stack of readings per thread: a construction pushes itself, a destruction pops, and
 * NoteOutOfRange writes only to the innermost. When one ends inside another, its named notes are
 * replayed into the outer one under that one's own limit, and its unnamed rest is added to the
 * outer count. Warning turns the count and the notes into one line.
 */
#include "platform/OutOfRangeNumbers.h"

#include "platform/text/FormatText.h"

namespace vornel {

namespace {

// The innermost reading on this thread; null when none runs.
thread_local OutOfRangeNumbers* installed = nullptr;

// A text of the file as a warning shows it: printable, and short.
std::string Shown(std::string_view text) {
  std::string shown = PrintableText(text.substr(0, OutOfRangeNumbers::kLongestText));
  if (text.size() > OutOfRangeNumbers::kLongestText) shown += "...";
  return shown;
}

}  // namespace

OutOfRangeNumbers::OutOfRangeNumbers() : outer_(installed) { installed = this; }

OutOfRangeNumbers::~OutOfRangeNumbers() {
  // Restored before the replay, so that the notes below reach outer_ rather than this reading.
  installed = outer_;
  // A reading inside another tells the outer one.
  if (outer_ != nullptr) {
    for (const Note& note : named_) NoteOutOfRange(note.setting, note.written, note.kept);
    // The replay above already counted the named notes, so only the rest is added: 6 notes with 4
    // named give the outer 4 by replay and 2 here.
    outer_->count_ += count_ - named_.size();
  }
}

std::string OutOfRangeNumbers::Warning(std::string_view source) const {
  if (count_ == 0) return {};
  std::string line(source);
  if (!line.empty()) line += ": ";
  line += count_ == 1 ? "1 number lies outside the range of its setting: "
                      : std::to_string(count_) + " numbers lie outside the range of their settings: ";
  for (size_t i = 0; i < named_.size(); ++i) {
    const Note& note = named_[i];
    if (i > 0) line += ", ";
    line += note.setting + "=\"" + note.written + "\" (" + note.kept + ")";
  }
  if (count_ > named_.size()) line += " and " + std::to_string(count_ - named_.size()) + " more";
  return line;
}

void NoteOutOfRange(std::string_view setting, std::string_view written, std::string_view kept) {
  OutOfRangeNumbers* numbers = installed;
  if (numbers == nullptr) return;
  ++numbers->count_;
  if (numbers->named_.size() < OutOfRangeNumbers::kNamed) {
    numbers->named_.push_back({Shown(setting), Shown(written), std::string(kept)});
  }
}

void NoteOutOfRange(std::string_view setting, int64_t written, std::string_view kept) {
  if (installed == nullptr) return;
  NoteOutOfRange(setting, std::to_string(written), kept);
}

}  // namespace vornel
