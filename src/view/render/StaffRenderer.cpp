#include "view/render/StaffRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CKey.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/CVoicesArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/UserPrompts.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "view/render/TabFonts.h"

namespace vornel {

namespace {

// What the stave's music is (not its texts) and, of that, what a slur goes around: the notes
// and what stands on them; not the lines it crosses (staff, bar lines), the stave's signs nor
// the chord marks that reach across the whole staff.
struct InkKind {
  bool music = false;
  bool obstacle = false;
};
constexpr std::array<InkKind, static_cast<size_t>(InkSource::kCount)> kInkKinds = [] {
  std::array<InkKind, static_cast<size_t>(InkSource::kCount)> kinds{};
  for (const InkSource s : {InkSource::kStaffLine, InkSource::kBarLine, InkSource::kClef, InkSource::kKeySignature,
                            InkSource::kTimeSignature, InkSource::kRhythmFlag, InkSource::kTabLetter,
                            InkSource::kBourdon, InkSource::kChordEffect}) {
    kinds[static_cast<size_t>(s)].music = true;
  }
  for (const InkSource s : {InkSource::kLedgerLine, InkSource::kNoteHead, InkSource::kAccidental, InkSource::kRest,
                            InkSource::kDot, InkSource::kStem, InkSource::kBeam, InkSource::kFlag, InkSource::kTuplet,
                            InkSource::kOrnament, InkSource::kFingering, InkSource::kSlur}) {
    kinds[static_cast<size_t>(s)] = {true, true};
  }
  return kinds;
}();

// The lowest ink of a stave's music (not of its texts), passed on to the observer before it;
// and the boxes of the notes and their marks that slurs keep clear of, in drawing coordinates.
class StaveMusicInk : public InkObserver {
 public:
  // On a tablature the letters are what its slurs go around, and stand for the heads.
  StaveMusicInk(InkObserver* next, Point origin, bool tablature)
      : next_(next), origin_(origin), tablature_(tablature) {}
  void OnInk(const InkItem& item) override {
    if (IsMusic(item.source) || (countAll_ && item.source != InkSource::kScreenMark)) {
      bottom_ = std::max(bottom_, item.bottom);
    }
    const bool letter = tablature_ && (item.source == InkSource::kTabLetter || item.source == InkSource::kBourdon);
    const bool obstacle = IsObstacle(item.source) || letter;
    if (obstacle || IsSign(item.source)) {
      const StaffInk ink{{static_cast<int32_t>(std::floor(item.left)) - origin_.x,
                          static_cast<int32_t>(std::floor(item.top)) - origin_.y,
                          static_cast<int32_t>(std::ceil(item.right)) - origin_.x,
                          static_cast<int32_t>(std::ceil(item.bottom)) - origin_.y},
                         item.source == InkSource::kNoteHead || letter, item.source == InkSource::kSlur,
                         item.source == InkSource::kRest};
      if (obstacle) obstacles_.push_back(ink);
      markObstacles_.push_back(ink);
    }
    if (next_ != nullptr) next_->OnInk(item);
  }
  void OnErase(const InkItem& item) override {
    if (next_ != nullptr) next_->OnErase(item);
  }
  std::optional<double> Bottom() const { return bottom_ > -1e300 ? std::optional<double>(bottom_) : std::nullopt; }
  const std::vector<StaffInk>& Obstacles() const { return obstacles_; }
  // The same and the stave's signs (clef, key and time signatures): a mark beside a note keeps
  // clear of them too, where a slur passes them by.
  const std::vector<StaffInk>& MarkObstacles() const { return markObstacles_; }
  // While set, every kind of ink counts for the bottom: the directions under a staff, which
  // its lyrics stand under too.
  void CountAll(bool all) { countAll_ = all; }

