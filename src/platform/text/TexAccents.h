#pragma once
// The TeX accents of the DOS typesetter's headings ("\`e" for è, "\'a", "\^o", "\"u", "\~n",
// the macron "\=a", the dot "\.z", the breve "\ua", the caron "\vs", the cedilla "\c c") and
// the letters TeX names ("\ss" for ß, "\oe", "\OE", "\ae", "\AE"): the TAB import reads them
// as the letters they stand for, and the TAB export writes those letters back as them, so that
// the typesetter prints what the score shows. A letter may also stand in braces ("\'{e}").

#include <cstddef>
#include <string>
#include <string_view>

namespace vornel {

// The letter a TeX accent at the start of `text` stands for, as UTF-8, with the number of
// characters it takes in `length`; empty (and `length` 0) when the text starts with none.
std::string ReadTexAccent(std::string_view text, size_t& length);

// `utf8` with every letter that has a TeX accent written as one; other text as it stands.
std::string WithTexAccents(std::string_view utf8);

}  // namespace vornel
