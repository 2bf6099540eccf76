// Font subsetting on hostile font files: the bytes as an sfnt font (its table directory read
// here, as FreeType reads it for the PDF writer) and as a bare CFF program. Whatever the bytes,
// a subset is made or refused, within bounds, and a subset made is a font the subsetter reads
// again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf/FontSubset.h"

namespace {

using vornel::pdf::Tag;

uint32_t Read32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t k = 0; k < 4; ++k) value = (value << 8) | static_cast<uint8_t>(bytes[at + k]);
  return value;
}

std::map<uint32_t, std::string> Tables(std::string_view font) {
  std::map<uint32_t, std::string> tables;
  if (font.size() < 12) return tables;
  const size_t count = (static_cast<size_t>(static_cast<uint8_t>(font[4])) << 8) | static_cast<uint8_t>(font[5]);
  for (size_t i = 0; i < count && 12 + 16 * (i + 1) <= font.size(); ++i) {
    const size_t record = 12 + 16 * i;
    const uint32_t offset = Read32(font, record + 8);
    const uint32_t length = Read32(font, record + 12);
    if (offset <= font.size() && length <= font.size() - offset) {
      tables[Read32(font, record)] = std::string(font.substr(offset, length));
    }
  }
  return tables;
}

vornel::pdf::TableSource SourceOf(const std::map<uint32_t, std::string>& tables) {
  return [&tables](uint32_t tag) -> std::optional<std::string> {
    const auto found = tables.find(tag);
    return found == tables.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
}

const std::vector<uint32_t> kOrder = {0, 3, 1, 2, 7, 40000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::map<uint32_t, std::string> tables = Tables(bytes);
  (void)vornel::pdf::ReadFontMetrics(SourceOf(tables));
  if (const std::optional<std::string> subset = vornel::pdf::SubsetTrueType(SourceOf(tables), kOrder)) {
    const std::map<uint32_t, std::string> again = Tables(*subset);
    if (again.count(Tag("glyf")) == 0 || !vornel::pdf::SubsetTrueType(SourceOf(again), {0, 1})) std::abort();
  }
  for (const std::string_view cff : {bytes, tables.count(Tag("CFF ")) != 0 ? std::string_view(tables.at(Tag("CFF "))) : std::string_view()}) {
    if (const std::optional<std::string> subset = vornel::pdf::SubsetCff(cff, kOrder)) {
      if (!vornel::pdf::SubsetCff(*subset, {0, 1})) std::abort();
    }
  }
  return 0;
}
