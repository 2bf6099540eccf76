#include "platform/text/TexAccents.h"

#include <array>
#include <cstdint>

#include "platform/text/TextConversion.h"

namespace vornel {

namespace {

// The accents in the order of the rows below, and the letters in the order of the columns.
constexpr std::string_view kAccents = "'`^\"~";
constexpr std::string_view kLetters = "aeiouAEIOUnN";
// Latin-1 code points of the accented letters; 0 where an accent has none on that letter.
constexpr std::array<std::array<char32_t, 12>, 5> kCodes = {{
    {0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0, 0},  // '
    {0xE0, 0xE8, 0xEC, 0xF2, 0xF9, 0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0, 0},  // `
    {0xE2, 0xEA, 0xEE, 0xF4, 0xFB, 0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0, 0},  // ^
    {0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0, 0},  // "
    {0xE3, 0, 0, 0xF5, 0, 0xC3, 0, 0, 0xD5, 0, 0xF1, 0xD1},              // ~
}};
constexpr char32_t kSharpS = 0xDF;
constexpr std::string_view kSharpSAccent = "\\ss";

}  // namespace

std::string ReadTexAccent(std::string_view text, size_t& length) {
  length = 0;
  std::string letter;
  if (text.starts_with(kSharpSAccent)) {
    AppendUtf8(letter, kSharpS);
    length = kSharpSAccent.size();
    return letter;
  }
  if (text.size() < 3 || text[0] != '\\') return letter;
  const size_t accent = kAccents.find(text[1]);
  const size_t column = kLetters.find(text[2]);
  if (accent == std::string_view::npos || column == std::string_view::npos || kCodes[accent][column] == 0) {
    return letter;
  }
  AppendUtf8(letter, kCodes[accent][column]);
  length = 3;
  return letter;
}

std::string WithTexAccents(std::string_view utf8) {
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t start = pos;
    const char32_t c = DecodeUtf8(utf8, pos);
    bool written = false;
    if (c == kSharpS) {
      out += kSharpSAccent;
      written = true;
    }
    for (size_t accent = 0; accent < kCodes.size() && !written && c >= 0xC0; ++accent) {
      for (size_t column = 0; column < kLetters.size() && !written; ++column) {
        if (kCodes[accent][column] != c) continue;
        out += '\\';
        out += kAccents[accent];
        out += kLetters[column];
        written = true;
      }
    }
    if (!written) out.append(utf8.substr(start, pos - start));
  }
  return out;
}

}  // namespace vornel
