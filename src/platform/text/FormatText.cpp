/*
 * Formats printf-style texts into std::string through vsnprintf, and escapes texts for one-line
 * quoting and for terminals; AppendFormat and FormatText both go through AppendFormatV, and
 * PrintableText reads its text with DecodeUtf8.
 */
#include "platform/text/FormatText.h"

#include <cstdio>

#include "platform/text/TextConversion.h"

namespace vornel {

void AppendFormatV(std::string& out, const char* format, va_list args) {
  // Short texts are formatted on the stack; a longer one is formatted again in place.
  va_list again;
  // vsnprintf consumes the va_list, so a copy is taken first for a second pass.
  va_copy(again, args);
  char small[256];
  const int length = std::vsnprintf(small, sizeof small, format, args);
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    out.append(small, static_cast<size_t>(length));
  } else if (length >= 0) {
    const size_t start = out.size();
    // The extra byte holds the NUL vsnprintf writes; it is cut off again below.
    out.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(out.data() + start, static_cast<size_t>(length) + 1, format, again);
    out.resize(start + static_cast<size_t>(length));
  }
  va_end(again);
}

void AppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(out, format, args);
  va_end(args);
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Bytes from 0x80 up are copied as they are, so UTF-8 passes through unescaped.
        if (u < 0x20 || u == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string FormatText(const char* format, ...) {
  std::string text;
  va_list args;
  va_start(args, format);
  AppendFormatV(text, format, args);
  va_end(args);
  return text;
}

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](uint32_t value, const char* form) {
    char escaped[12];
    std::snprintf(escaped, sizeof escaped, form, value);
    out += escaped;
  };
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t cp = DecodeUtf8(text, pos);
    const auto lead = static_cast<unsigned char>(text[start]);
    // DecodeUtf8 advances one byte on a failure but three over a real U+FFFD, which is kept.
    if (cp == 0xFFFD && pos - start != 3) {
      escape(lead, "\\x%02X");  // a byte that is not UTF-8
    } else if ((cp < 0x20 && cp != '\n' && cp != '\t') || cp == 0x7F) {
      escape(lead, "\\x%02X");
    } else if (cp >= 0x80 && cp < 0xA0) {
      escape(static_cast<uint32_t>(cp), "\\u%04X");  // the 8-bit controls a terminal may obey
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace vornel
