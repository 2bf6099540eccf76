#include "platform/text/TexAccents.h"

#include <array>
#include <cstdint>

#include "platform/text/TextConversion.h"

namespace vornel {

namespace {

// An accented letter: the accent's mark after the backslash, the letter it stands on and the
// letter it makes.
struct AccentedLetter {
  char mark;
  char letter;
  char32_t code;
};

// The accents whose marks are letters ("\u", "\v", "\c") may stand apart from their letter by
// a blank ("\c e"), as TeX reads them; the cedilla is written so.
constexpr std::string_view kLetterMarks = "uvc";

constexpr AccentedLetter kAccentedLetters[] = {
    // acute
    {'\'', 'a', 0xE1}, {'\'', 'e', 0xE9}, {'\'', 'i', 0xED}, {'\'', 'o', 0xF3}, {'\'', 'u', 0xFA},
    {'\'', 'y', 0xFD}, {'\'', 'A', 0xC1}, {'\'', 'E', 0xC9}, {'\'', 'I', 0xCD}, {'\'', 'O', 0xD3},
    {'\'', 'U', 0xDA}, {'\'', 'Y', 0xDD}, {'\'', 'c', 0x107}, {'\'', 'C', 0x106}, {'\'', 'n', 0x144},
    {'\'', 'N', 0x143}, {'\'', 's', 0x15B}, {'\'', 'S', 0x15A}, {'\'', 'z', 0x17A}, {'\'', 'Z', 0x179},
    // grave
    {'`', 'a', 0xE0}, {'`', 'e', 0xE8}, {'`', 'i', 0xEC}, {'`', 'o', 0xF2}, {'`', 'u', 0xF9},
    {'`', 'A', 0xC0}, {'`', 'E', 0xC8}, {'`', 'I', 0xCC}, {'`', 'O', 0xD2}, {'`', 'U', 0xD9},
    // circumflex
    {'^', 'a', 0xE2}, {'^', 'e', 0xEA}, {'^', 'i', 0xEE}, {'^', 'o', 0xF4}, {'^', 'u', 0xFB},
    {'^', 'A', 0xC2}, {'^', 'E', 0xCA}, {'^', 'I', 0xCE}, {'^', 'O', 0xD4}, {'^', 'U', 0xDB},
    // diaeresis
    {'"', 'a', 0xE4}, {'"', 'e', 0xEB}, {'"', 'i', 0xEF}, {'"', 'o', 0xF6}, {'"', 'u', 0xFC},
    {'"', 'y', 0xFF}, {'"', 'A', 0xC4}, {'"', 'E', 0xCB}, {'"', 'I', 0xCF}, {'"', 'O', 0xD6},
    {'"', 'U', 0xDC},
    // tilde
    {'~', 'a', 0xE3}, {'~', 'o', 0xF5}, {'~', 'n', 0xF1}, {'~', 'A', 0xC3}, {'~', 'O', 0xD5},
    {'~', 'N', 0xD1},
    // macron
    {'=', 'a', 0x101}, {'=', 'e', 0x113}, {'=', 'i', 0x12B}, {'=', 'o', 0x14D}, {'=', 'u', 0x16B},
    {'=', 'A', 0x100}, {'=', 'E', 0x112}, {'=', 'I', 0x12A}, {'=', 'O', 0x14C}, {'=', 'U', 0x16A},
    // dot above
    {'.', 'a', 0x227}, {'.', 'e', 0x117}, {'.', 'o', 0x22F}, {'.', 'c', 0x10B}, {'.', 'g', 0x121},
    {'.', 'z', 0x17C}, {'.', 'A', 0x226}, {'.', 'E', 0x116}, {'.', 'O', 0x22E}, {'.', 'C', 0x10A},
    {'.', 'G', 0x120}, {'.', 'I', 0x130}, {'.', 'Z', 0x17B},
    // breve
    {'u', 'a', 0x103}, {'u', 'e', 0x115}, {'u', 'i', 0x12D}, {'u', 'o', 0x14F}, {'u', 'u', 0x16D},
    {'u', 'g', 0x11F}, {'u', 'A', 0x102}, {'u', 'E', 0x114}, {'u', 'G', 0x11E},
    // caron
    {'v', 'a', 0x1CE}, {'v', 'e', 0x11B}, {'v', 'c', 0x10D}, {'v', 'n', 0x148}, {'v', 'r', 0x159},
    {'v', 's', 0x161}, {'v', 'z', 0x17E}, {'v', 'C', 0x10C}, {'v', 'E', 0x11A}, {'v', 'R', 0x158},
    {'v', 'S', 0x160}, {'v', 'Z', 0x17D},
    // cedilla
    {'c', 'c', 0xE7}, {'c', 'e', 0x229}, {'c', 's', 0x15F}, {'c', 'C', 0xC7}, {'c', 'S', 0x15E},
};

// Letters TeX names by a word of their own.
struct NamedLetter {
  std::string_view name;
  char32_t code;
};
constexpr std::array<NamedLetter, 5> kNamedLetters = {
    {{"ss", 0xDF}, {"oe", 0x153}, {"OE", 0x152}, {"ae", 0xE6}, {"AE", 0xC6}}};

// The letter after an accent's mark at the start of `text`: "e", "{e}", and after a mark that is
// a letter also " e". Nothing (and `length` 0) when none stands there.
char AccentedLetterOf(std::string_view text, bool markIsLetter, size_t& length) {
  length = 0;
  if (text.size() >= 3 && text[0] == '{' && text[2] == '}') {
    length = 3;
    return text[1];
  }
  if (markIsLetter && text.size() >= 2 && text[0] == ' ' && text[1] != ' ') {
    length = 2;
    return text[1];
  }
  if (text.empty()) return 0;
  length = 1;
  return text[0];
}

}  // namespace

std::string ReadTexAccent(std::string_view text, size_t& length) {
  length = 0;
  std::string letter;
  if (text.size() < 3 || text[0] != '\\') return letter;
  for (const NamedLetter& named : kNamedLetters) {
    if (text.substr(1).starts_with(named.name)) {
      AppendUtf8(letter, named.code);
      length = 1 + named.name.size();
      return letter;
    }
  }
  const char mark = text[1];
  size_t taken = 0;
  const char base = AccentedLetterOf(text.substr(2), kLetterMarks.find(mark) != std::string_view::npos, taken);
  for (const AccentedLetter& accented : kAccentedLetters) {
    if (accented.mark != mark || accented.letter != base || taken == 0) continue;
    AppendUtf8(letter, accented.code);
    length = 2 + taken;
    return letter;
  }
  return letter;
}

std::string WithTexAccents(std::string_view utf8) {
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t start = pos;
    const char32_t c = DecodeUtf8(utf8, pos);
    bool written = false;
    for (const NamedLetter& named : kNamedLetters) {
      if (written || named.code != c) continue;
      out.append("\\").append(named.name);
      written = true;
    }
    for (const AccentedLetter& accented : kAccentedLetters) {
      if (written || c < 0xC0 || accented.code != c) continue;
      out += '\\';
      out += accented.mark;
      if (accented.mark == 'c') out += ' ';
      out += accented.letter;
      written = true;
    }
    if (!written) out.append(utf8.substr(start, pos - start));
  }
  return out;
}

}  // namespace vornel
