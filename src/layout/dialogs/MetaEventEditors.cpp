/*
 * Maps each meta-event kind to an editor that copies the event into a dialog struct, shows it
 * through the installed dialog service, and writes the struct back only when the service returns
 * true and Validate reports nothing. The service sits in a process-wide slot whose default refuses
 * every dialog after reporting that it is missing; ScopedMetaEventDialogs installs another for its
 * own lifetime. Tempo and bar-pause events use number prompts instead of dialogs. Hyperlink,
 * caption, footnote and lyrics editors reach document state through the registry's document_ and
 * sectionCount_ callbacks. RunEditor picks the editor by the event's kind.
 */
#include "layout/dialogs/MetaEventEditors.h"

#include <algorithm>

#include "document/CBriotabDoc.h"
#include "layout/dialogs/ChordDialogs.h"
#include "layout/dialogs/SectionDialogs.h"
#include "model/instrument/CInstrument.h"
#include "model/events/CMetaEvent.h"
#include "platform/ServiceSlots.h"
#include "platform/UserPrompts.h"

namespace vornel {

namespace {

constexpr const char* kServiceName = "meta-event dialog";

// A service the editor's window installs, not drawing state: one per process by design.
MetaEventDialogs g_noDialogs;
// The slot starts with g_noDialogs, so MetaEventDialogWindows() has an object to call even before
// any window installs its own.
ObjectSlot<MetaEventDialogs> g_dialogs(kServiceName, g_noDialogs);

// The default of every dialog: nothing is installed to show it.
bool Missing() {
  ReportMissingService(kServiceName);
  // Returning false makes each default act like a cancelled dialog, so every editor leaves the
  // event unchanged.
  return false;
}

// Reads the struct from the event, shows it, and packs it back when the dialog was confirmed
// with every field in range.
template <typename Dialog, typename Show>
MetaEventEditorRegistry::Editor LinedEditor(Show show) {
  // `lower` is RunEditor's `view != 0`, passed to both From and To so the dialog reads and writes
  // the same side.
  return [show](CMetaEvent& event, bool lower) {
    Dialog dialog;
    dialog.From(event, lower);
    // `.*show` calls the chosen member on whichever service is installed now. A refusal or any
    // validation message returns before To, so a rejected edit never touches the event.
    if (!(MetaEventDialogWindows().*show)(dialog) || !dialog.Validate().empty()) return false;
    dialog.To(event, lower);
    return true;
  };
}

// Same sequence as LinedEditor, for dialogs whose From and To take no view flag; the flag is
// ignored.
template <typename Dialog, typename Show>
MetaEventEditorRegistry::Editor PlainEditor(Show show) {
  return [show](CMetaEvent& event, bool) {
    Dialog dialog;
    dialog.From(event);
    if (!(MetaEventDialogWindows().*show)(dialog) || !dialog.Validate().empty()) return false;
    dialog.To(event);
    return true;
  };
}

bool EditTempo(CMetaEvent& event, bool) {
  const auto answer = Prompts().PromptNumber(MetaEventEditorRegistry::kTempoCaption,
                                             MetaEventEditorRegistry::kTempoCaption, 20, 300, event.Tempo());
  if (!answer) return false;
  // Before the value is replaced, its bits 16–23 go to cx and bits 24–31 to cy; the value then
  // keeps only the answer's kTempoBits. For example, a value of 0x03020078 leaves cx 2 and cy 3.
  event.cx = static_cast<int32_t>((event.value >> 16) & 0xFF);
  event.cy = static_cast<int32_t>((event.value >> 24) & 0xFF);
  event.value = static_cast<uint32_t>(*answer) & CMetaEvent::kTempoBits;
  return true;
}

bool EditBarPause(CMetaEvent& event, bool) {
  // A bar count of 0 is offered as 1, since the prompt accepts only 1 to 24.
  const long bars = event.cx != 0 ? event.cx : 1;
  const auto answer = Prompts().PromptNumber(MetaEventEditorRegistry::kBarsCaption,
                                             MetaEventEditorRegistry::kBarsCaption, 1, 24, bars);
  if (!answer) return false;
  event.cx = static_cast<int32_t>(*answer);
  return true;
}

}  // namespace

bool MetaEventDialogs::EditTimeSignature(CTimeSignatureDlg&) { return Missing(); }
bool MetaEventDialogs::EditLegato(LegatoDlg&) { return Missing(); }
bool MetaEventDialogs::EditContinuo(CContinuoDlg&) { return Missing(); }
bool MetaEventDialogs::EditEnding(CEndingDlg&) { return Missing(); }
bool MetaEventDialogs::EditCrescendo(CCrescendo&) { return Missing(); }
bool MetaEventDialogs::EditBarre(CBarreDlg&) { return Missing(); }
bool MetaEventDialogs::EditHyperlink(CMetaHyperlink&) { return Missing(); }
bool MetaEventDialogs::EditBracket(CMeta_LBracketDlg&) { return Missing(); }
bool MetaEventDialogs::EditDynamics(CDynamicCtrl&) { return Missing(); }
bool MetaEventDialogs::EditClef(CClefChange&) { return Missing(); }
bool MetaEventDialogs::EditReprise(CMetaReprise&) { return Missing(); }
bool MetaEventDialogs::EditLyrics(CLyricsDlg&) { return Missing(); }

MetaEventDialogs& MetaEventDialogWindows() { return g_dialogs.Get(); }

// Keeps the service that Exchange hands back so the destructor can put it back; nested scopes
// restore correctly only if they end in reverse order.
ScopedMetaEventDialogs::ScopedMetaEventDialogs(MetaEventDialogs& dialogs) : previous_(g_dialogs.Exchange(&dialogs)) {}

ScopedMetaEventDialogs::~ScopedMetaEventDialogs() { g_dialogs.Exchange(previous_); }

// Register replaces any earlier editor of the same kind, so the last registration for a kind wins.
MetaEventEditorRegistry::MetaEventEditorRegistry() {
  Register(CMetaEvent::kTimeSignature, PlainEditor<CTimeSignatureDlg>(&MetaEventDialogs::EditTimeSignature));
  Register(CMetaEvent::kLegato, LinedEditor<LegatoDlg>(&MetaEventDialogs::EditLegato));
  Register(CMetaEvent::kContinuo, LinedEditor<CContinuoDlg>(&MetaEventDialogs::EditContinuo));
  Register(CMetaEvent::kEnding, LinedEditor<CEndingDlg>(&MetaEventDialogs::EditEnding));
  Register(CMetaEvent::kTempo, EditTempo);
  Register(CMetaEvent::kCrescendo, LinedEditor<CCrescendo>(&MetaEventDialogs::EditCrescendo));
  // Rasgueado marks are edited with the crescendo dialog.
  Register(CMetaEvent::kRasgueado, LinedEditor<CCrescendo>(&MetaEventDialogs::EditCrescendo));
  Register(CMetaEvent::kBarre, PlainEditor<CBarreDlg>(&MetaEventDialogs::EditBarre));
  Register(CMetaEvent::kHyperlink, [this](CMetaEvent& event, bool) {
    CMetaHyperlink dialog;
    dialog.From(event);
    // Without a document to ask, the byte the section is kept in bounds it.
    CBriotabDoc* doc = document_ ? document_() : nullptr;
    // The sectionCount_ callback wins when set. Otherwise the document's count is used, raised to
    // 1 when the document has no sections, and 255 is the fallback.
    dialog.sectionCount = sectionCount_ ? sectionCount_()
                          : doc != nullptr ? static_cast<int>(std::max<size_t>(doc->sections.size(), 1))
                                           : 255;
    if (!MetaEventDialogWindows().EditHyperlink(dialog) || !dialog.Validate().empty()) return false;
    dialog.To(event);
    return true;
  });
  Register(CMetaEvent::kStaveBracket, LinedEditor<CMeta_LBracketDlg>(&MetaEventDialogs::EditBracket));
  Register(CMetaEvent::kDynamics, PlainEditor<CDynamicCtrl>(&MetaEventDialogs::EditDynamics));
  Register(CMetaEvent::kBarPause, EditBarPause);
  Register(CMetaEvent::kClef, PlainEditor<CClefChange>(&MetaEventDialogs::EditClef));
  Register(CMetaEvent::kReprise, PlainEditor<CMetaReprise>(&MetaEventDialogs::EditReprise));
  // A grace-note group keeps its code in cx and its drawing flags in cy; "Delete me" marks the
  // event for removal.
  Register(CMetaEvent::kGraceNote, [](CMetaEvent& event, bool) {
    int code = event.cx;
    CGraceNotesDlg dialog;
    dialog.ReadFlags(event.cx, static_cast<uint32_t>(event.cy));
    // EditGraceNotes may change `code`. A false return leaves the event as it was.
    if (!EditGraceNotes(code, &dialog)) return false;
    if (dialog.deleteMe) {
      // Marking for deletion leaves cx and cy unchanged.
      event.kind = CMetaEvent::kDeleteMe;
    } else {
      event.cx = code;
      event.cy = static_cast<int32_t>(dialog.Flags());
    }
    return true;
  });
  // Captions and footnotes: the track text settings with the view's offsets and the document's
  // caption or footnote font.
  const auto trackText = [this](CMetaEvent& event, bool lower) {
    CBriotabDoc* doc = document_ ? document_() : nullptr;
    dfLogFont scratch;
    // Only footnotes take kFontFootnotes; every other kind sent here uses the caption font.
    const size_t fontIndex = event.kind == CMetaEvent::kFootnote ? kFontFootnotes : kFontCaptions;
    // Without a document, edits go to a local scratch font and are discarded.
    dfLogFont& font = doc != nullptr ? doc->settings.pageSettings.DocumentFont(fontIndex) : scratch;
    const int view = lower ? EventLocation::kTablature : EventLocation::kNotation;
    CTrackTextDlg dialog;
    dialog.FromEvent(event, view, font);
    // Captions and footnotes are shown through the section dialog service, not the meta-event one.
    if (!SectionEditingDialogs().EditTrackText(dialog) || !dialog.Validate().empty()) return false;
    dialog.ToEvent(event, view);
    // `font` refers to the document's shared font, so a confirmed edit changes it for every
    // caption or every footnote. The tuning comes from the dialog's own field.
    font = dialog.font;
    font.microTuning = dialog.fontTuning;
    return true;
  };
  Register(CMetaEvent::kCaption, trackText);
  Register(CMetaEvent::kFootnote, trackText);
  Register(CMetaEvent::kLyrics, [this](CMetaEvent& event, bool lower) {
    CBriotabDoc* doc = document_ ? document_() : nullptr;
    CInstrument* line = doc != nullptr ? doc->GetActiveInstrument() : nullptr;
    // Without a document the dialog edits a font of its own, which goes nowhere.
    dfLogFont scratch;
    dfLogFont& lyricsFont = doc != nullptr ? doc->settings.pageSettings.DocumentFont(kFontLyrics) : scratch;
    CLyricsDlg dialog;
    // A voice is passed only when the document has an active instrument; otherwise the dialog gets
    // null.
    dialog.From(event, lower, lyricsFont, line != nullptr ? &line->GetSelectedVoice() : nullptr);
    if (!MetaEventDialogWindows().EditLyrics(dialog) || !dialog.Validate().empty()) return false;
    dialog.To(event, lower);
    lyricsFont = dialog.font;
    return true;
  });
}

void MetaEventEditorRegistry::Register(uint8_t kind, Editor editor) { editors_[kind] = std::move(editor); }

bool MetaEventEditorRegistry::RunEditor(CMetaEvent& event, int view) {
  const auto found = editors_.find(event.kind);
  // A kind with no editor returns false and leaves the event untouched.
  return found != editors_.end() && found->second(event, view != 0);
}

}  // namespace vornel
