#pragma once
// Numbers a reading found outside the range of the setting they were read for. A stored number
// is never wrapped into its field: a reader holds it at the nearer end of the field's range, or
// refuses it and keeps the setting as it was, and notes it here. A reading that can tell the
// user installs an OutOfRangeNumbers on its thread for as long as it runs and ends with its one
// warning line; without one installed a note costs one test and does nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornel {

class OutOfRangeNumbers {
 public:
  // The numbers a warning names; it counts the others.
  static constexpr size_t kNamed = 4;
  // The longest written text a note keeps.
  static constexpr size_t kLongestText = 24;

  struct Note {
    std::string setting;  // as the file names it ("tempo")
    std::string written;  // as the file writes it
    std::string kept;     // what the setting holds instead
  };

  OutOfRangeNumbers();
  ~OutOfRangeNumbers();
  OutOfRangeNumbers(const OutOfRangeNumbers&) = delete;
  OutOfRangeNumbers& operator=(const OutOfRangeNumbers&) = delete;

  size_t Count() const { return count_; }
  // The first kNamed notes.
  const std::vector<Note>& Named() const { return named_; }
  // One line naming the first numbers and counting the rest, after `source` (the file):
  //   song.btxml: 2 numbers lie outside the range of their settings: tempo="4294967376"
  //   (kept 100), bar-offset="-7" (held at 0)
  // Empty when there were none.
  std::string Warning(std::string_view source) const;

  friend void NoteOutOfRange(std::string_view setting, std::string_view written, std::string_view kept);

 private:
  OutOfRangeNumbers* outer_;
  size_t count_ = 0;
  std::vector<Note> named_;
};

// Notes that the number `written` of `setting` lay outside its range and what the setting holds
// instead ("kept 100": refused, the setting as it was; "held at 0": brought to the range's end).
void NoteOutOfRange(std::string_view setting, std::string_view written, std::string_view kept);
void NoteOutOfRange(std::string_view setting, int64_t written, std::string_view kept);

// `value` brought into [least, most], noted under `setting` when it lay outside.
template <typename T>
T HeldInRange(std::string_view setting, T value, T least, T most) {
  const T held = value < least ? least : most < value ? most : value;
  if (held != value) NoteOutOfRange(setting, static_cast<int64_t>(value), "held at " + std::to_string(held));
  return held;
}

}  // namespace vornel
