#include "platform/pdf/FontSubset.h"

#include <algorithm>
#include <map>

namespace vornel::pdf {

namespace {

// Big-endian reads within a block of bytes; each caller checks the range first with Has.
struct Bytes {
  std::string_view data;
  bool Has(size_t at, size_t count) const { return at <= data.size() && count <= data.size() - at; }
  uint8_t U8(size_t at) const { return static_cast<uint8_t>(data[at]); }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>((U8(at) << 8) | U8(at + 1)); }
  int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const { return (static_cast<uint32_t>(U16(at)) << 16) | U16(at + 2); }
  // An offset of `size` bytes (1 to 4).
  uint32_t Offset(size_t at, int size) const {
    uint32_t value = 0;
    for (int k = 0; k < size; ++k) value = (value << 8) | U8(at + static_cast<size_t>(k));
    return value;
  }
};

void PutU16(std::string& out, uint32_t value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void PutU32(std::string& out, uint32_t value) {
  PutU16(out, value >> 16);
  PutU16(out, value & 0xFFFF);
}

void SetU16(std::string& data, size_t at, uint32_t value) {
  data[at] = static_cast<char>((value >> 8) & 0xFF);
  data[at + 1] = static_cast<char>(value & 0xFF);
}

void SetU32(std::string& data, size_t at, uint32_t value) {
  SetU16(data, at, value >> 16);
  SetU16(data, at + 2, value & 0xFFFF);
}

uint32_t Checksum(std::string_view data) {
  uint32_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < data.size() ? static_cast<uint8_t>(data[i + k]) : 0);
    sum += word;
  }
  return sum;
}

// An sfnt font file of the tables, in tag order, each on a four-byte boundary; the head
// table's checksum adjustment is set for the whole file.
std::string SfntFile(const std::map<uint32_t, std::string>& tables) {
  const auto count = static_cast<uint16_t>(tables.size());
  uint16_t power = 1;
  uint16_t log2 = 0;
  while (power * 2 <= count) {
    power = static_cast<uint16_t>(power * 2);
    ++log2;
  }
  std::string out;
  PutU32(out, 0x00010000);
  PutU16(out, count);
  PutU16(out, power * 16u);
  PutU16(out, log2);
  PutU16(out, count * 16u - power * 16u);
  size_t offset = 12 + 16 * static_cast<size_t>(count);
  size_t headAt = 0;
  for (const auto& [tag, data] : tables) {
    PutU32(out, tag);
    PutU32(out, Checksum(data));
    PutU32(out, static_cast<uint32_t>(offset));
    PutU32(out, static_cast<uint32_t>(data.size()));
    if (tag == Tag("head")) headAt = offset;
    offset += (data.size() + 3) & ~size_t{3};
  }
  for (const auto& [tag, data] : tables) {
    out += data;
    out.append((4 - data.size() % 4) % 4, '\0');
  }
  if (headAt != 0 && headAt + 12 <= out.size()) SetU32(out, headAt + 8, 0xB1B0AFBAu - Checksum(out));
  return out;
}

// ---------------------------------------------------------------- TrueType

// The places in a composite glyph of the numbers of the glyphs it is made of.
std::vector<size_t> ComponentPlaces(Bytes glyph) {
  std::vector<size_t> places;
  if (!glyph.Has(0, 10) || glyph.I16(0) >= 0) return places;
  size_t at = 10;
  constexpr uint16_t kWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040, kTwoByTwo = 0x0080;
  for (;;) {
    if (!glyph.Has(at, 4)) break;
    const uint16_t flags = glyph.U16(at);
    places.push_back(at + 2);
    at += 4 + ((flags & kWords) != 0 ? 4 : 2);
    if ((flags & kScale) != 0) at += 2;
    if ((flags & kXYScale) != 0) at += 4;
    if ((flags & kTwoByTwo) != 0) at += 8;
    if ((flags & kMore) == 0) break;
  }
  return places;
}

}  // namespace

