// The score view's entries in its command table, and its two context menus.

#include <algorithm>
#include <filesystem>

#include "document/CPageDlg.h"
#include "document/SectionWizard.h"
#include "midi/MidiDialogs.h"
#include "midi/MidiSection.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/TextFaces.h"
#include "platform/io/ProgramLauncher.h"
#include "view/FramePanes.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/core/CBriotabView.h"
#include "view/core/ViewIds.h"
#include "view/entry/KeyInput.h"
#include "view/entry/NoteEntry.h"

namespace vornel::view {

namespace {

// The same text serves as the prompt's title and its question.
constexpr const char* kResetBarsTitle = "Reset bars per staff";
// Upper bound offered by the bars-per-stave prompt, and checked again on the answer before the
// document is reset.
constexpr long kMostBarsPerStave = 24;
constexpr long kDefaultBarsPerStave = 4;
// Question and caption of the warning asked before a section is deleted; only a Yes answer goes
// on.
constexpr const char* kDeleteSectionQuestion = "OK to delete this entire section?";
constexpr const char* kDeleteSectionCaption = "This data will be lost!";

// Folder holding the document's file, used as the starting folder of the MIDI file prompt; a
// document with no path gives an empty string.
std::string DocumentFolder(const CBriotabDoc& doc) {
  const std::string& path = doc.GetPathName();
  return path.empty() ? std::string() : std::filesystem::path(path).parent_path().string();
}

// Any non-zero value becomes 0 and 0 becomes 1 (5 gives 0, 0 gives 1); the result is the new state
// as a bool.
bool Toggle(int32_t& flag) {
  flag = flag != 0 ? 0 : 1;
  return flag != 0;
}

}  // namespace

// The conditions are lambdas over this view, asked each time the table checks a command, so they
// follow whatever section is active then; hasSystems and idle test the section for null first, so
// a command guarded by them may dereference ActiveSection().
void CBriotabView::AddCommands() {
  CommandConditions when;
  when.hasSection = [this] { return ActiveSection() != nullptr; };
  when.hasSystems = [this] { return ActiveSection() != nullptr && !ActiveSection()->systems.empty(); };
  when.idle = [this] { return ActiveSection() != nullptr && !IsPlaying(); };
  when.hasLine = [this] { return HasActiveLine(*this); };
  AddPrintCommands(when);
  AddPageCommands(when);
  AddEditingCommands(when);
  AddNavigationCommands(when);
  AddSystemCommands(when);
  AddSectionCommands(when);
  AddEntryModeCommands();
  AddPlaybackCommands(when);

  // The tool groups take the table and the view directly and add their own conditions.
  CommandTable& t = commands_;
  // Section, voice, instrument, stave, chord and layout tools (view/commands/).
  AddSectionToolCommands(t, *this);
  AddInstrumentOptionCommands(t, *this);
  AddVoiceToolCommands(t, *this);
  AddChordEventCommands(t, *this);
  AddInstrumentClipboardCommands(t, *this);
  AddTuningCommands(t, *this);
  AddScoreDialogCommands(t, *this);
  AddRichTextCommands(t, *this);
  AddMailCommand(t, doc_);
  AddLayoutToolCommands(t, *this);
}

// The three print entries all go through RunPrint and differ only in the two flags passed; all
// need an active section.
void CBriotabView::AddPrintCommands(const CommandConditions& when) {
  CommandTable& t = commands_;
  CPageDlg& page = doc_.settings.pageSettings;
  t.Add(cmd::kPrint, [this](const CommandEvent&) { Window().RunPrint(false, true); }, when.hasSection);
  t.Add(cmd::kQuickPrint, [this](const CommandEvent&) { Window().RunPrint(false, false); }, when.hasSection);
  t.Add(cmd::kPrintPreview, [this](const CommandEvent&) { Window().RunPrint(true, false); }, when.hasSection);
  // The printer's paper and orientation become the document's.
  t.Add(cmd::kPrintSetup, [this, &page](const CommandEvent&) {
    const CPageDlg before = page;
    if (!Window().RunPrintSetup(page)) return;
    if (page.paperFormat == before.paperFormat && page.landscape == before.landscape) return;
    doc_.SetModifiedFlag(true);
    doc_.UpdateAllViews(kHintRepaintAll);
  });

}

// One pair of handlers and conditions serves both the paging ids and the navigation ids, so both
// are enabled by CanPageUp and CanPageDown alike.
void CBriotabView::AddPageCommands(const CommandConditions& when) {
  CommandTable& t = commands_;
  // Paging, and the caret to either end of the piece.
  const auto pageUp = [this](const CommandEvent&) { PageUp(); };
  const auto pageDown = [this](const CommandEvent&) { PageDown(); };
  const auto canPageUp = [this] { return CanPageUp(); };
  const auto canPageDown = [this] { return CanPageDown(); };
  t.Add(cmd::kPageUp, pageUp, canPageUp);
  t.Add(cmd::kPageDown, pageDown, canPageDown);
  t.Add(cmd::kNavigatePageUp, pageUp, canPageUp);
  t.Add(cmd::kNavigatePageDown, pageDown, canPageDown);
  t.Add(cmd::kBeginningOfPiece, [this](const CommandEvent&) { ResetCursor(); }, when.hasSystems);
  // Handled as the End key would be, after the whole window is marked for repainting.
  t.Add(cmd::kEndOfPiece,
        [this](const CommandEvent&) {
          Window().Invalidate();
          entry_->HandleEditKey(KeyEvent{keys::kEnd});
        },
        when.hasSystems);
}

void CBriotabView::AddEditingCommands(const CommandConditions& when) {
  CommandTable& t = commands_;
  // Editing by id, as the keys do it.
  // F12: the active system's chords cut into bars and laid into systems that fit, made after
  // it; the other systems stay as they are. The caret goes to the end of the music, on the last
  // of those systems, on the course it was on.
  t.Add(cmd::kFormatSystem,
        [this](const CommandEvent&) {
          // hasLine guards this handler, so an active section exists here.
          CSystemArray& section = *ActiveSection();
          const int active = section.activeSystem;
          // The course is read before formatting so it can be put back on the system the caret
          // moves to; without an active stave it is row 0.
          const int32_t row = ActiveStave() != nullptr ? ActiveStave()->cursorRow : 0;
          // Starts at the active system, so when nothing is added the caret stays where it was.
          size_t end = static_cast<size_t>(active);
          SnapshotEdit(doc_, kHintRepaintAll, [&] {
            const size_t added = doc_.FormatActiveSystem();
            // Cut by their count of events, the systems may still be wider than the page
            // shows them: they give their last bars to the next until they fit.
            end = CarryBarsUntilSystemsFit(end, end + added);
          });
          // The caret moves only when the last system carried to lies after the active one; for
          // example active 2 with an end of 4 goes to system 4.
          if (end > static_cast<size_t>(active)) {
            GoToSystem(static_cast<int>(end));
            if (CInstrument* line = ActiveLine()) {
              // A column equal to the voice's chord count stands one past its last chord, which is
              // the end of the music.
              line->GetCurrentStave()->cursorColumn = static_cast<int32_t>(line->GetSelectedVoice().size());
              line->GetCurrentStave()->cursorRow = row;
            }
          }
          UpdateCaret();
        },
        when.hasLine);
  t.Add(cmd::kDeleteChord, [this](const CommandEvent&) { entry_->HandleEditKey(KeyEvent{keys::kDelete, false, true}); },
        when.hasLine);
  t.Add(
      cmd::kInsertDynamicSpace, [this](const CommandEvent&) { entry_->HandleEditKey(KeyEvent{keys::kInsert}); },
      when.hasLine);
  t.Add(cmd::kCursorStepRight, [this](const CommandEvent&) { entry_->HandleEditKey(KeyEvent{keys::kRight}); }, when.hasLine);
  t.Add(cmd::kCursorStepBack, [this](const CommandEvent&) { entry_->HandleEditKey(KeyEvent{keys::kLeft}); }, when.hasLine);
  t.Add(
      cmd::kIncreaseFlagValue,
      [this](const CommandEvent&) {
        // Runs the note-value command one step up, counting on the value ids following kBreve in
        // order: value 3 runs kBreve + 2; at 0 (breve) nothing happens.
        if (state_.noteValue > 0) commands_.Execute(CommandEvent{cmd::kBreve + state_.noteValue - 1, std::nullopt, {}});
      },
      when.hasLine);
  t.Add(
      cmd::kDecreaseFlagValue,
      [this](const CommandEvent&) {
        // Value 3 runs kBreve + 4; at 7 nothing changes, yet the next line may still move the
        // cursor.
        if (state_.noteValue < 7) commands_.Execute(CommandEvent{cmd::kBreve + state_.noteValue + 1, std::nullopt, {}});
        // With auto-advance on, the cursor steps right after the value change, as after a typed
        // note.
        if (state_.autoAdvance) entry_->HandleEditKey(KeyEvent{keys::kRight});
      },
      when.hasLine);
}

void CBriotabView::AddNavigationCommands(const CommandConditions& when) {
  CommandTable& t = commands_;
  // Sections, bars and systems by number.
  t.Add(cmd::kPreviousSection, [this](const CommandEvent&) { PreviousSection(); },
        [this, idle = when.idle] { return idle() && doc_.sections.activeSection != 0; });
  t.Add(cmd::kNextSection, [this](const CommandEvent&) { NextSection(); },
        [this, idle = when.idle] { return idle() && static_cast<size_t>(doc_.sections.activeSection) + 1 < doc_.sections.size(); });
  t.Add(cmd::kFindBar, [this](const CommandEvent&) { FindBar(); }, when.hasSystems);
  t.Add(cmd::kPreviousSystem, [this](const CommandEvent&) { GoToSystem(ActiveSection()->activeSystem - 1); },
        [this, idle = when.idle] { return idle() && ActiveSection()->activeSystem > 0; });
  t.Add(cmd::kNextSystem, [this](const CommandEvent&) { GoToSystem(ActiveSection()->activeSystem + 1); },
        [this, idle = when.idle] {
          return idle() && static_cast<size_t>(ActiveSection()->activeSystem) + 1 < ActiveSection()->systems.size();
        });
}

void CBriotabView::AddSystemCommands(const CommandConditions& when) {
  CommandTable& t = commands_;
  // An event with no value is passed on as -1.
  t.Add(cmd::kSectionsListDoubleClick,
        [this](const CommandEvent& e) { OnSectionListDoubleClick(e.value ? static_cast<int>(*e.value) : -1); },
        when.hasSection);
  t.Add(cmd::kAddNewPage, [this](const CommandEvent&) { doc_.AddNewPage(); }, when.hasSection);
  // Returns a handler bound to the insertion mode; a section without systems is left alone even
  // though only a section is required.
  const auto newSystem = [this](int mode) {
    return [this, mode](const CommandEvent&) {
      CSystemArray& section = *ActiveSection();
      if (section.systems.empty()) return;
      // The snapshot is taken before the new system, so one undo step removes it.
      doc_.SaveSnapshot();
      section.NewSystem(mode);
      doc_.SetModifiedFlag(true);
      doc_.UpdateAllViews(kHintRepaintAll);
    };
  };
  // After inserts behind the active system, before inserts at its place.
  t.Add(cmd::kInsertSystemAfter, newSystem(CSystemArray::kInsertAfterActive), when.hasSection);
  t.Add(cmd::kInsertSystemBefore, newSystem(CSystemArray::kInsertAtActive), when.hasSection);
  t.Add(cmd::kDeleteSystem,
        [this](const CommandEvent&) {
          doc_.SaveSnapshot();
          ActiveSection()->DeleteActiveSystem();
          doc_.SetModifiedFlag(true);
          doc_.UpdateAllViews(kHintRepaintAll);
        },
        when.hasSystems);
  t.Add(cmd::kResetBarsPerStave,
        [this](const CommandEvent&) {
          // Cancelling the prompt gives no value and changes nothing.
          const std::optional<long> bars =
              Prompts().PromptNumber(kResetBarsTitle, kResetBarsTitle, 1, kMostBarsPerStave, kDefaultBarsPerStave);
          // The answer is checked against 1..24 again before the document resets its bars.
          if (bars && *bars >= 1 && *bars <= kMostBarsPerStave) doc_.ResetBarsPerStave(static_cast<int>(*bars));
        },
        when.hasSystems);
  t.Add(cmd::kAutoAdvanceToNextSystem,
        [this](const CommandEvent&) { state_.autoAdvanceToNextSystem = !state_.autoAdvanceToNextSystem; }, {},
        [this] { return state_.autoAdvanceToNextSystem; });
}

void CBriotabView::AddSectionCommands(const CommandConditions& when) {
  CommandTable& t = commands_;
  // After the section list changed: the active section's first page, nothing selected.
  const auto ShowSectionsChanged = [this] {
    ClearSelection();
    doc_.UpdateSectionList();
    state_.pageIndex = 0;
    UpdateScrollSizes();
    ScrollTo({0, 0});
    Window().Invalidate();
  };
  t.Add(cmd::kDeleteSection,
        [this, ShowSectionsChanged](const CommandEvent&) {
          // The only section stays, without a question.
          if (doc_.sections.size() < 2) return;
          if (Prompts().Ask(kDeleteSectionQuestion, Buttons::kYesNo, MessageKind::kWarning, kDeleteSectionCaption) !=
              Answer::kYes) {
            return;
          }
          StopPlaying();
          // A deletion that reports 0 leaves the undo history and the view as they were.
          if (doc_.sections.DeleteSection(static_cast<size_t>(doc_.sections.activeSection)) == 0) return;
          // The snapshots were of the deleted section: none may come back into another one.
          doc_.undoStack.clear();
          doc_.redoStack.clear();
          ShowSectionsChanged();
        },
        when.hasSection);
  t.Add(cmd::kViewSectionsTree, [this](const CommandEvent&) { Panes().ShowSectionTree(doc_); }, when.hasSection);
  // The new section shows at once, then takes the rhythm pattern of its first voice.
  t.Add(cmd::kAddSection, [this, ShowSectionsChanged](const CommandEvent&) {
    StopPlaying();
    // A null result (the wizard gave no section) ends the command with nothing changed.
    CSystemArray* added = AddSectionWithWizard(doc_);
    if (added == nullptr) return;
    // The section opens on its time signature, its notes drawn with faces there are.
    added->InsertInitialTimeSignature();
    // The predicate tells the section whether a face name is installed.
    added->CheckNotationFonts([](std::string_view face) { return InstalledFaceName(face).has_value(); });
    added->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
    ShowSectionsChanged();
    // The pattern leaves the caret on its first chord, which the window shows.
    if (doc_.ApplyRhythmPattern() != 0) {
      Window().TakeFocus();
      GoToSystem(0);
      UpdateCaret();
      ScrollCursorIntoView();
    }
  });
  // Checked from the document's setting, enabled only when the section has systems.
  t.Add(cmd::kLinearMode, [this](const CommandEvent&) { ToggleLinearMode(); }, when.hasSystems,
        [this] { return doc_.settings.linearMode != 0; });

}

void CBriotabView::AddEntryModeCommands() {
  CommandTable& t = commands_;
  // page refers into the document's settings, which outlive these handlers, so it is captured by
  // reference.
  CPageDlg& page = doc_.settings.pageSettings;
  t.Add(cmd::kOverwriteMode, [this](const CommandEvent&) { state_.overwriteMode = !state_.overwriteMode; }, {},
        [this] { return state_.overwriteMode; });
  t.Add(cmd::kCursorAutoAdvance,
        [this](const CommandEvent&) {
          state_.autoAdvance = !state_.autoAdvance;
          UpdateCaret();
        },
        {}, [this] { return state_.autoAdvance; });
  t.Add(cmd::kEchoOnUpdate, [this](const CommandEvent&) { state_.echoOnUpdate = !state_.echoOnUpdate; }, {},
        [this] { return state_.echoOnUpdate; });
  // Builds a handler that flips the given settings flag and repaints; the flag is held by
  // reference, so it must live as long as the table.
  const auto display = [this](int32_t& flag) {
    return [this, &flag](const CommandEvent&) {
      Toggle(flag);
      Window().Invalidate();
    };
  };
  t.Add(cmd::kColorSyntax, display(page.coloredSyntax), {}, [&page] { return page.coloredSyntax != 0; });
  // Same effect as a display handler, written out for the voice colouring flag.
  t.Add(cmd::kColoredVoices,
        [this, &page](const CommandEvent&) {
          page.coloredVoices = page.coloredVoices != 0 ? 0 : 1;
          Window().Invalidate();
        },
        {}, [&page] { return page.coloredVoices != 0; });
  t.Add(cmd::kSystemTrackers, display(page.showMetaEventFrames), {}, [&page] { return page.showMetaEventFrames != 0; });
  // Shown checked from the same flag; no command of its own.
  t.Add(cmd::kMetaEventsTracing, {}, {}, [&page] { return page.showMetaEventFrames != 0; });

}

void CBriotabView::AddPlaybackCommands(const CommandConditions& when) {
  CommandTable& t = commands_;
  // Enabled only while playing, shown checked while paused.
  t.Add(cmd::kPause, [this](const CommandEvent&) { TogglePause(); }, [this] { return IsPlaying(); },
        [this] { return state_.paused; });
  t.Add(cmd::kTempo, [this](const CommandEvent&) { ChangeTempo(); }, when.hasSection);
  t.Add(cmd::kMidiPatch,
        [this](const CommandEvent&) {
          CSystemArray& section = *ActiveSection();
          // hasSystems guards this handler; the active definition is dereferenced without a
          // further check.
          CInstrumentDlg& definition = *section.ActiveDefinition();
          int program = definition.midi.patch;
          std::string name;
          // The chooser edits program and name in place; a false result leaves the patch as it
          // was.
          if (!ChooseGMPatch(program, name, player_.get(), PatchChooserChannel(definition.family))) return;
          // Clamped to the MIDI program range before narrowing to a byte: 130 becomes 127, -1
          // becomes 0. Only the modified flag is set, without a repaint.
          definition.midi.patch = static_cast<uint8_t>(std::clamp(program, 0, 127));
          doc_.SetModifiedFlag(true);
        },
        when.hasSystems);
  // No enable condition; a playMidiFile service, when set, takes the place of the file prompt.
  t.Add(cmd::kPlayMidiFile, [this](const CommandEvent&) {
    if (services_.playMidiFile) {
      services_.playMidiFile();
      return;
    }
    const std::optional<std::string> path = Prompts().PromptOpenFile("Play a MIDI file", "*.mid", DocumentFolder(doc_));
    // A cancelled prompt plays nothing; a chosen file is handed to the system's default program.
    if (path) Programs().OpenWithDefault(*path);
  });

}

// The menus are function-local statics built on the first call, so the reference returned stays
// valid for the program's life; entries with id 0 and a text carry their items in the third field.
const std::vector<MenuItem>& CBriotabView::ContextMenu(int menuId) {
  // The selection menu: what the selection commands do with the chords it holds.
  static const std::vector<MenuItem> selection = {
      {cmd::kCut, "Cu&t\tCtrl+X", {}},
      {cmd::kCopy, "&Copy\tCtrl+C", {}},
      {cmd::kPaste, "&Paste\tCtrl+V", {}},
      {0, {}, {}},
      {cmd::kCloneSelection, "Clone selection", {}},
      {cmd::kCopyRhythm, "Copy rhythm ", {}},
      {cmd::kTransformSelection, "Transform selection", {}},
      {cmd::kTransposeSelectionHalfSteps, "Transpose selection - half steps", {}},
      {cmd::kTransposeSelectionIntervals, "Transpose selection - intervals", {}},
  };
  // The score menu.
  static const std::vector<MenuItem> score = {
      {0,
       "Properties",
       {{cmd::kInstrumentProperties, "Instrument properties", {}},
        {cmd::kSectionSettings, "Section settings", {}},
        {cmd::kSystemOptions, "System options", {}}}},
      {0,
       "Insert event",
       {{cmd::kInsertClef, "Insert clef", {}},
        {cmd::kInsertTimeSignature, "Insert time signature", {}},
        {cmd::kInsertKeySignature, "Insert key signature", {}},
        {cmd::kDynamicsEvent, "Dynamics", {}},
        {cmd::kTempoChange, "Tempo change", {}},
        {cmd::kLyric, "Lyric\tControl+L", {}},
        {cmd::kAddFootnote, "Add footnote", {}},
        {cmd::kAddHyperlink, "Add hyperlink", {}}}},
      {0,
       "Add ",
       {{cmd::kAddNotationStaff, "Add notation staff", {}},
        {cmd::kInsertSystemAfter, "Insert system after", {}},
        {cmd::kInsertSystemBefore, "Insert system before", {}},
        {cmd::kAddNewPage, "Add new page", {}}}},
      {0,
       "Delete",
       {{cmd::kDeleteMetaEvents, "Delete meta-event", {}},
        {cmd::kDeleteSystem, "Delete system", {}},
        {cmd::kDeleteStaff, "Delete staff", {}},
        {cmd::kDeleteInstrument, "Delete instrument", {}}}},
      {0, "Clear", {{cmd::kDeleteRests, "Clear rests", {}}, {cmd::kDeletePedals, "Delete pedal events", {}}}},
  };
  // Any other menu id gets this empty list.
  static const std::vector<MenuItem> none;
  if (menuId == kSelectionMenu) return selection;
  if (menuId == kScoreMenu) return score;
  return none;
}

}  // namespace vornel::view