 private:
  static InkKind KindOf(InkSource source) {
    const auto i = static_cast<size_t>(source);
    return i < kInkKinds.size() ? kInkKinds[i] : InkKind{};
  }
  static bool IsMusic(InkSource source) { return KindOf(source).music; }
  static bool IsObstacle(InkSource source) { return KindOf(source).obstacle; }
  static bool IsSign(InkSource source) {
    return source == InkSource::kClef || source == InkSource::kKeySignature || source == InkSource::kTimeSignature;
  }
  InkObserver* next_;
  Point origin_;
  bool tablature_;
  bool countAll_ = false;
  double bottom_ = -1e300;
  std::vector<StaffInk> obstacles_;
  std::vector<StaffInk> markObstacles_;
};

}  // namespace

StaffRenderer::StaffRenderer(const CClef& stave, GraphicUtil& g) : StaveContext(stave, g) {}

StaffRenderer::~StaffRenderer() = default;

// ---------------------------------------------------------------------------------------------
// Entry

void StaffRenderer::Draw(int32_t zoom, const CVoicesArray& voices, Rect& rect, int32_t indent, const CKey* key,
                         int32_t columnWidth) {
  if (voices.size() < 2 || voices.at(0) == nullptr || voices.at(1) == nullptr) {
    throw std::invalid_argument("a stave is drawn from two voices");
  }
  frame_.zoom = SaneZoom(zoom);
  page_ = rect;
  indent_ = indent;
  frame_.leftMargin = indent;
  places_.chordPositions.clear();
  places_.drawnNotes.clear();
  drawType_ = stave_.IsTablature() ? 1 : 0;
  const CTabInstrument* tab = stave_.tabInstrument;
  places_.tabMode = tab != nullptr ? (tab->flagGroup & 3) : 0;
  // The percussion style of a tablature draws its own rows and flags; a staff of the same kit
  // is drum notation.
  if (tab != nullptr && tab->tabStyle == CTabInstrument::kOwnFlags && stave_.IsTablature()) {
    drawType_ = 1;
    places_.tabMode = 1;
  }
  lastDrawn_ = nullptr;
  if (key != nullptr) {
    key_ = *key;
    keyTransposition_ = 0;
  }
  ComputeTimeLayout(voices, rect, columnWidth);
  ComputeColumnRoom(voices, columnWidth);
  voices_ = &voices;
  bourdonDrop_.reset();

  // Each voice starts in the stave's own clef.
  const int32_t ownClef = stave_.clefId;
  clef_ = ownClef;
  stepOffset_ = 0;
  shownVoices_ = stave_.ShownVoices(g_.dc.IsPrinting());
  // A voice the paper shows against the view mode, and that holds nothing, is not drawn (the
  // frame would be drawn twice).
  if (shownVoices_ != stave_.enabledVoices && shownVoices_ == CClef::kBothVoicesMerged) {
    if (voices.at(1)->empty()) {
      shownVoices_ = CClef::kUpperVoice;
    } else if (voices.at(0)->empty()) {
      shownVoices_ = CClef::kLowerVoice;
    }
  }
  int shown = shownVoices_;
  Rect laidOut = rect;
  DeviceContext& dc = g_.dc;
  StaveMusicInk music(dc.GetInkObserver(), dc.GetViewportOrg(), IsTablature());
  InkObserver* const outer = dc.SetInkObserver(&music);
  lyrics_.clear();
  deferLyrics_ = true;
  slurs_.clear();
  deferSlurs_ = !IsTablature();
  deferTabSlurs_ = IsTablature();
  hand_ = KeyboardHand(voices, shown);
  rhythmOnStaves_ = IsTablature() && stave_.definition != nullptr && WritesKeyboardScore(*stave_.definition, voices);
  try {
    if (hand_ != Hand::kAll) {
      DrawKeyboardHand(*voices.at(0), columnWidth);
      laidOut.bottom = frame_.area.bottom;
      shown = -1;
    }
    if (shown == 1 || shown == 2 || shown == 3) {
      laidOut = rect;
      const bool full = !(shown == 2 && places_.currentVoice == 0);
      DrawLineVoice(*voices.at(1), 1, stave_.stemDirection, full, columnWidth);
      laidOut.bottom = frame_.area.bottom;
    }
    if (shown == 0 || shown == 2 || shown == 3) {
      clef_ = ownClef;
      stepOffset_ = 0;
      const bool full = !(shown == 2 && places_.currentVoice != 0);
      DrawLineVoice(*voices.at(0), 0, 0, full, columnWidth);
      laidOut.bottom = frame_.area.bottom;
    }
    DrawSystemEndRepeat();
    if (places_.shortBarAtEnd) DrawShortBarMark(LinesRight() - frame_.columnWidth / 2);
    deferSlurs_ = false;
    if (deferTabSlurs_) DeferRunningSlurs(shown);
    deferTabSlurs_ = false;
    // Ornaments and fingering keep clear of the stems and beams of both voices and of the
    // stave's signs; slurs go round them.
    DrawDeferredOrnaments(music.MarkObstacles());
    DrawDeferredFingerings(music.MarkObstacles());
    DrawDeferredSlurs(music.Obstacles());
    music.CountAll(true);
    DrawDeferredDirections(music.Obstacles());
    if (!IsTablature()) DrawRunningSpans(music.Obstacles(), shown);
    music.CountAll(false);
    dc.SetInkObserver(outer);
    deferLyrics_ = false;
    const std::optional<double> bottom = music.Bottom();
    DrawDeferredLyrics(bottom ? static_cast<int32_t>(std::ceil(*bottom)) - dc.GetViewportOrg().y : INT32_MIN);
  } catch (const std::exception&) {
    dc.SetInkObserver(outer);
    RestoreFont();
    ReportFailure(rect);
  }
  dc.SetInkObserver(outer);
  deferLyrics_ = false;
  lyrics_.clear();
  deferSlurs_ = false;
  deferTabSlurs_ = false;
  slurs_.clear();
  fingerings_.clear();
  ornaments_.clear();
  elementTexts_.clear();
  directions_.clear();
  musicInk_ = nullptr;
  lyricFloor_ = INT32_MIN;
  rect.bottom = frame_.area.bottom != 0 ? frame_.area.bottom : laidOut.bottom;
  for (CVoiceGroup& group : places_.voiceGroups) group.Reset();
  places_.active = false;
  voices_ = nullptr;
  hand_ = Hand::kAll;
  rhythmOnStaves_ = false;
  columnsOf_ = nullptr;
  eventsOf_ = nullptr;
  keyboard_.reset();
  merged_.clear();
}

StaffRenderer::Hand StaffRenderer::KeyboardHand(const CVoicesArray& voices, int shown) const {
  const CInstrumentDlg* d = stave_.definition;
  if (IsTablature() || d == nullptr || (shown != CClef::kUpperVoice && shown != CClef::kLowerVoice)) return Hand::kAll;
  if (!WritesKeyboardScore(*d, voices)) return Hand::kAll;
  return shown == CClef::kUpperVoice ? Hand::kUpper : Hand::kLower;
}

int StaffRenderer::MiddleLinePitch() const {
  switch (clef_) {
    case CClef::kG8Clef: return 59;
    case CClef::kFClef: return 50;
    case CClef::kCClef: return 60;
    default: return 71;
  }
}

void StaffRenderer::DrawKeyboardHand(const nChordArray& lute, int32_t columnWidth) {
  // The written-out voices live until the stave's waiting marks are drawn.
  keyboard_ = TranscribeHand(lute, hand_ == Hand::kLower, MiddleLinePitch(), key_);
  columnsOf_ = &lute;
  eventsOf_ = nullptr;
  // The held voice first: the moving voice's columns are the ones the stave keeps.
  if (std::any_of(keyboard_->held.begin(), keyboard_->held.end(),
                  [](const auto& e) { return e != nullptr && e->IsChord() && !e->notes.empty(); })) {
    DrawVoice(keyboard_->held, 0, 1, true, columnWidth);
  }
  // Of a keyboard pair the upper staff draws the events of the lute's chords.
  if (hand_ == Hand::kUpper) eventsOf_ = &lute;
  raisedRests_ = BarsWithHeldNotes(keyboard_->held);
  DrawVoice(keyboard_->moving, 0, 0, true, columnWidth);
  raisedRests_.clear();
  eventsOf_ = nullptr;
}

std::vector<bool> StaffRenderer::BarsWithHeldNotes(const nChordArray& held) {
  std::vector<bool> marks(held.size(), false);
  size_t start = 0;
  bool sounds = false;
  for (size_t i = 0; i <= held.size(); ++i) {
    const nChord* e = i < held.size() ? held.at(i) : nullptr;
    if (i == held.size() || (e != nullptr && e->IsBarLine())) {
      std::fill(marks.begin() + static_cast<std::ptrdiff_t>(start), marks.begin() + static_cast<std::ptrdiff_t>(i),
                sounds);
      start = i + 1;
      sounds = false;
    } else if (e != nullptr && e->IsChord() && !e->notes.empty()) {
      sounds = true;
    }
  }
  return marks;
}

const nChord& StaffRenderer::EventsAt(const nChord& drawn, size_t index) const {
  if (eventsOf_ == nullptr || index >= eventsOf_->size()) return drawn;
  const nChord* lute = eventsOf_->at(index);
  return lute != nullptr && lute->IsChord() ? *lute : drawn;
}

void StaffRenderer::ReportFailure(const Rect& rect) {
  // A crossed frame stands where the notes would be; the message comes once per stave, never on
  // every repaint. The stave keeps that it was shown, so no drawing depends on another.
  const Rect frame{rect.left, frame_.area.top, rect.right, std::max(frame_.area.bottom, frame_.area.top + 1)};
  g_.DrawRectOutline(frame, 0x0000FF);
  g_.DrawThinLine(20, 0x0000FF, frame.left, frame.top, frame.right, frame.bottom);
  if (!places_.drawingErrorReported) {
    places_.drawingErrorReported = true;
    Prompts().ShowMessage(kStaffDrawingError, MessageKind::kError);
  }
}

void StaffRenderer::DrawVoice(const nChordArray& voice, int index, int32_t stemsDown, bool fullColour,
                              int32_t columnWidth) {
  drawing_ = {index, fullColour};
  places_.currentStemsDown = stemsDown;
  // A voice of the line takes the beam groups its system worked out; one the stave writes out
  // itself (a keyboard hand) holds its own.
  const size_t v = static_cast<size_t>(index & 1);
  const std::vector<uint8_t>& groups = places_.beamGroups[v];
  const bool lineVoice = voices_ != nullptr && v < voices_->size() && voices_->at(v) == &voice;
  beamGroups_ = lineVoice && groups.size() == voice.size() ? &groups : nullptr;
  if (!lineVoice && writtenBeams_ != nullptr && writtenBeams_->size() == voice.size()) beamGroups_ = writtenBeams_;
  // A voice written out of a line's voice (a merged voice's two voices) opens with the changes
  // that open the line's voice: one of them may start in a later bar.
  const bool written = columnsOf_ != nullptr && !merged_.empty() && columnsOf_->size() == voice.size();
  openingChange_ = drawType_ == 0 ? OpeningChange(written ? *columnsOf_ : voice) : nullptr;
  LayoutStave(voice, columnWidth);
  openingChange_ = nullptr;
  beamGroups_ = nullptr;
  places_.voicePositions[static_cast<size_t>(index)] = places_.chordPositions;
}

void StaffRenderer::DrawLineVoice(const nChordArray& voice, int index, int32_t stemsDown, bool fullColour,
                                  int32_t columnWidth) {
  if (IsTablature() || !HoldsMergedVoice(voice)) {
    DrawVoice(voice, index, stemsDown, fullColour, columnWidth);
    return;
  }
  const MergedStaffVoices& written =
      merged_.emplace_back(SeparateMergedVoices(voice, places_.beamGroups[static_cast<size_t>(index & 1)]));
  columnsOf_ = &voice;
  // The lower voice first: the upper voice's columns and places are the ones the stave keeps.
  // It holds the voice's changes of clef and key too, which it follows: the upper voice starts
  // again from the clef and key the system opens with, and the clef the system leaves is
  // recorded once, by the upper voice.
  const StaveState opening = SaveStaveState();
  restsUnder_ = true;
  recordClefs_ = false;
  DrawVoice(written.voices.held, index, 1, fullColour, columnWidth);
  restsUnder_ = false;
  RestoreStaveState(opening);
  // A third voice, stems up, its rests under the upper voice's notes.
  raisedRests_ = BarsWithHeldNotes(written.voices.held);
  if (!written.third.empty()) {
    DrawVoice(written.third, index, 0, fullColour, columnWidth);
    RestoreStaveState(opening);
    const std::vector<bool> third = BarsWithHeldNotes(written.third);
    for (size_t i = 0; i < raisedRests_.size() && i < third.size(); ++i) raisedRests_[i] = raisedRests_[i] || third[i];
  }
  recordClefs_ = true;
  // The upper voice draws the events of the voice's chords, and its rests stand high in the
  // bars where the voices under it sound.
  eventsOf_ = &voice;
  writtenBeams_ = &written.upperBeams;
  DrawVoice(written.voices.moving, index, stemsDown, fullColour, columnWidth);
  writtenBeams_ = nullptr;
  raisedRests_.clear();
  eventsOf_ = nullptr;
  columnsOf_ = nullptr;
}

StaffRenderer::StaveState StaffRenderer::SaveStaveState() const {
  return {clef_, stepOffset_, key_, keyTransposition_};
}

void StaffRenderer::RestoreStaveState(const StaveState& state) {
  clef_ = state.clef;
  stepOffset_ = state.stepOffset;
  key_ = state.key;
  keyTransposition_ = state.keyTransposition;
}

bool StaffRenderer::DrawsVoiceUnder() const {
  if (voice_ == nullptr) return false;
  if (keyboard_) return voice_ == &keyboard_->held;
  return !merged_.empty() && (voice_ == &merged_.back().voices.held || voice_ == &merged_.back().third);
}

// ---------------------------------------------------------------------------------------------
// Fonts

void StaffRenderer::SelectStaveFont() {
  FontSpec previous;
  if (drawType_ == 0) {
    notationFont_.reset();
    fontRecord_.emplace(stave_.definition != nullptr ? stave_.definition->notationFont : CNotationFont());
    notationFont_.emplace(*fontRecord_);
    notationFont_->CreateScaledFont(frame_.zoom, g_.dc);
    notationFont_->SelectScaledFont(g_.dc, 0, frame_.zoom, &previous);
  } else if (stave_.tabInstrument != nullptr) {
    previous = SelectTabFont(*stave_.tabInstrument, g_.dc, true, frame_.zoom);
  } else {
    previous = g_.dc.GetFont();
  }
  if (!previousFont_) previousFont_ = previous;
}

void StaffRenderer::RestoreFont() {
  if (previousFont_) g_.dc.SelectFont(*previousFont_);
  previousFont_.reset();
}

}  // namespace vornel