std::optional<FontMetrics> ReadFontMetrics(const TableSource& tables) {
  const std::optional<std::string> head = tables(Tag("head"));
  const std::optional<std::string> hhea = tables(Tag("hhea"));
  const std::optional<std::string> maxp = tables(Tag("maxp"));
  const std::optional<std::string> hmtx = tables(Tag("hmtx"));
  if (!head || !hhea || !maxp || !hmtx) return std::nullopt;
  const Bytes h{*head};
  const Bytes hh{*hhea};
  const Bytes m{*maxp};
  const Bytes mtx{*hmtx};
  if (!h.Has(0, 54) || !hh.Has(0, 36) || !m.Has(0, 6)) return std::nullopt;
  FontMetrics metrics;
  metrics.unitsPerEm = h.U16(18);
  if (metrics.unitsPerEm < 16 || metrics.unitsPerEm > 16384) return std::nullopt;
  metrics.xMin = h.I16(36);
  metrics.yMin = h.I16(38);
  metrics.xMax = h.I16(40);
  metrics.yMax = h.I16(42);
  metrics.ascent = hh.I16(4);
  metrics.descent = hh.I16(6);
  metrics.glyphCount = m.U16(4);
  const uint16_t longMetrics = hh.U16(34);
  if (metrics.glyphCount == 0 || longMetrics == 0 || !mtx.Has(0, 4 * static_cast<size_t>(longMetrics))) {
    return std::nullopt;
  }
  metrics.advances.resize(metrics.glyphCount);
  for (size_t g = 0; g < metrics.glyphCount; ++g) {
    metrics.advances[g] = mtx.U16(4 * std::min<size_t>(g, longMetrics - 1u));
  }
  if (const std::optional<std::string> post = tables(Tag("post")); post && Bytes{*post}.Has(0, 8)) {
    metrics.italicAngle = static_cast<int32_t>(Bytes{*post}.U32(4)) / 65536.0;
  }
  return metrics;
}

std::optional<std::string> SubsetTrueType(const TableSource& tables, const std::vector<uint32_t>& order) {
  std::optional<std::string> head = tables(Tag("head"));
  std::optional<std::string> hhea = tables(Tag("hhea"));
  std::optional<std::string> maxp = tables(Tag("maxp"));
  const std::optional<std::string> hmtx = tables(Tag("hmtx"));
  const std::optional<std::string> loca = tables(Tag("loca"));
  const std::optional<std::string> glyf = tables(Tag("glyf"));
  if (!head || !hhea || !maxp || !hmtx || !loca || !glyf || !Bytes{*head}.Has(0, 54) || !Bytes{*hhea}.Has(0, 36) ||
      !Bytes{*maxp}.Has(0, 6)) {
    return std::nullopt;
  }
  const size_t count = Bytes{*maxp}.U16(4);
  const size_t longMetrics = Bytes{*hhea}.U16(34);
  const bool longOffsets = Bytes{*head}.I16(50) != 0;
  const Bytes offsets{*loca};
  const Bytes metrics{*hmtx};
  if (count == 0 || longMetrics == 0 || longMetrics > count || !offsets.Has(0, (count + 1) * (longOffsets ? 4 : 2)) ||
      !metrics.Has(0, 4 * longMetrics + 2 * (count - longMetrics))) {
    return std::nullopt;
  }
  // A glyph whose entry points outside the table is empty.
  const auto glyph = [&](size_t g) {
    const size_t start = longOffsets ? offsets.U32(4 * g) : 2u * offsets.U16(2 * g);
    const size_t end = longOffsets ? offsets.U32(4 * g + 4) : 2u * offsets.U16(2 * g + 2);
    return start < end && end <= glyf->size() ? std::string_view(*glyf).substr(start, end - start) : std::string_view();
  };

  // The glyphs in their new order, the parts of composite glyphs after them.
  std::vector<uint32_t> glyphs;
  std::vector<int32_t> renumbered(count, -1);
  const auto add = [&](uint32_t g) {
    if (g >= count || renumbered[g] >= 0 || glyphs.size() >= 0xFFFF) return;
    renumbered[g] = static_cast<int32_t>(glyphs.size());
    glyphs.push_back(g);
  };
  for (const uint32_t g : order) add(g);
  if (glyphs.empty()) add(0);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const std::string_view data = glyph(glyphs[i]);
    for (const size_t place : ComponentPlaces(Bytes{data})) add(Bytes{data}.U16(place));
  }

  std::string newGlyf;
  std::string newLoca;
  std::string newHmtx;
  for (const uint32_t g : glyphs) {
    PutU32(newLoca, static_cast<uint32_t>(newGlyf.size()));
    const std::string_view data = glyph(g);
    const size_t at = newGlyf.size();
    newGlyf += data;
    for (const size_t place : ComponentPlaces(Bytes{data})) {
      const uint16_t part = Bytes{data}.U16(place);
      SetU16(newGlyf, at + place, part < count && renumbered[part] >= 0 ? static_cast<uint32_t>(renumbered[part]) : 0);
    }
    newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
    PutU16(newHmtx, metrics.U16(4 * std::min<size_t>(g, longMetrics - 1)));
    PutU16(newHmtx, g < longMetrics ? metrics.U16(4 * g + 2) : metrics.U16(4 * longMetrics + 2 * (g - longMetrics)));
  }
  PutU32(newLoca, static_cast<uint32_t>(newGlyf.size()));
  SetU32(*head, 8, 0);   // checksum adjustment, set for the new file
  SetU16(*head, 50, 1);  // long offsets
  SetU16(*hhea, 34, static_cast<uint32_t>(glyphs.size()));
  SetU16(*maxp, 4, static_cast<uint32_t>(glyphs.size()));
  std::map<uint32_t, std::string> out;
  out[Tag("head")] = std::move(*head);
  out[Tag("hhea")] = std::move(*hhea);
  out[Tag("maxp")] = std::move(*maxp);
  out[Tag("hmtx")] = std::move(newHmtx);
  out[Tag("loca")] = std::move(newLoca);
  out[Tag("glyf")] = std::move(newGlyf);
  for (const uint32_t tag : {Tag("cvt "), Tag("fpgm"), Tag("prep")}) {
    if (std::optional<std::string> table = tables(tag)) out[tag] = std::move(*table);
  }
  return SfntFile(out);
}

