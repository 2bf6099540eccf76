/*
 * Builds a PDF file in memory: objects are appended to out_ as they are written, and each one's
 * byte offset is kept in offsets_ under its number. Reserve hands out numbers, and Object and
 * Stream write under them in any order. Finish appends the cross-reference table built from
 * offsets_ and the trailer, then moves the buffer out. Free helpers make deflated bytes, string
 * literals, document-information text and dates.
 */
#include "platform/pdf/PdfFile.h"

#include <zlib.h>

#include <cstdio>
#include <ctime>

#include "platform/pdf/PdfNumbers.h"
#include "platform/text/TextConversion.h"

namespace vornel::pdf {

// compressBound gives the worst-case output size; compress2 then lowers size to the real length,
// which the resize keeps.
std::string Deflate(std::string_view data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), level) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

// The second header line holds bytes above 127, marking the file as binary. offsets_ starts with
// one entry for object 0, the free head of the table.
PdfFile::PdfFile() : out_("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n"), offsets_(1, 0) {}

// The new number's offset stays 0 until Object or Stream writes it. Finish lists every number, so
// each one should be written first.
int PdfFile::Reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfFile::Object(int number, std::string_view body) {
  // The offset is taken before "n 0 obj" is appended, because the table must point at the object's
  // first byte.
  offsets_[static_cast<size_t>(number)] = out_.size();
  AppendInteger(out_, number);
  out_ += " 0 obj\n";
  out_ += body;
  out_ += "\nendobj\n";
}

void PdfFile::Stream(int number, std::string_view dictionary, std::string_view data, int level) {
  std::string packed;
  if (level > 0) packed = Deflate(data, level);
  // If Deflate fails, the raw data is written and the /Filter entry is left out.
  const bool compressed = level > 0 && !packed.empty();
  const std::string_view bytes = compressed ? std::string_view(packed) : data;
  offsets_[static_cast<size_t>(number)] = out_.size();
  AppendInteger(out_, number);
  out_ += " 0 obj\n<< ";
  out_ += dictionary;
  out_ += compressed ? " /Filter /FlateDecode /Length " : " /Length ";
  // The length counts only the bytes between "stream\n" and "\nendstream".
  AppendInteger(out_, static_cast<long long>(bytes.size()));
  out_ += " >>\nstream\n";
  out_ += bytes;
  out_ += "\nendstream\nendobj\n";
}

std::string PdfFile::Finish(int catalog, int info) {
  const size_t xref = out_.size();
  out_ += "xref\n0 ";
  AppendInteger(out_, static_cast<long long>(offsets_.size()));
  // Each entry is exactly 20 bytes: a 10-digit offset, a 5-digit generation, and n or f, ending in
  // space and newline. Entry 0 is the free head with generation 65535.
  out_ += "\n0000000000 65535 f \n";
  for (size_t n = 1; n < offsets_.size(); ++n) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[n]);
    out_ += entry;
  }
  out_ += "trailer\n<< /Size ";
  AppendInteger(out_, static_cast<long long>(offsets_.size()));
  out_ += " /Root ";
  AppendInteger(out_, catalog);
  out_ += " 0 R /Info ";
  AppendInteger(out_, info);
  out_ += " 0 R >>\nstartxref\n";
  AppendInteger(out_, static_cast<long long>(xref));
  out_ += "\n%%EOF\n";
  // Moves the buffer out, so this PdfFile should not be written to again.
  return std::move(out_);
}

std::string LiteralString(std::string_view text) {
  std::string out = "(";
  for (const char c : text) {
    // Only parentheses and the backslash need escaping; other bytes go through as they are.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

std::string TextString(std::string_view utf8) {
  std::u16string wide = Utf8ToWide(utf8);
  bool ascii = true;
  for (char16_t& c : wide) {
    if (c < 0x20 || c == 0x7F) c = u' ';
    ascii = ascii && c < 0x80;
  }
  if (ascii) return LiteralString(WideToUtf8(wide));
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "<FEFF";
  for (const char16_t c : wide) {
    // Each UTF-16 unit becomes four hex digits, so é (U+00E9) becomes 00E9. A character beyond the
    // BMP appears as its two surrogate units.
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(c >> shift) & 0xF];
  }
  return out + ">";
}

std::string DateString(int64_t secondsSince1970) {
  const std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm utc{};
  char text[32] = "";
  // Years outside 1 to 9999 cannot be written as four digits, so they, and failed conversions,
  // fall back to the epoch.
  if (gmtime_r(&time, &utc) == nullptr || utc.tm_year + 1900 < 1 || utc.tm_year + 1900 > 9999 ||
      std::strftime(text, sizeof text, "(D:%Y%m%d%H%M%SZ)", &utc) == 0) {
    return "(D:19700101000000Z)";
  }
  return text;
}

}  // namespace vornel::pdf
