/*
 * Converts between UTF-8, UTF-16 and Windows-1252 around one decoder, DecodeUtf8, and one encoder,
 * AppendUtf8. Every conversion that reads UTF-8 goes through the decoder, which turns each byte it
 * cannot place into U+FFFD, so callers tell a failure from a real U+FFFD by how far it advanced:
 * one byte against three.
 */
#include "platform/text/TextConversion.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vornel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 0x80..0x9F; the undefined positions keep their C1 control code.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form, so they are written as U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// `pos` must be below text.size(); on success it moves past the whole sequence, on any failure by
// one byte, so the next call starts at the following byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra;
  char32_t cp;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  // The last continuation byte sits at pos + extra, which must lie inside the text.
  if (pos + extra >= text.size()) {
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms (C0 80 for U+0000), values past U+10FFFF and surrogates are refused like broken
  // sequences.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  // E2 82 AC builds 0x2, then 0x82, then 0x20AC, the euro sign.
  pos += extra + 1;
  return cp;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Documents are mostly ASCII: eight bytes at a time while no high bit is set.
    while (pos + 8 <= bytes.size()) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + pos, sizeof word);
      if ((word & 0x8080808080808080ull) != 0) break;
      pos += 8;
    }
    // When a word holds a high bit, the ASCII bytes before it are stepped over one at a time, and
    // the eight-byte scan is tried again after each.
    if (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    if (pos >= bytes.size()) break;
    const size_t start = pos;
    const char32_t cp = DecodeUtf8(bytes, pos);
    if (cp == kReplacement) {
      // A literal U+FFFD is three bytes long; a decoding failure advances by one.
      if (pos - start != 3) return false;
    }
  }
  return true;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t unit = wide[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    // A surrogate without its partner reaches AppendUtf8 alone and becomes U+FFFD.
    AppendUtf8(out, unit);
  }
  return out;
}

std::u16string Utf8ToWide(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    // Each byte that does not decode becomes one U+FFFD.
    const char32_t cp = DecodeUtf8(utf8, pos);
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b < 0xA0) {
      AppendUtf8(out, kCp1252High[b - 0x80]);
    } else {
      // Every other byte stands for the code point of the same value.
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::optional<uint8_t> Cp1252ByteOf(char32_t cp) {
  // The inverse of Cp1252ToUtf8: the undefined positions map back through the table as their C1
  // codes, and U+2014 is found at index 23, giving 0x97.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
  const auto it = std::find(kCp1252High.begin(), kCp1252High.end(), cp);
  if (it == kCp1252High.end()) return std::nullopt;
  return static_cast<uint8_t>(0x80 + (it - kCp1252High.begin()));
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = Cp1252ByteOf(DecodeUtf8(text, pos));
    // Characters Windows-1252 lacks and bytes that are not UTF-8 both become '?'.
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

std::string RepairedUtf8(std::string_view bytes, size_t* badBytes) {
  std::string out;
  // Room for growth: each bad byte takes two or three bytes once re-encoded.
  out.reserve(bytes.size() + bytes.size() / 16);
  size_t bad = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t start = pos;
    const char32_t cp = DecodeUtf8(bytes, pos);
    if (cp == kReplacement && pos - start != 3) {
      // A byte no UTF-8 sequence takes: the Windows-1252 character it stands for.
      const auto b = static_cast<unsigned char>(bytes[start]);
      // Bad bytes are always 0x80 or more, since ASCII always decodes; a lone 0xE9 becomes é, C3
      // A9.
      AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t{b});
      ++bad;
    } else {
      out.append(bytes.substr(start, pos - start));
    }
  }
  if (badBytes != nullptr) *badBytes = bad;
  return out;
}

std::string Decode8BitText(std::string_view bytes) {
  // The choice covers the whole text: one bad byte makes every byte, valid UTF-8 sequences
  // included, read as Windows-1252.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Cp1252ToUtf8(bytes);
}

}  // namespace vornel