// ---------------------------------------------------------------- CFF

namespace {

// An INDEX: `count` items whose bytes are data[base + offsets[i], base + offsets[i + 1]).
struct CffIndex {
  size_t start = 0;
  size_t end = 0;
  size_t base = 0;
  std::vector<uint32_t> offsets;
  size_t Count() const { return offsets.empty() ? 0 : offsets.size() - 1; }
  std::string_view Item(std::string_view data, size_t i) const {
    return data.substr(base + offsets[i], offsets[i + 1] - offsets[i]);
  }
};

bool ReadIndex(Bytes b, size_t at, CffIndex& index) {
  index = {};
  index.start = at;
  if (!b.Has(at, 2)) return false;
  const size_t count = b.U16(at);
  if (count == 0) {
    index.end = at + 2;
    return true;
  }
  if (!b.Has(at, 3)) return false;
  const int size = b.U8(at + 2);
  if (size < 1 || size > 4 || !b.Has(at + 3, (count + 1) * static_cast<size_t>(size))) return false;
  index.base = at + 2 + (count + 1) * static_cast<size_t>(size);  // offsets count from 1
  index.offsets.resize(count + 1);
  for (size_t i = 0; i <= count; ++i) {
    index.offsets[i] = b.Offset(at + 3 + i * static_cast<size_t>(size), size);
    if (index.offsets[i] < 1 || (i > 0 && index.offsets[i] < index.offsets[i - 1])) return false;
  }
  if (!b.Has(index.base, index.offsets[count])) return false;
  index.end = index.base + index.offsets[count];
  return true;
}

void WriteIndex(std::string& out, const std::vector<std::string>& items) {
  PutU16(out, static_cast<uint32_t>(items.size()));
  if (items.empty()) return;
  size_t total = 1;
  for (const std::string& item : items) total += item.size();
  const int size = total <= 0xFF ? 1 : total <= 0xFFFF ? 2 : total <= 0xFFFFFF ? 3 : 4;
  out += static_cast<char>(size);
  size_t offset = 1;
  const auto put = [&out, size](size_t value) {
    for (int k = size - 1; k >= 0; --k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
  };
  put(offset);
  for (const std::string& item : items) put(offset += item.size());
  for (const std::string& item : items) out += item;
}

size_t IndexSize(const std::vector<std::string>& items) {
  std::string out;
  WriteIndex(out, items);
  return out.size();
}

// A DICT entry: its operator (an escaped one as 1200 + its second byte) and the bytes of
// its operands.
struct DictEntry {
  int op = 0;
  std::string_view operands;
};

constexpr int kCharset = 15, kEncoding = 16, kCharStrings = 17, kPrivate = 18, kSubrs = 19;
constexpr int kRos = 1230, kFdArray = 1236, kFdSelect = 1237;

bool ParseDict(std::string_view dict, std::vector<DictEntry>& entries) {
  entries.clear();
  const Bytes b{dict};
  size_t at = 0;
  size_t operands = 0;
  while (at < dict.size()) {
    const uint8_t byte = b.U8(at);
    if (byte <= 21) {
      int op = byte;
      const size_t end = at;
      ++at;
      if (byte == 12) {
        if (at >= dict.size()) return false;
        op = 1200 + b.U8(at++);
      }
      entries.push_back({op, dict.substr(operands, end - operands)});
      operands = at;
    } else if (byte == 28) {
      at += 3;
    } else if (byte == 29) {
      at += 5;
    } else if (byte == 30) {
      for (++at; at < dict.size(); ++at) {
        const uint8_t nibbles = b.U8(at);
        if ((nibbles & 0x0F) == 0x0F || (nibbles >> 4) == 0x0F) break;
      }
      ++at;
    } else if (byte >= 32 && byte <= 246) {
      at += 1;
    } else if (byte >= 247 && byte <= 254) {
      at += 2;
    } else {
      return false;
    }
    if (at > dict.size()) return false;
  }
  return true;
}

// The integer operands of an entry; nullopt for a real or a damaged operand.
std::optional<std::vector<int64_t>> Integers(std::string_view operands) {
  const Bytes b{operands};
  std::vector<int64_t> values;
  for (size_t at = 0; at < operands.size();) {
    const uint8_t byte = b.U8(at);
    if (byte >= 32 && byte <= 246) {
      values.push_back(byte - 139);
      at += 1;
    } else if (byte >= 247 && byte <= 250 && b.Has(at, 2)) {
      values.push_back((byte - 247) * 256 + b.U8(at + 1) + 108);
      at += 2;
    } else if (byte >= 251 && byte <= 254 && b.Has(at, 2)) {
      values.push_back(-(byte - 251) * 256 - b.U8(at + 1) - 108);
      at += 2;
    } else if (byte == 28 && b.Has(at, 3)) {
      values.push_back(b.I16(at + 1));
      at += 3;
    } else if (byte == 29 && b.Has(at, 5)) {
      values.push_back(static_cast<int32_t>(b.U32(at + 1)));
      at += 5;
    } else {
      return std::nullopt;
    }
  }
  return values;
}

void PutDictInteger(std::string& out, uint32_t value) {
  out += static_cast<char>(29);
  PutU32(out, value);
}

void PutOperator(std::string& out, int op) {
  if (op >= 1200) {
    out += static_cast<char>(12);
    out += static_cast<char>(op - 1200);
  } else {
    out += static_cast<char>(op);
  }
}

const DictEntry* Find(const std::vector<DictEntry>& entries, int op) {
  for (const DictEntry& entry : entries) {
    if (entry.op == op) return &entry;
  }
  return nullptr;
}

// One offset operand (or the last of several) of an entry.
std::optional<int64_t> LastInteger(const std::vector<DictEntry>& entries, int op, size_t count = 1) {
  const DictEntry* entry = Find(entries, op);
  if (entry == nullptr) return std::nullopt;
  const std::optional<std::vector<int64_t>> values = Integers(entry->operands);
  if (!values || values->size() != count) return std::nullopt;
  return values->back();
}

// The items of an INDEX.
std::vector<std::string_view> Items(std::string_view data, const CffIndex& index) {
  std::vector<std::string_view> items;
  for (size_t i = 0; i < index.Count(); ++i) items.push_back(index.Item(data, i));
  return items;
}

// A Private DICT and its local subroutines.
struct FontPrivate {
  std::vector<DictEntry> dict;
  std::vector<std::string_view> subrs;
};

std::optional<FontPrivate> ReadPrivate(std::string_view cff, const std::vector<DictEntry>& owner) {
  FontPrivate font;
  const DictEntry* entry = Find(owner, kPrivate);
  if (entry == nullptr) return font;
  const std::optional<std::vector<int64_t>> values = Integers(entry->operands);
  const Bytes b{cff};
  if (!values || values->size() != 2 || (*values)[0] < 0 || (*values)[1] < 0 ||
      !b.Has(static_cast<size_t>((*values)[1]), static_cast<size_t>((*values)[0]))) {
    return std::nullopt;
  }
  const auto offset = static_cast<size_t>((*values)[1]);
  if (!ParseDict(cff.substr(offset, static_cast<size_t>((*values)[0])), font.dict)) return std::nullopt;
  if (Find(font.dict, kSubrs) != nullptr) {
    const std::optional<int64_t> subrs = LastInteger(font.dict, kSubrs);
    CffIndex index;
    if (!subrs || *subrs < 0 || !ReadIndex(b, offset + static_cast<size_t>(*subrs), index)) return std::nullopt;
    font.subrs = Items(cff, index);
  }
  return font;
}

// The font DICT each glyph takes its Private DICT from.
bool ReadFdSelect(Bytes b, size_t at, size_t glyphs, size_t fonts, std::vector<uint8_t>& fdOf) {
  fdOf.assign(glyphs, 0);
  if (!b.Has(at, 1)) return false;
  const uint8_t format = b.U8(at);
  if (format == 0) {
    if (!b.Has(at + 1, glyphs)) return false;
    for (size_t g = 0; g < glyphs; ++g) fdOf[g] = b.U8(at + 1 + g);
  } else if (format == 3) {
    if (!b.Has(at + 1, 2)) return false;
    const size_t ranges = b.U16(at + 1);
    if (!b.Has(at + 3, 3 * ranges + 2)) return false;
    for (size_t r = 0; r < ranges; ++r) {
      const size_t first = b.U16(at + 3 + 3 * r);
      const size_t end = b.U16(at + 3 + 3 * (r + 1));  // the next range's first, or the sentinel
      for (size_t g = first; g < end && g < glyphs; ++g) fdOf[g] = b.U8(at + 5 + 3 * r);
    }
  } else {
    return false;
  }
  return std::all_of(fdOf.begin(), fdOf.end(), [fonts](uint8_t fd) { return fd < fonts; });
}

// Which subroutines the glyphs call: a walk through their Type 2 charstrings that follows the
// calls and counts the stem hints (the masks after them are as many bits long).
class SubroutineWalk {
 public:
  SubroutineWalk(const std::vector<std::string_view>& globals, std::vector<bool>& usedGlobals)
      : globals_(globals), usedGlobals_(usedGlobals) {}

  // False when the charstring is damaged: the caller then keeps every subroutine.
  bool Glyph(std::string_view charstring, const std::vector<std::string_view>& locals, std::vector<bool>& usedLocals) {
    locals_ = &locals;
    usedLocals_ = &usedLocals;
    stems_ = 0;
    stack_ = 0;
    last_ = 0;
    return Run(charstring, 0) != Result::kDamaged;
  }

 private:
  enum class Result { kReturned, kEnded, kDamaged };
  static int32_t Bias(size_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

  void Push(int64_t value) {
    ++stack_;
    last_ = value;
  }

  Result Call(const std::vector<std::string_view>& subrs, std::vector<bool>& used, int depth) {
    if (stack_ == 0 || depth > 10) return Result::kDamaged;
    --stack_;
    const int64_t index = last_ + Bias(subrs.size());
    if (index < 0 || static_cast<size_t>(index) >= subrs.size()) return Result::kDamaged;
    used[static_cast<size_t>(index)] = true;
    return Run(subrs[static_cast<size_t>(index)], depth + 1);
  }

  Result Run(std::string_view code, int depth) {
    const Bytes b{code};
    for (size_t at = 0; at < code.size();) {
      const uint8_t op = b.U8(at);
      if (op == 28) {
        if (!b.Has(at, 3)) return Result::kDamaged;
        Push(b.I16(at + 1));
        at += 3;
      } else if (op >= 32 && op <= 246) {
        Push(op - 139);
        at += 1;
      } else if (op >= 247 && op <= 254) {
        if (!b.Has(at, 2)) return Result::kDamaged;
        Push(op <= 250 ? (op - 247) * 256 + b.U8(at + 1) + 108 : -(op - 251) * 256 - b.U8(at + 1) - 108);
        at += 2;
      } else if (op == 255) {
        if (!b.Has(at, 5)) return Result::kDamaged;
        Push(static_cast<int32_t>(b.U32(at + 1)) / 65536);
        at += 5;
      } else {
        ++at;
        switch (op) {
          case 1:    // hstem
          case 3:    // vstem
          case 18:   // hstemhm
          case 23:   // vstemhm
            stems_ += stack_ / 2;
            stack_ = 0;
            break;
          case 19:   // hintmask
          case 20:   // cntrmask: the stems before it without an operator are vertical ones
            stems_ += stack_ / 2;
            stack_ = 0;
            at += (stems_ + 7) / 8;
            break;
          case 10: {  // callsubr
            const Result result = Call(*locals_, *usedLocals_, depth);
            if (result != Result::kReturned) return result;
            break;
          }
          case 29: {  // callgsubr
            const Result result = Call(globals_, usedGlobals_, depth);
            if (result != Result::kReturned) return result;
            break;
          }
          case 11:  // return
            return Result::kReturned;
          case 14:  // endchar
            return Result::kEnded;
          case 12:  // escaped: flex and the arithmetic operators
            if (at >= code.size()) return Result::kDamaged;
            if (b.U8(at) >= 34) stack_ = 0;
            ++at;
            break;
          default:
            stack_ = 0;
            break;
        }
      }
    }
    return Result::kReturned;
  }

  const std::vector<std::string_view>& globals_;
  std::vector<bool>& usedGlobals_;
  const std::vector<std::string_view>* locals_ = nullptr;
  std::vector<bool>* usedLocals_ = nullptr;
  size_t stems_ = 0;
  size_t stack_ = 0;
  int64_t last_ = 0;
};

// The subroutines that are called; the others are left as a bare "return".
std::vector<std::string> KeptSubroutines(const std::vector<std::string_view>& subrs, const std::vector<bool>& used) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < subrs.size(); ++i) kept.push_back(used[i] ? std::string(subrs[i]) : std::string(1, '\x0B'));
  return kept;
}

// The operators whose operands name strings, and those that place the font's structures: the
// subset writes its own.
bool DroppedFromTop(int op) {
  switch (op) {
    case 0: case 1: case 2: case 3: case 4: case 1200: case 1221: case 1222: case 1238:  // strings
    case 1220:                                                                             // a base font
    case kCharset: case kEncoding: case kCharStrings: case kPrivate: case kRos: case 1234: case kFdArray:
    case kFdSelect:
      return true;
    default:
      return false;
  }
}

std::string CopiedDict(const std::vector<DictEntry>& entries, bool (*dropped)(int)) {
  std::string dict;
  for (const DictEntry& e : entries) {
    if (dropped(e.op)) continue;
    dict += e.operands;
    PutOperator(dict, e.op);
  }
  return dict;
}

}  // namespace

