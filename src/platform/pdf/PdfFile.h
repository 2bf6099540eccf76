#pragma once
// The body of a PDF file as it is written: numbered objects appended in any order, then the
// cross-reference table and trailer. Streams are compressed at the level given (the page
// contents at the fastest: they are small and many; fonts and pictures at the default).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornel::pdf {

// Deflated with zlib at `level` (1 fastest to 9 smallest); empty on failure.
std::string Deflate(std::string_view data, int level);

class PdfFile {
 public:
  PdfFile();
  // A number for an object written later.
  int Reserve();
  // Writes object `number`: its dictionary or value as given.
  void Object(int number, std::string_view body);
  // Writes object `number` as a stream of `data` compressed at `level` (0: not compressed);
  // `dictionary` holds the entries besides /Length and /Filter.
  void Stream(int number, std::string_view dictionary, std::string_view data, int level);
  // The finished file, with the catalog and the document information.
  std::string Finish(int catalog, int info);

 private:
  std::string out_;
  std::vector<size_t> offsets_;  // by object number; 0 for object 0
};

// A PDF string literal of the text, its special characters escaped.
std::string LiteralString(std::string_view text);

// A text string of the document information: plain ASCII as a literal, any other text (UTF-8,
// malformed sequences read as U+FFFD) as UTF-16 with its byte order mark; control characters
// become spaces.
std::string TextString(std::string_view utf8);

// A date as the document information writes it, in universal time: "(D:20260302142500Z)".
std::string DateString(int64_t secondsSince1970);

}  // namespace vornel::pdf
