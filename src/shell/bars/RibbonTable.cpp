/*
 * Holds the ribbon's whole layout as data and answers questions about it. BuildCategories and
 * BuildMenus build the pages, panels, elements and drop-down menus once, into function-local
 * statics that RibbonCategories and Menus hand out by reference, so the tables last for the rest
 * of the program. A label may carry a tip after a newline; DisplayLabel, LabelTip and IsKeyTip
 * split it. ToolTipOf and CommandLabel combine those parts with accelerator keys and the
 * marked-area tips. ForEachCommand walks every id and label in one fixed order for the lookups,
 * and RibbonDump writes the whole table as tab-separated text.
 */
#include "shell/bars/RibbonTable.h"

#include <algorithm>
#include <array>

#include "platform/commands/CommandCatalogue.h"
#include "view/commands/Accelerators.h"

namespace vornel::bars {

namespace {

using Items = std::vector<RibbonItem>;

// Large buttons take their drop-down items before the menu number; plain buttons take them the
// other way round. `menu` is the number of a BuildMenus entry, 0 for none.
RibbonElement Large(int id, std::string label, Items items = {}, int menu = 0) {
  return RibbonElement{RibbonKind::kLargeButton, id, std::move(label), menu, std::move(items)};
}
RibbonElement Button(int id, std::string label, int menu = 0, Items items = {}) {
  return RibbonElement{RibbonKind::kButton, id, std::move(label), menu, std::move(items)};
}
// A group has no id or label of its own; its buttons are its items.
RibbonElement Group(Items buttons) { return RibbonElement{RibbonKind::kButtonGroup, 0, {}, 0, std::move(buttons)}; }
RibbonElement Check(int id, std::string label) { return RibbonElement{RibbonKind::kCheckBox, id, std::move(label), 0, {}}; }
RibbonElement Label(std::string label) { return RibbonElement{RibbonKind::kLabel, 0, std::move(label), 0, {}}; }
RibbonElement Slider(int id) { return RibbonElement{RibbonKind::kSlider, id, {}, 0, {}}; }
// Separators are default-constructed items.
RibbonItem Separator() { return RibbonItem{}; }

// The label of the "Export..." entry that sends the document to the product's web site.
constexpr const char* kWebSiteExportLabel = "Export to the Vornel web site...";

// Builds the pages in tab order. A label's text after its first newline is its tip. One or two
// lowercase letters, as in "Open document\nv" or "Actions\nzc", count as a key tip and never show
// in a tool tip; longer text such as "Redraw" does.
std::vector<RibbonCategory> BuildCategories() {
  std::vector<RibbonCategory> pages;
  // An element with id 0, such as "Export...", is only a container: its items carry the commands,
  // and RibbonCommandIds leaves the 0 out.
  pages.push_back({"File", 16, 32, {
      {"(application menu)", {
          Large(cmd::kNew, "&New"),
          Large(cmd::kOpen, "&Open..."),
          Large(cmd::kSave, "&Save"),
          Large(cmd::kSaveAs, "Save &As...", {{cmd::kZipDocument, "&ZIP document"}, {cmd::kSaveAsTemplate, "Save As Template..."},
                                       {cmd::kSaveAsBinary, "Save As a binary *btb document"}}),
          Large(0, "Export...", {{cmd::kExportToWebSite, kWebSiteExportLabel}, {cmd::kMidiToWave, "Play MIDI file..."},
                                 {cmd::kExportAllSectionsMidi, "Export all sections to MIDI..."}, {cmd::kExportSectionMusicXml, "Export section to Music XML..."},
                                 {cmd::kExportTabFormat, "Export to W. Cripps' Tab format..."},
                                 {cmd::kExportBrailleTab, "Export section to Braille tab format..."}}),
          Large(0, "Import...", {{cmd::kImportMidiFile, "Import a MIDI file..."}, {cmd::kImportMidiFolder, "Import a MIDI folder..."}, Separator(),
                                 {cmd::kImportTabFile, "Import a W. Cripps Tab file..."}, {cmd::kImportTabFolder, "Import a W. Cripps Tab folder..."},
                                 Separator(), {cmd::kImportAbcFile, "Import an abc format file..."},
                                 {cmd::kImportMusicXml, "Import a MusicXML file..."}, {cmd::kImportGuitarPro, "Import a GuitarPro file..."}}),
          Large(cmd::kPrint, "&Print", {{0, "Preview and print the document"}, {cmd::kQuickPrint, "&Quick Print"},
                                  {cmd::kPrintPreview, "Print Pre&view"}, {cmd::kPrintSetup, "Print Setup"}}),
          Large(cmd::kSendMail, "Sen&d..."),
          Large(cmd::kClose, "&Close"),
          RibbonElement{RibbonKind::kRecentFiles, 0, "Recent Documents", 0, {}},
          RibbonElement{RibbonKind::kBottomButton, cmd::kPreferences, "Prefe&rences", 0, {}},
          RibbonElement{RibbonKind::kBottomButton, cmd::kExit, "E&xit", 0, {}},
      }},
  }});
  // The same command may appear on several pages under different labels. CommandLabel reports the
  // first one met in page order, so kNew reads as "New" from the File page.
  pages.push_back({"&Document", 24, 32, {
      {"Actions\nzc", {
          Large(cmd::kNew, "New document\nv"), Large(cmd::kOpen, "Open document\nv"), Large(cmd::kSave, "Save document\nv"),
          Large(cmd::kClose, "Close document\nv"), Large(cmd::kSearchFiles, "Search files\nv"),
      }},
      {"Settings\nzc", {Large(cmd::kViewDocumentSettings, "Book settings\nv"), Large(cmd::kEditTitlePage, "Edit title page\nv")}},
      {"Format\nzc", {
          Large(cmd::kPageLayout, "Page layout\nv"), Large(cmd::kDocumentFonts, "Document fonts\nv"), Large(cmd::kReformatAllSections, "Reformat all sections\nv"),
          Group({{cmd::kManageFacsimiles, "Manage document's facsimiles\nzc"}, {cmd::kAssociations, "Review associations\nzc"}}),
          Group({{cmd::kApplyDocumentTemplate, "Apply document template\nzc"}, {cmd::kReformatSection, "Reformat pages\nRedraw"}}),
      }},
      {"Printing\nzc", {
          Large(cmd::kPrint, "Print document\nv"), Large(cmd::kPrintPreview, "Print preview\nv"), Large(cmd::kPrintSetup, "Print set-up\nv"),
          Check(cmd::kPrintAllSections, "Print all sections"),
      }},
      {"Associations\nzc", {
          Large(cmd::kViewPdf, "View PDF rendition"), Large(cmd::kExportToWebSite, "Create HTML Page"), Large(cmd::kZipDocument, "Create ZIP bundle\nzc"),
      }},
      {"Options\nzc", {Large(cmd::kBitmapBackground, "Page texture"), Check(cmd::kTextureOn, "ON"), Large(cmd::kPaletteMenu, "Select palette menu")}},
  }});
  // The gallery element lists no items here; the dump adds one picture line per name in
  // kFrameStyles after it.
  pages.push_back({"&Book Settings", 24, 32, {
      {"Preliminaries\nzc", {
          Large(cmd::kViewDocumentSettings, "Document settings\nv"), Large(cmd::kEditPreface, "Edit preface\nv"), Large(cmd::kLoadContents, "Export table of contents"),
      }},
      {"Title page\nzc", {
          Large(cmd::kEditTitlePage, "Format title page\nv"), Large(cmd::kTitlePageSettings, "Title page settings\nv"),
          Large(cmd::kEditFormattedTitle, "Document formatted title\nv"), Large(cmd::kAddTitlePageImage, "Add titlepage image"),
          Large(cmd::kCenterTitleElements, "Center all titlepage elements"),
      }},
      {"Frame styles", {RibbonElement{RibbonKind::kGallery, cmd::kTitlePageFrame, "Frame styles", 0, {}}}},
      {"Print elements\nzc", {
          Check(cmd::kPrintAllSections, "Print all sections"), Check(cmd::kPrintTitlePage, "Print title page"), Check(cmd::kPrintPreface, "Print preface"),
          Check(cmd::kPrintFacsimiles, "Print facsimiles"), Check(cmd::kPrintTableOfContents, "Print table of contents"), Check(cmd::kPrintRTFContents, "Print RTF contents"),
          Check(cmd::kUseColumns, "Use columns"), Check(cmd::kIncludeSectionIndex, "Include section index"), Check(cmd::kIncludePageNumbers, "Include page numbers"),
      }},
  }});
  // Groups hold several small buttons; in the dump each button appears as a "small" line under a
  // "group" line.
  pages.push_back({"&Sections", 24, 36, {
      {"Edit Section\nzc", {
          Large(cmd::kSectionSettings, "Current section settings"),
          Group({{cmd::kAddSection, "Add a new section"}, {cmd::kDeleteSection, "Delete this section"}, {cmd::kViewSectionsTree, "View Sections tree\nv"}}),
          Group({{cmd::kCopySection, "Copy section"}, {cmd::kPasteSection, "Paste section"}, {cmd::kMoveSection, "Move section"}}),
      }},
      {"Copy All\nzc", {
          Large(cmd::kCopyAllSections, "Copy sections"), Large(cmd::kPasteAllSections, "Paste sections"), Large(cmd::kClearSectionBuffer, "Clear section buffer\nv"),
          Large(cmd::kSplitParts, "Split parts"),
      }},
      {"Description\nzc", {Large(cmd::kEditSectionNotes, "Edit section notes"), Large(cmd::kAddFacsimileImage, "Add facsimile image")}},
      {"Instruments\nzc", {
          Large(cmd::kAddInstrument, "Add a new instrument"), Large(cmd::kDeleteInstrument, "Delete current instrument"),
          Large(cmd::kApplySettingsToAllSections, "Clone instrument across sections\nv"),
          Group({{cmd::kReformatAllStaves, "Clean section\nRedraw"}, {cmd::kReformatSection, "Reformat pages\nRedraw"},
                 {cmd::kResetBarsPerStave, "Set fixed number of bars per staves"}}),
          Group({{cmd::kResetEndTextFont, "Reset end text font"}, {cmd::kEditSectionEndText, "Edit end text\nEdit end text"},
                 {cmd::kResetMetaEventPositions, "Reset meta-event positions in all sections"}}),
          Group({{cmd::kSwapInstrumentWithNext, "Switch instruments positions\nzc"}, {cmd::kPositionTitles, "Position titles\nPosition section titles"},
                 {cmd::kGlobalStavesPerPage, "Globally reset staves per page\nzc"}}),
          Group({{cmd::kAddNewPage, "Add new blank page"}, {cmd::kDeleteBlankStaves, "Delete blank staves"},
                 {cmd::kAddPageBreaks, "Toggle forced page breaks between sections"}}),
      }},
      {"Navigation\nzc", {
          Large(cmd::kFindBar, "Find bar"), Group({{cmd::kPreviousSection, "Previous section"}, {cmd::kNextSection, "Next section"}}),
          Group({{cmd::kBeginningOfPiece, "Top of section"}, {cmd::kEndOfPiece, "Bottom of section"}}),
          Group({{cmd::kPreviousSystem, "Previous stave"}, {cmd::kNextSystem, "Next stave"}}), Group({{cmd::kNavigatePageUp, "Page up"}, {cmd::kNavigatePageDown, "Page down"}}),
      }},
  }});
  // The voicing panel is built once and copied: the push_back below copies it into the Instruments
  // page, so extending transformVoicing afterwards leaves that page's panel at three elements.
  const RibbonPanel voicing = {"Voicing operations\nzc", {
      Large(cmd::kCreatePolyphony, "Parse voices", {{cmd::kRemoveNoteBeamFormatting, "Remove all beam formatting"}, {cmd::kRemoveVoicingCues, "Remove all voicing clues"}}),
      Large(cmd::kGuitarNotation, "Create 4-voice staff\n"), Large(cmd::kGrandStaffNotation, "Create grand staff\n"),
  }};
  // Buttons with id 0 and a menu number, such as "Flag style" with 1086, open the BuildMenus entry
  // of that number, which FindRibbonMenu finds. The marked-area buttons on this page take their
  // tool tips and command labels from kMarkedAreaTips, which ToolTipOf and CommandLabel consult
  // before any label.
  pages.push_back({"&Instruments", 24, 32, {
      {"Edit", {Large(cmd::kInstrumentDatabase, "Instrument database\nzc"), Large(cmd::kInstrumentProperties, "Instrument settings\nzc")}},
      {"Copy & Paste", {
          Group({{cmd::kCopyInstrument, "Copy instrument"}, {cmd::kClearInstrumentData, "Clear instrument data"}, {cmd::kSwapInstrumentWithNext, "Switch instrument positions"}}),
          Group({{cmd::kPasteInstrumentAsNew, "Paste instrument as new"}, {cmd::kPasteInstrumentData, "Paste instrument data"},
                 {cmd::kTransferVoice, "Transfer voice to a new instrument"}}),
      }},
      {"Tablature options\nzc", {
          Group({{cmd::kToggleTablature, "Toggle tab/notation"}, {cmd::kChooseFont, "Tablature font"},
                 {cmd::kResetAllTablatureFonts, "Reset tablature font across sections\nv"},
                 {cmd::kApplySettingsToAllSections, "Copy instrument definition across sections\nv"}}),
          Group({{cmd::kFrenchTablature, "French tablature\nzc"}, {cmd::kItalianTablature, "Italian tablature\nzc"}, {cmd::kModernTablature, "Modern tablature\nzc"},
                 {cmd::kRecalculateFingerings, "Recalculate fingerings"}}),
          Group({{cmd::kSingleFlagBeams, "Mixed numbers/letters\nzc"}, {cmd::kSetGuitarBeamMode, "Guitar beams\nzc"}, {cmd::kTablatureAcrossLine, "Glyph position\nzc"}}),
      }},
      {"Tuning & pitch\nzc", {
          Group({{cmd::kInstrumentTuning, "Instrument tuning"}, {cmd::kChangeCourseTuning, "Change course tuning"}}),
          Group({{cmd::kTransposeInstrument, "Transpose Instrument\nzc"}, {cmd::kAlterInstrumentTuning, "Raise/Lower instrument tuning\nzc"}}),
      }},
      {"Tablature flags\nzc", {
          Button(0, "Flag style", 1086), Button(0, "Group style", 1085), Button(0, "Tablature line thickness", 151),
      }},
      {"Global options\nzc", {
          Check(cmd::kCloseSystems, "Close systems"), Check(cmd::kShortSignatures, "Short signatures"), Check(cmd::kShowOrnaments, "Hide ornaments"),
          Check(cmd::kShowBarlines, "Show barlines"),
      }},
      {"Marked area\nMarkers", {
          Group({{cmd::kBeginMarker, "Transpose Instrument\nzc"}, {cmd::kMarkedZone, "Marked zone active\nzc"},
                 {cmd::kEndMarker, "Transpose Instrument\nzc"}}),
          Group({{cmd::kCopyMarkedArea, "Transpose Instrument\nzc"}, {cmd::kPasteMarkedArea, "Transpose Instrument\nzc"},
                 {cmd::kDeleteMarkedArea, "Transpose Instrument\nzc"}}),
      }},
      {"Staves\nzc", {Large(cmd::kMergedStaves, "Merged staves\n"), Large(cmd::kGrandStaff, "Grand staff\n")}},
      voicing,
  }});
  // Copies the shared panel and adds two elements, so the Transformations page shows five voicing
  // elements while Instruments keeps three.
  RibbonPanel transformVoicing = voicing;
  transformVoicing.elements.push_back(Large(cmd::kSplitVoices, "Export voices to separate instruments\n"));
  transformVoicing.elements.push_back(Large(cmd::kMergeInstrumentVoices, "Merge instrument voices\n"));
  pages.push_back({"&Transformations", 24, 32, {
      {"Transform selection\nzc", {Large(cmd::kTransformSelection, "Transform selection\nv"), Large(cmd::kAddRhythmPattern, "Add rhythm pattern\nv")}},
      transformVoicing,
      {"Analysis\nzc", {Large(cmd::kKeyAnalysis, "Run key analysis")}},
  }});
  pages.push_back({"&Chords", 24, 32, {
      {"Manage alfabeto", {
          Group({{cmd::kChordChart, "Manage chord charts"}, {cmd::kAlfabetoFont, "Alfabeto font\nzc"}, {cmd::kShowAlfabeto, "Show alfabeto\nzc"}}),
          Group({{cmd::kAlfabeto, "Add current chord to alfabeto\nzc"}, {cmd::kEditAlfabetoLetter, "Edit alfabeto letter\nzc"},
                 {cmd::kRaiseAlfabetoPosition, "Raise alfabeto position\nzc"}, {cmd::kRemoveAlfabeto, "Remove alfabeto\nConvert alfabeto to chord"}}),
      }},
      {"Alter chord", {
          Group({{cmd::kInsertSlashChord, "Insert slash chord\nzc"}, {cmd::kBaroqueStrumming, "Baroque strumming\nzc"}}),
          Group({{cmd::kRaiseChordPosition, "Raise chord position\nzc"}, {cmd::kLowerChordPosition, "Lower chord position\nzc"}}),
      }},
      {"Alfabeto input mode", {
          Check(cmd::kInputChord, "Input chord"), Check(cmd::kInputChart, "Input chart"), Check(cmd::kInputAlfabetoLetter, "Input alfabeto letter"),
      }},
      {"Chord effects", {
          Large(cmd::kAddAChordEffect, "Add a chord effect\nzc"),
          Group({{cmd::kStrumUp, "Strum up\nzc"}, {cmd::kStrumDown, "Strum down\nzc"}, {cmd::kSlideChord, "Slide chord\nzc"},
                 {cmd::kChordBend, "Chord bend\nzc"}}),
          Group({{cmd::kAddTremolo, "Add a tremolo\nzc"}, {cmd::kAddTremolo2, "Add a tremolo (2)\nzc"}, {cmd::kAddAnAccent, "Add an accent\nzc"},
                 {cmd::kBreathMark, "Add an breath mark\nzc"}}),
      }},
      {"Flags & Layout", {
          Group({{cmd::kHideTabFlag, "Hide tab flag\nzc"}, {cmd::kShowTabFlag, "Show tab flag\nzc"}, {cmd::kTieTabFlag, "Tie tab flag\nzc"},
                 {cmd::kToggleFlagGroups, "Toggle flag groups\nzc"}}),
          Group({{cmd::kOffsetGlyphs, "Offset glyphs\nzc"}, {cmd::kOffsetLeft, "Offset left\nzc"}, {cmd::kOffsetRight, "Offset right\nzc"},
                 {cmd::kHideChord, "Hide chord\nzc"}}),
      }},
      {"Operations\nzc", {
          Group({{cmd::kInsertDynamicSpace, "Insert a chord at cursor position"}, {cmd::kInsertSpaceAcrossSystem, "Insert a static space across staves"},
                 {cmd::kSplitChord, "Split chord\nzc"}, {cmd::kSplitChordAndTieNotes, "Split chord and tie notes\nzc"},
                 {cmd::kDeleteChord, "Delete a chord at cursor position"}}),
          Group({{cmd::kNameChord, "Name current chord\n"}, {cmd::kAddContinuoMarking, "Add continuo marking\n"}, {cmd::kAddABarre, "Add a barre\nzc"},
                 {cmd::kDrawDynamicChartAboveChord, "Draw dynamic chart above chord\nzc"}, {cmd::kMuteChord, "Mute chord\nzc"}}),
      }},
  }});
  // The "Remove all..." button opens menu 1067 and the "Zoom" button opens menu 1070; both menus
  // are defined in BuildMenus.
  pages.push_back({"&Editing", 24, 32, {
      {"Clipboard\nzc", {
          Group({{cmd::kCopy, "Copy\nc"}, {cmd::kCut, "Cut\nx"}, {cmd::kPaste, "Paste\nv"}}),
          Group({{cmd::kCopyVoice, "Copy voice"}, {cmd::kCopyBarRange, "Copy bar range"}}),
          Group({{cmd::kUndo, "Undo"}, {cmd::kRedo, "Redo"}}),
          Button(0, "Remove all...\nv", 1067),
      }},
      {"Chords\nzc", {
          Group({{cmd::kInsertDynamicSpace, "Insert a chord at cursor position"}, {cmd::kInsertSpaceAcrossSystem, "Insert a left static space across staves"},
                 {cmd::kInsertRightSpaceAcrossSystem, "Insert a right static space across staves"}, {cmd::kDeleteChord, "Delete a chord at cursor position"}}),
          Group({{cmd::kSplitChord, "Split chord"}, {cmd::kSplitChordAndTieNotes, "Split chord and tie notes"}, {cmd::kSetWideSlurs, "Apply wide slurs"},
                 {cmd::kSetNarrowSlurs, "Apply narrow slurs"}}),
      }},
      {"Format\nzc", {Button(cmd::kReformatAllStaves, "Clean up\nx"), Button(cmd::kReformatSection, "Reformat section\nx"), Button(cmd::kFullScreen, "Full screen\nx")}},
      {"Editing modes\nzc", {
          Group({{cmd::kLinearMode, "Linear mode\nx"}, {cmd::kProportionalSpacing, "Proportional spacing\nx"}, {cmd::kColorSyntax, "Coloured syntax\nx"}}),
          Group({{cmd::kCursorAutoAdvance, "Cursor auto-advance\nx"}, {cmd::kEchoOnUpdate, "Play note on input\nx"},
                 {cmd::kSystemTrackers, "View metaevent trackers\nx"}}),
      }},
      {"View mode\nzc", {
          Group({{cmd::kTopVoice, "Top voice"}, {cmd::kLowerVoice, "Lower voice"}, {cmd::kBothVoices, "Both voices"}}),
          Group({{cmd::kToggleTablature, "Toggle tab/notation"}, {cmd::kChangeActiveVoice, "Toggle active voice"}, {cmd::kColoredVoices, "View colored voices"}}),
      }},
      {"Spacings\nzc", {
          Group({{cmd::kMoreStaves, "More staves per pages"}, {cmd::kSpaceOutStaves, "Less staves per pages"}}),
          Group({{cmd::kAddSpaceBelow, "Add space below staff"}, {cmd::kCloseSpaceBelow, "Decrease space below staff"},
                 {cmd::kResetMetaEventPosition, "Reset meta-event positions"}}),
          Group({{cmd::kShiftFirstBarToPreviousSystem, "Shift first bar to previous system"}, {cmd::kShiftLastBarToNextSystem, "Shift last bar to next system"}}),
          Group({{cmd::kShiftLastVoiceBarToNextSystem, "Shift last voice bar to next system\nShift last voice bar"},
                 {cmd::kShiftFirstVoiceBarToPreviousSystem, "Shift first voice bar to previous system\nShift voice bar up"},
                 {cmd::kMergeSystemAbove, "Merge stave with previous one\nzc"}}),
      }},
      {"Systems\nzc", {
          Group({{cmd::kAddNewPage, "Add new blank staves"}, {cmd::kDeleteBlankStaves, "Delete blank staves"}}),
          Group({{cmd::kInsertSystemBefore, "Insert system before"}, {cmd::kInsertSystemAfter, "Insert system after"}}),
      }},
      {"Hidden Systems\nzc", {
          Group({{cmd::kDeleteSystem, "Delete current system"}, {cmd::kDeleteVoice, "Delete voice"}, {cmd::kDeleteStaff, "Delete staff"}}),
          Group({{cmd::kSpaceAtTop, "Insert blank system at top"}, {cmd::kShowHiddenStaves, "Show all hidden systems"}, {cmd::kHideStave, "Hide system"}}),
      }},
      {"Transformations\nzc", {
          Group({{cmd::kRecalculateNotation, "Recalculate notation"}, {cmd::kFormatFlagBeams, "Format flag beams\nzc"},
                 {cmd::kRemoveNoteBeamFormatting, "Remove flag beam formatting"}}),
          Group({{cmd::kDoubleFlags, "Double flag values"}, {cmd::kHalveFlags, "Divide flag values"}, {cmd::kDeleteRests, "Delete rests"}}),
      }},
      {"Tools\nzc", {Large(cmd::kKeyboardConsole, "Keyboard tool\nKeyboard toolbar")}},
      {"Zooming\nzc", {Button(0, "Zoom\nZoom value", 1070)}},
  }});
  // Each Slider is preceded by a Label holding its caption. The slider ids are those that
  // MidiSliderSettings fills, and kBalanceSlider is the one with the -64..64 range.
  pages.push_back({"&MIDI play bar", 24, 32, {
      {"Play\nzc", {
          Large(cmd::kMidiToWave, "MIDI to WAV"), Button(cmd::kPlayInstrumentMenu, "Play instrument"), Button(cmd::kPlaySingleVoice, "Play active voice"),
          Button(cmd::kPlayTuttiMenu, "Play tutti"), Button(cmd::kPause, "Pause play"), Button(cmd::kMute, "Mute instrument"),
          Button(cmd::kTempo, "Tempo"), Button(cmd::kRunMetronome, "Run metronome"), Button(cmd::kMetronomePatch, "Metronome sound"),
      }},
      {"Export\nzc", {Large(cmd::kExportAllSectionsMidi, "MIDI All"), Large(cmd::kCreateMidiFile, "Save to MIDI file"), Large(cmd::kMidiPlaylist, "Play list")}},
      {"Settings\nzc", {
          Group({{cmd::kMidiPatch, "Select MIDI patch"}, {cmd::kMidiEcho, "Echo\nzc"}, {cmd::kMidiDefaults, "Reset default\nzc"}}),
          Button(0, "Transpose\ns", 1072), Check(cmd::kMidiTransposeDown, "Down\nx"),
      }},
      {"Voicing\nzc", {
          Check(cmd::kPlayOrnaments, "Play ornaments\nx"), Check(cmd::kMergeVoicesToSameChannel, "Merge voices\n to same channel"),
          Check(cmd::kResonate, "Resonate\nHold Pedal"), Check(cmd::kEcho, "Enable echo\nil"),
          Check(cmd::kOctave, "Enable octaves\nPlay octaves for diapasons"), Check(cmd::kPlayRepeats, "Play repeats\nOn export to MIDI file"),
          Check(cmd::kMetronomeOn, "Play metronome clicks\nx"),
      }},
      {"Controllers\nzc", {
          Label("Volume"), Slider(cmd::kVolume), Label("Pan"), Slider(cmd::kPan), Label("Velocity"), Slider(cmd::kVelocity),
          Label("Expression"), Slider(cmd::kExpression), Label("Dynamic amplitude"), Slider(cmd::kAmplitude), Label("Brightness"),
          Slider(cmd::kSustain),
      }},
      {"Effects\nzc", {
          Label("Reverb level"), Slider(cmd::kReverb), Label("Chorus level"), Slider(cmd::kChorus), Label("Celeste level"),
          Slider(cmd::kCeleste), Label("Portamento level"), Slider(cmd::kPortamento), Label("Vibrato level"), Slider(cmd::kVibratoController),
          Label("Bass/Treble balance"), Slider(cmd::kBalanceSlider),
      }},
      {"Toolbar\nzc", {Button(cmd::kFloatMidiToolbar, "Float toolbar")}},
  }});
  // The Documentation button has no id of its own and opens menu 1116.
  pages.push_back({"&About", 24, 32, {
      {"About\nzc", {
          Large(cmd::kAbout, "About Vornel\nv"), Large(cmd::kWebSite, "Vornel Homepage\nv"), Large(0, "Documentation\ns", {}, 1116),
      }},
  }});
  return pages;
}

// Menus are keyed by the numbers the buttons use in their menu field. An item with id 0 and items
// of its own is a submenu, and the dump puts its label in the panel field of its children.
std::vector<RibbonMenu> BuildMenus() {
  return {
      {213, {{cmd::kLookBlue, "&Blue Style"}, {cmd::kLookBlack, "B&lack Style"}, {cmd::kLookSilver, "&Silver Style"}, {cmd::kLookAqua, "&Aqua Style"},
             {cmd::kLookPaleBlue, "Pale blue"}, {cmd::kLookDitheredGray, "Dithered gray"}}},
      {1070, {{cmd::kZoom75, "75%"}, {cmd::kZoom100, "100%"}, {cmd::kZoom120, "120%"}, {cmd::kZoom140, "140%"}, {cmd::kZoom150, "150%"}, {cmd::kZoom200, "200%"},
              {cmd::kZoom400, "400%"}, {cmd::kZoom800, "800%"}, {cmd::kFitWidth, "Fit width"}}},
      {1116, {{cmd::kHelpVornelTab, "VornelTab"}, {cmd::kHelpDocument, "Document"}, {cmd::kHelpSections, "Sections"}, {cmd::kHelpInstruments, "Instruments"},
              {cmd::kHelpEditing, "Editing"}, {0, "Tables", {{cmd::kHelpKeyboardInput, "Keyboard input"}, {cmd::kHelpAccelerators, "Accelerators"}}},
              {0, "Imports", {{cmd::kHelpMidiImport, "MIDI"}, {cmd::kHelpTabImport, "TAB"}}}}},
      {1072, {{cmd::kTransposeNone, "0"}, {cmd::kTransposeHalfStep, "1/2 step"}, {cmd::kTransposeOneStep, "1 step"}, {cmd::kTransposeOneAndHalfSteps, "1 1/2 step"}, {cmd::kTransposeTwoSteps, "2 steps"},
              {cmd::kTransposeTwoAndHalfSteps, "2 1/2 steps"}, {cmd::kTransposeThreeSteps, "3 steps"}, {cmd::kTransposeThreeAndHalfSteps, "3 1/2 steps"}, {cmd::kTransposeFourSteps, "4 steps"},
              {cmd::kTransposeFourAndHalfSteps, "4 1/2 steps"}, {cmd::kTransposeFiveSteps, "5 steps"}, {cmd::kTransposeFiveAndHalfSteps, "5 1/2 steps"}, {cmd::kTransposeOctave, "1 Octave"}}},
      {1067, {{cmd::kRemoveFingerings, "Fingerings"}, {cmd::kRemoveOrnaments, "Ornaments"}, {cmd::kRemoveLinks, "Links"}, {cmd::kRemoveVoicingCues, "Voicing cues"},
              {cmd::kClearForcedBarlines, "Clear forced barlines"}, {cmd::kRemoveLyrics, "Lyrics"}, {cmd::kRemoveNoteBeamFormatting, "Flag direction switches"},
              {cmd::kRemoveMetaEvents, "Metaevents"}, {cmd::kRemoveStaticSpaces, "Static spaces"}, {cmd::kRemoveNoteValues, "Individual note values"},
              {cmd::kRemoveSectionNotes, "Alteration switches"}, {cmd::kRemoveDanglingFloatingOrnaments, "Dangling floating ornaments"}, {cmd::kAllSectionsNotes, "All sections notes"}}},
      {1086, {{cmd::kFlagStyleEnglish, "English"}, {cmd::kFlagStyleItalian, "Italian"}, {cmd::kFlagStyleModern, "Modern"}, {cmd::kFlagStylePlimsonne, "Plimsonne"}, {cmd::kFlagStyleTarquen, "Tarquen"},
              {cmd::kFlagStyleMorvet, "Morvet"}, {cmd::kFlagStyleBramet, "Bramet"}, {cmd::kFlagStyleThickEnglish, "Thick English"}, {cmd::kFlagStyleLunda, "Lunda"}, {cmd::kFlagStyleBaroque, "Baroque"},
              {cmd::kFlagStyleQuorbel, "Quorbel"}, {cmd::kFlagStyleTessamont, "Tessamont"}}},
      {1085, {{cmd::kSingleFlags, "Single flags"}, {cmd::kLuteBeams, "Lute beams"}, {cmd::kGuitarBeams, "Guitar beams"}, {cmd::kNoFlags, "No flags"},
              {cmd::kTernaryBeams, "Ternary beams"}, {cmd::kBaroqueGroups, "Baroque groups"}, {cmd::kEnglishBeams, "English beams"}}},
      {151, {{cmd::kLineThickness005, "0.05mm"}, {cmd::kLineThickness010, "0.10mm"}, {cmd::kLineThickness015, "0.15mm"}, {cmd::kLineThickness020, "0.20mm"}, {cmd::kLineThickness025, "0.25mm"},
             Separator(), {cmd::kLineThicknessThick, "Thick..."}}},
  };
}

// Built on the first call and kept for the program's lifetime; a function-local static is
// initialised only once, even with concurrent callers. FindRibbonMenu and RibbonMenus hand out a
// pointer into, and a view of, this one vector.
const std::vector<RibbonMenu>& Menus() {
  static const std::vector<RibbonMenu> menus = BuildMenus();
  return menus;
}

// Fixed tool tips for the six marked-area commands; they take precedence over both the tool tip
// and the label the ribbon gives these ids.
constexpr std::array<std::pair<int, const char*>, 6> kMarkedAreaTips = {{
    {cmd::kBeginMarker, "Begin new marked area"},
    {cmd::kEndMarker, "Set marked area end"},
    {cmd::kCopyMarkedArea, "Copy marked area"},
    {cmd::kPasteMarkedArea, "Paste marked area"},
    {cmd::kDeleteMarkedArea, "Delete marked area"},
    {cmd::kMarkedZone, "Remove selected zone"},
}};

// Four names, one per frame count from 0 to 3, the range DrawFrameStylePicture clamps its style
// to.
constexpr std::array<const char*, 4> kFrameStyles = {"No border", "Single border", "Double border", "Triple border"};

// Names the kinds for the dump; the final "?" covers values outside the listed enumerators.
const char* KindName(RibbonKind kind) {
  switch (kind) {
    case RibbonKind::kLargeButton: return "large";
    case RibbonKind::kButton: return "button";
    case RibbonKind::kButtonGroup: return "group";
    case RibbonKind::kCheckBox: return "check";
    case RibbonKind::kLabel: return "label";
    case RibbonKind::kSlider: return "slider";
    case RibbonKind::kGallery: return "gallery";
    case RibbonKind::kRecentFiles: return "recent";
    case RibbonKind::kBottomButton: return "bottom";
  }
  return "?";
}

// Only newlines are rewritten, as a backslash followed by n, so a label with a tip stays on one
// dump line.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Writes one dump line of six tab-separated fields: page, panel, kind, the id or "-" for 0, the
// label, and the menu number or nothing. The New button of the File page gives "File",
// "(application menu)", "large", its id, "&New" and an empty last field.
void DumpLine(std::string& out, std::string_view page, std::string_view panel, std::string_view kind, int id,
              std::string_view label, int menu) {
  out += Escaped(page);
  out += '\t';
  out += Escaped(panel);
  out += '\t';
  out += kind;
  out += '\t';
  out += id != 0 ? std::to_string(id) : "-";
  out += '\t';
  out += Escaped(label);
  out += '\t';
  if (menu != 0) out += std::to_string(menu);
  out += '\n';
}

// Writes each item as a line of `kind`. A submenu writes a "submenu" line, then its items with the
// submenu's label in the panel field, recursing to any depth.
void DumpItems(std::string& out, std::string_view page, std::string_view panel, const std::vector<RibbonItem>& items,
               const char* kind) {
  for (const RibbonItem& item : items) {
    if (item.IsSeparator()) {
      DumpLine(out, page, panel, "separator", 0, "", 0);
    } else if (!item.submenu.empty()) {
      DumpLine(out, page, panel, "submenu", 0, item.label, 0);
      DumpItems(out, page, item.label, item.submenu, kind);
    } else {
      DumpLine(out, page, panel, kind, item.id, item.label, 0);
    }
  }
}

// Visits items depth first, each item before the items of its submenu. Submenu headers and
// separators are visited too, so callers keep or drop them by id.
template <typename Visit>
void ForEachItem(const std::vector<RibbonItem>& items, const Visit& visit) {
  for (const RibbonItem& item : items) {
    visit(item.id, item.label);
    ForEachItem(item.submenu, visit);
  }
}

// Every (id, label) of the table in its order: pages, menus, tab row, quick access.
template <typename Visit>
void ForEachCommand(const Visit& visit) {
  // Element ids and labels are visited even for containers with id 0, and each element comes
  // before its items.
  for (const RibbonCategory& page : RibbonCategories()) {
    for (const RibbonPanel& panel : page.panels) {
      for (const RibbonElement& element : panel.elements) {
        visit(element.id, element.label);
        ForEachItem(element.items, visit);
      }
    }
  }
  for (const RibbonMenu& menu : Menus()) ForEachItem(menu.items, visit);
  for (const QuickButton& button : TabRowButtons()) visit(button.id, button.label);
  for (const QuickButton& button : QuickAccessButtons()) visit(button.id, button.label);
}

}  // namespace

// The pages are built on the first call; later calls return the same vector.
const std::vector<RibbonCategory>& RibbonCategories() {
  static const std::vector<RibbonCategory> pages = BuildCategories();
  return pages;
}

// The span views the static vector, so it stays valid for the rest of the program.
std::span<const RibbonMenu> RibbonMenus() { return Menus(); }

// Linear search by menu number; returns null for a number no menu has, 0 included.
const RibbonMenu* FindRibbonMenu(int id) {
  for (const RibbonMenu& menu : Menus()) {
    if (menu.id == id) return &menu;
  }
  return nullptr;
}

// Every tab-row button is shown. "Style" and "Zoom" open menus 213 and 1070, and About's label
// "\na" has an empty display text with the key tip a.
const std::vector<QuickButton>& TabRowButtons() {
  static const std::vector<QuickButton> buttons = {
      {0, "Style\ns", 213, true}, {cmd::kPreferences, "Prefe&rences", 0, true},  {cmd::kToggleRibbon, "Pin ribbon", 0, true},
      {cmd::kViewAllPanes, "View all panes", 0, true}, {0, "Zoom", 1070, true}, {cmd::kAbout, "\na", 0, true},
  };
  return buttons;
}

// The quick-access buttons have empty labels, so CommandLabel finds their names on the pages. The
// last field says whether each button is shown, and the dump writes it as shown or hidden.
const std::vector<QuickButton>& QuickAccessButtons() {
  static const std::vector<QuickButton> buttons = {
      {cmd::kNew, "", 0, false}, {cmd::kOpen, "", 0, false}, {cmd::kSave, "", 0, true}, {cmd::kQuickPrint, "", 0, true}, {cmd::kPrintPreview, "", 0, false},
  };
  return buttons;
}

std::span<const char* const> FrameStyleNames() { return kFrameStyles; }

// Returns an empty view for every id except the six marked-area commands.
std::string_view MarkedAreaToolTip(int id) {
  for (const auto& [tipId, tip] : kMarkedAreaTips) {
    if (tipId == id) return tip;
  }
  return {};
}

// Keeps the text before the first newline and strips mnemonic ampersands: "Save &As..." gives
// "Save As..." and "A&&B" gives "A&B", while "Copy & Paste" and a trailing "&" stay as they are.
std::string DisplayLabel(std::string_view label) {
  const std::string_view shown = label.substr(0, label.find('\n'));
  std::string out;
  for (size_t i = 0; i < shown.size(); ++i) {
    // "&&" is one ampersand; "&" before a letter marks a mnemonic; "Copy & Paste" keeps its own.
    if (shown[i] == '&' && i + 1 < shown.size() && shown[i + 1] != ' ') {
      // The second ampersand of a pair is copied and skipped over. A lone ampersand before a
      // character is dropped, and that character is copied on the next turn.
      if (shown[i + 1] == '&') out += shown[++i];
      continue;
    }
    out += shown[i];
  }
  return out;
}

// Returns everything after the first newline, any leading space included: "Merge voices\n to same
// channel" gives " to same channel". A label with no newline gives an empty tip.
std::string_view LabelTip(std::string_view label) {
  const size_t brk = label.find('\n');
  return brk == std::string_view::npos ? std::string_view() : label.substr(brk + 1);
}

// True for one or two ASCII lowercase letters, as in "v", "zc" or "il"; a longer or capitalised
// tip counts as text.
bool IsKeyTip(std::string_view tip) {
  return !tip.empty() && tip.size() <= 2 &&
         std::all_of(tip.begin(), tip.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Builds a button's tool tip, adding the accelerator keys of `id` in parentheses when there are
// any. A marked-area tip takes precedence over the label; otherwise a key tip is dropped. An
// icon-only button shows its display label, then any text tip on a second line. A button that
// shows its label shows the text tip alone, or the label when there is none. "Reformat
// pages\nRedraw" gives "Redraw" beside a label, and "Reformat pages" followed by "Redraw" for an
// icon.
std::string ToolTipOf(int id, std::string_view label, bool iconOnly) {
  const std::string_view keys = view::AcceleratorKeys(id);
  const auto withKeys = [keys](std::string text) { return keys.empty() ? text : text + " (" + std::string(keys) + ")"; };
  if (const std::string_view tip = MarkedAreaToolTip(id); !tip.empty()) return withKeys(std::string(tip));
  const std::string shown = DisplayLabel(label);
  std::string_view after = LabelTip(label);
  if (IsKeyTip(after)) after = {};
  // The keys follow only the first line, ahead of the newline.
  if (iconOnly) return after.empty() ? withKeys(shown) : withKeys(shown) + "\n" + std::string(after);
  return withKeys(after.empty() ? shown : std::string(after));
}

// Id 0 gives nothing, a marked-area id gives its fixed tip, and any other id gives the first
// non-empty display label in ForEachCommand's order, so pages come before menus, the tab row and
// quick access. A match with empty display text, such as a quick-access button's empty label, does
// not end the search. An unknown id gives an empty string.
std::string CommandLabel(int id) {
  if (id == 0) return {};
  if (const std::string_view tip = MarkedAreaToolTip(id); !tip.empty()) return std::string(tip);
  std::string found;
  ForEachCommand([&](int itemId, const std::string& label) {
    if (found.empty() && itemId == id) found = DisplayLabel(label);
  });
  return found;
}

// All ids the table uses, sorted ascending with duplicates removed; 0, used by containers and
// submenu headers, is left out.
std::vector<int> RibbonCommandIds() {
  std::vector<int> ids;
  ForEachCommand([&](int id, const std::string&) {
    if (id != 0) ids.push_back(id);
  });
  std::sort(ids.begin(), ids.end());
  // std::unique only drops adjacent repeats, which is why the sort must come first.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Writes the whole table as text, one line per entry: the pages in order, then the tab row, the
// quick-access buttons, the menus as pages named "(menu N)", and the marked-area tips. Labels are
// escaped but otherwise raw, ampersands and tips included.
std::string RibbonDump() {
  std::string out;
  for (const RibbonCategory& page : RibbonCategories()) {
    for (const RibbonPanel& panel : page.panels) {
      for (const RibbonElement& element : panel.elements) {
        // A group writes a bare "group" line, then its buttons as "small" items, and skips the
        // element line.
        if (element.kind == RibbonKind::kButtonGroup) {
          DumpLine(out, page.label, panel.label, "group", 0, "", 0);
          DumpItems(out, page.label, panel.label, element.items, "small");
          continue;
        }
        DumpLine(out, page.label, panel.label, KindName(element.kind), element.id, element.label, element.menu);
        DumpItems(out, page.label, panel.label, element.items, "item");
        // The gallery's pictures are the frame style names, listed after the gallery line.
        if (element.kind == RibbonKind::kGallery) {
          for (const char* style : kFrameStyles) DumpLine(out, page.label, panel.label, "picture", 0, style, 0);
        }
      }
    }
  }
  for (const QuickButton& button : TabRowButtons()) {
    DumpLine(out, "(tab row)", "", "button", button.id, button.label, button.menu);
  }
  for (const QuickButton& button : QuickAccessButtons()) {
    // Quick-access lines carry no label or menu, only shown or hidden in the kind field.
    DumpLine(out, "(quick access)", "", button.shown ? "shown" : "hidden", button.id, "", 0);
  }
  for (const RibbonMenu& menu : Menus()) {
    // Menu lines have an empty panel field except under a submenu, whose label fills it.
    DumpItems(out, "(menu " + std::to_string(menu.id) + ")", "", menu.items, "item");
  }
  for (const auto& [id, tip] : kMarkedAreaTips) DumpLine(out, "(tool tips)", "", "tip", id, tip, 0);
  return out;
}

}  // namespace vornel::bars