std::optional<std::string> SubsetCff(std::string_view cff, const std::vector<uint32_t>& order) {
  const Bytes b{cff};
  if (!b.Has(0, 4) || b.U8(0) != 1) return std::nullopt;
  const size_t headerSize = b.U8(2);
  CffIndex names;
  CffIndex tops;
  CffIndex strings;
  CffIndex globalIndex;
  if (!ReadIndex(b, headerSize, names) || names.Count() != 1 || !ReadIndex(b, names.end, tops) || tops.Count() != 1 ||
      !ReadIndex(b, tops.end, strings) || !ReadIndex(b, strings.end, globalIndex)) {
    return std::nullopt;
  }
  std::vector<DictEntry> top;
  if (!ParseDict(tops.Item(cff, 0), top)) return std::nullopt;
  const std::optional<int64_t> charStringsAt = LastInteger(top, kCharStrings);
  CffIndex charStringIndex;
  if (!charStringsAt || *charStringsAt <= 0 ||
      !ReadIndex(b, static_cast<size_t>(*charStringsAt), charStringIndex) || charStringIndex.Count() == 0) {
    return std::nullopt;
  }
  const std::vector<std::string_view> charStrings = Items(cff, charStringIndex);
  const std::vector<std::string_view> globals = Items(cff, globalIndex);
  const size_t glyphs = charStrings.size();

  // The font DICTs with their Private DICTs: those of the FDArray in a font keyed by CIDs,
  // else the Top DICT's own.
  std::vector<std::vector<DictEntry>> fontDicts;
  std::vector<FontPrivate> privates;
  std::vector<uint8_t> fdOf(glyphs, 0);
  if (Find(top, kRos) != nullptr) {
    const std::optional<int64_t> arrayAt = LastInteger(top, kFdArray);
    const std::optional<int64_t> selectAt = LastInteger(top, kFdSelect);
    CffIndex array;
    if (!arrayAt || !selectAt || *arrayAt <= 0 || *selectAt <= 0 || !ReadIndex(b, static_cast<size_t>(*arrayAt), array) ||
        array.Count() == 0 || array.Count() > 255 ||
        !ReadFdSelect(b, static_cast<size_t>(*selectAt), glyphs, array.Count(), fdOf)) {
      return std::nullopt;
    }
    for (size_t f = 0; f < array.Count(); ++f) {
      fontDicts.emplace_back();
      std::optional<FontPrivate> font;
      if (!ParseDict(array.Item(cff, f), fontDicts.back()) || !(font = ReadPrivate(cff, fontDicts.back()))) {
        return std::nullopt;
      }
      privates.push_back(std::move(*font));
    }
  } else {
    std::optional<FontPrivate> font = ReadPrivate(cff, top);
    if (!font) return std::nullopt;
    fontDicts.emplace_back();
    privates.push_back(std::move(*font));
  }

  // The glyphs of the subset, and the subroutines they call.
  std::vector<uint32_t> kept;
  for (const uint32_t g : order) {
    if (g < glyphs && kept.size() < 0xFFFF) kept.push_back(g);
  }
  if (kept.empty()) kept.push_back(0);
  std::vector<bool> usedGlobals(globals.size(), false);
  std::vector<std::vector<bool>> usedLocals;
  for (const FontPrivate& font : privates) usedLocals.emplace_back(font.subrs.size(), false);
  SubroutineWalk walk(globals, usedGlobals);
  for (const uint32_t g : kept) {
    const uint8_t fd = fdOf[g];
    if (!walk.Glyph(charStrings[g], privates[fd].subrs, usedLocals[fd])) {
      usedGlobals.assign(globals.size(), true);
      for (auto& used : usedLocals) used.assign(used.size(), true);
      break;
    }
  }

  // Every offset is written in five bytes, so that the sizes are known before the offsets.
  const auto topDict = [&](uint32_t charset, uint32_t charStringsOffset, uint32_t arrayOffset, uint32_t selectOffset) {
    std::string dict;
    for (const uint32_t sid : {391u, 392u}) PutDictInteger(dict, sid);  // Adobe, Identity
    PutDictInteger(dict, 0);
    PutOperator(dict, kRos);
    dict += CopiedDict(top, DroppedFromTop);
    PutDictInteger(dict, static_cast<uint32_t>(kept.size()));
    PutOperator(dict, 1234);  // CIDCount
    PutDictInteger(dict, charset);
    PutOperator(dict, kCharset);
    PutDictInteger(dict, charStringsOffset);
    PutOperator(dict, kCharStrings);
    PutDictInteger(dict, arrayOffset);
    PutOperator(dict, kFdArray);
    PutDictInteger(dict, selectOffset);
    PutOperator(dict, kFdSelect);
    return dict;
  };
  std::vector<std::string> privateDicts;
  for (const FontPrivate& font : privates) {
    std::string dict = CopiedDict(font.dict, [](int op) { return op == kSubrs; });
    if (!font.subrs.empty()) {
      // The subroutines follow the DICT: their offset is the DICT's own length.
      PutDictInteger(dict, static_cast<uint32_t>(dict.size() + 6));
      PutOperator(dict, kSubrs);
    }
    privateDicts.push_back(std::move(dict));
  }
  std::vector<std::string> localSubrs;
  for (size_t f = 0; f < privates.size(); ++f) {
    std::string index;
    if (!privates[f].subrs.empty()) WriteIndex(index, KeptSubroutines(privates[f].subrs, usedLocals[f]));
    localSubrs.push_back(std::move(index));
  }
  const auto fontArray = [&](uint32_t firstPrivate) {
    std::vector<std::string> dicts;
    uint32_t offset = firstPrivate;
    for (size_t f = 0; f < privates.size(); ++f) {
      std::string dict = CopiedDict(fontDicts[f], DroppedFromTop);
      PutDictInteger(dict, static_cast<uint32_t>(privateDicts[f].size()));
      PutDictInteger(dict, offset);
      PutOperator(dict, kPrivate);
      dicts.push_back(std::move(dict));
      offset += static_cast<uint32_t>(privateDicts[f].size() + localSubrs[f].size());
    }
    return dicts;
  };

  std::string charset(1, '\0');  // format 0: glyph i is CID i
  for (size_t i = 1; i < kept.size(); ++i) PutU16(charset, static_cast<uint32_t>(i));
  std::string select(1, '\x03');  // format 3: ranges of glyphs of one font DICT
  std::string ranges;
  uint32_t rangeCount = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0 && fdOf[kept[i]] == fdOf[kept[i - 1]]) continue;
    PutU16(ranges, static_cast<uint32_t>(i));
    ranges += static_cast<char>(fdOf[kept[i]]);
    ++rangeCount;
  }
  PutU16(select, rangeCount);
  select += ranges;
  PutU16(select, static_cast<uint32_t>(kept.size()));
  std::vector<std::string> outlines;
  for (const uint32_t g : kept) outlines.emplace_back(charStrings[g]);
  const std::vector<std::string> stringItems = {"Adobe", "Identity"};
  std::string globalSubrs;
  WriteIndex(globalSubrs, KeptSubroutines(globals, usedGlobals));

  const size_t before = 4 + (names.end - names.start) + IndexSize({topDict(0, 0, 0, 0)}) + IndexSize(stringItems) +
                        globalSubrs.size();
  const size_t charsetOffset = before;
  const size_t selectOffset = charsetOffset + charset.size();
  const size_t charStringsOffset = selectOffset + select.size();
  const size_t arrayOffset = charStringsOffset + IndexSize(outlines);
  const size_t privateOffset = arrayOffset + IndexSize(fontArray(0));
  if (privateOffset > 0x7FFFFFFF) return std::nullopt;

  std::string out = {'\x01', '\x00', '\x04', '\x04'};
  out += cff.substr(names.start, names.end - names.start);
  WriteIndex(out, {topDict(static_cast<uint32_t>(charsetOffset), static_cast<uint32_t>(charStringsOffset),
                           static_cast<uint32_t>(arrayOffset), static_cast<uint32_t>(selectOffset))});
  WriteIndex(out, stringItems);
  out += globalSubrs;
  out += charset;
  out += select;
  WriteIndex(out, outlines);
  WriteIndex(out, fontArray(static_cast<uint32_t>(privateOffset)));
  for (size_t f = 0; f < privates.size(); ++f) out += privateDicts[f] + localSubrs[f];
  return out;
}

}  // namespace vornel::pdf
