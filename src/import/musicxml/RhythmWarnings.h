#pragma once
// The warnings of a staff's values that the model writes otherwise than the score: each kind
// (a note of 1009/15952 played as other values, a rest of 5/4 written as two) is told once
// when the staff ends, with how many of it the staff has and where, so that a tuplet of a
// thousand notes, or the same triplet in every measure, is one line:
//   warning: part 1, measure 1: 997 notes of 1009/15952 are played as 1/16 (949) or 1/16 + 1/64 (48)
// A kind met once keeps the words of one:
//   warning: part 1, measure 4: a note of 7/16 is held as 3/8 + 1/16

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vornel {

class RhythmWarnings {
 public:
  // What the source wrote, of `length` ("7/16"), and the values it became ("3/8 + 1/16").
  enum class Kind { kNoteHeld, kNotePlayed, kRest, kJoinedRests };
  // `joinedRests`: the rests of the source a kJoinedRests stands for.
  void Add(int part, int measure, Kind kind, const std::string& length, int joinedRests, std::string values);
  // Tells every kind met since the last time, in the order first met, and forgets them.
  void Tell();

 private:
  // The different values one kind became that a line names; the others are counted.
  static constexpr size_t kNamedValues = 4;
  struct Met {
    int part;
    int firstMeasure;
    int lastMeasure;
    Kind kind;
    std::string length;
    int joinedRests;
    size_t count = 0;
    std::vector<std::pair<std::string, size_t>> values;
    size_t otherValues = 0;
  };
  static std::string Line(const Met& met);

  std::vector<Met> met_;
  std::unordered_map<std::string, size_t> index_;  // a kind's key to its place in met_
};

}  // namespace vornel
