#include "view/core/MarkedBars.h"

#include <array>
#include <cstdint>
#include <optional>

#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/text/FormatText.h"

namespace vornel::view {

namespace {

// The note values a bar is counted in, by the denominator that names them.
struct ValueName {
  int denominator;
  const char* one;
  const char* many;
};
constexpr std::array<ValueName, 7> kValueNames = {{{1, "semibreve", "semibreves"},
                                                   {2, "minim", "minims"},
                                                   {4, "crotchet", "crotchets"},
                                                   {8, "quaver", "quavers"},
                                                   {16, "semiquaver", "semiquavers"},
                                                   {32, "demisemiquaver", "demisemiquavers"},
                                                   {64, "hemidemisemiquaver", "hemidemisemiquavers"}}};

// `ticks` in the largest note value, from the time signature's own down, that counts them
// whole ("3 crotchets"); nothing when none does (a tuplet's share).
std::optional<std::string> CountedIn(uint32_t ticks, int denominator) {
  for (const ValueName& value : kValueNames) {
    if (value.denominator < denominator) continue;
    const uint32_t unit = nChord::kWholeTicks / static_cast<uint32_t>(value.denominator);
    if (unit == 0 || ticks % unit != 0) continue;
    const uint32_t count = ticks / unit;
    return FormatText("%u %s", count, count == 1 ? value.one : value.many);
  }
  return std::nullopt;
}

// The time signature a voice has reached before event `end`: its own last change, else the
// one the same voice of the system before ended in (its cutting carried it on), else the
// section's.
std::pair<int, int> MeterBefore(const CSystemArray& section, size_t system, size_t line, size_t voice, size_t end) {
  const auto named = [](const CMetaEvent& signature) {
    const Meter meter = Meter::From(signature.cx, signature.cy);
    return std::pair<int, int>{static_cast<int>(meter.numerator), static_cast<int>(meter.denominator)};
  };
  const CStaveArray* drawn = section.systems.at(system);
  if (drawn != nullptr && line < drawn->lines.size()) {
    const nChordArray& events = drawn->Line(line)->Voice(voice);
    for (size_t i = std::min(end, events.size()); i-- > 0;) {
      const nChord* e = events.at(i);
      if (e == nullptr || !e->IsMeterChange()) continue;
      if (const CMetaEvent* signature = e->metaEvents.Find(CMetaEvent::kTimeSignature)) return named(*signature);
    }
  }
  const CStaveArray* before = system > 0 ? section.systems.at(system - 1) : nullptr;
  if (before != nullptr && line < before->lines.size()) {
    if (const CMetaEvent* signature = before->Line(line)->Voice(voice).CurrentTimeSignature()) return named(*signature);
  }
  const Meter meter = Meter::From(section.numerator, section.denominator);
  return {static_cast<int>(meter.numerator), static_cast<int>(meter.denominator)};
}

}  // namespace

std::string MarkedBarReason(const nChord& closing, int numerator, int denominator) {
  if (!closing.IsBarLine()) return {};
  // Short enough for the status bar's message field of a window on a laptop's screen.
  const bool forced = closing.IsForcedBarLine();
  if (closing.position == 0) return forced ? "Forced bar line (red): it stands where it was put." : "";
  // A bar line left where its bar holds less than the time signature counts, or (kept by an
  // edit) more (marked "!"). A kept bar line counts its whole bar.
  const Meter meter = Meter::From(numerator, denominator);
  const int den = static_cast<int>(meter.denominator);
  const int num = static_cast<int>(meter.numerator);
  const bool tooLong = closing.KeepsBar() && closing.position > meter.barLength;
  const std::optional<std::string> holds = CountedIn(closing.position, den);
  const std::optional<std::string> counts = CountedIn(meter.barLength, den);
  std::string reason;
  if (tooLong) {
    reason = holds && counts ? FormatText("Bar too long (!): %s of %d/%d's %s.", holds->c_str(), num, den, counts->c_str())
                             : FormatText("Bar too long (!): more than %d/%d counts.", num, den);
  } else {
    reason = holds && counts ? FormatText("Short bar (!): %s of %d/%d's %s.", holds->c_str(), num, den, counts->c_str())
                             : FormatText("Short bar (!): less than %d/%d counts.", num, den);
  }
  if (forced) reason += " Forced bar line (red).";
  return reason;
}

std::string MarkedBarReasonAt(const CSystemArray& section, size_t system, size_t line, size_t voice, size_t column) {
  if (system >= section.systems.size()) return {};
  const CStaveArray* drawn = section.systems.at(system);
  if (drawn == nullptr || line >= drawn->lines.size()) return {};
  const nChordArray& events = drawn->Line(line)->Voice(voice);
  const nChord* closing = nullptr;
  size_t at = events.size();
  for (size_t i = column; i < events.size(); ++i) {
    const nChord* e = events.at(i);
    if (e != nullptr && e->IsBarLine() && !e->IsStaveBreak()) {
      closing = e;
      at = i;
      break;
    }
  }
  if (closing == nullptr) {
    // A system's last bar may end at the bar line that opens the next shown system.
    bool inBar = false;
    for (size_t i = column; i < events.size(); ++i) inBar = inBar || (events.at(i) != nullptr && events.at(i)->IsChord());
    if (!inBar) return {};
    for (size_t s = system + 1; s < section.systems.size() && closing == nullptr; ++s) {
      const CStaveArray* next = section.systems.at(s);
      if (next == nullptr || next->hidden != 0) continue;
      if (line >= next->lines.size()) return {};
      const nChordArray& after = next->Line(line)->Voice(voice);
      for (size_t i = 0; i < after.size(); ++i) {
        if (after.at(i) == nullptr) continue;
        if (after.at(i)->IsBarLine() && !after.at(i)->IsStaveBreak()) closing = after.at(i);
        break;
      }
      if (closing == nullptr) return {};
    }
    if (closing == nullptr) return {};
  }
  const auto [numerator, denominator] = MeterBefore(section, system, line, voice, at);
  return MarkedBarReason(*closing, numerator, denominator);
}

}  // namespace vornel::view
