/*
 * Chooses the icon for each command id and draws icons as square bitmaps with transparency.
 * IconFor looks an id up in kIcons. Each entry there names either a picture of the desktop's theme
 * with a glyph behind it, or only a glyph of one of the music face roles. DrawIcon turns a source
 * into pixels. A glyph that FindGlyph maps to a SMuFL entry is drawn black on a transparent
 * square. Anything else, or a glyph that leaves no ink, becomes a coloured badge carrying up to
 * two letters that BadgeLetters takes from the label. DrawFrameStylePicture separately draws a
 * sheet with zero to three frame lines.
 */
#include "shell/bars/CommandIcons.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/CairoDevice.h"
#include "platform/text/TextConversion.h"
#include "shell/bars/ToolbarTable.h"

namespace vornel::bars {

namespace {

// Short names for the three face roles most entries use; the fingering role is spelled out where
// it appears.
constexpr FaceRole kN = FaceRole::kNotation;
constexpr FaceRole kF = FaceRole::kTabFlags;
constexpr FaceRole kL = FaceRole::kTabLetter;
// A picture of the desktop's theme (a wxArtProvider id or a name of the icon theme); where the
// theme has none, the glyph given (a black notehead unless said).
constexpr IconSource Art(std::string_view art, FaceRole role = kN, uint16_t code = 108) {
  return {IconKind::kArt, art, role, code};
}
// A glyph-only source has an empty theme name; its role and code alone say what to draw.
constexpr IconSource Glyph(FaceRole role, uint16_t code) { return {IconKind::kGlyph, {}, role, code}; }

// One row of kIcons: a command id and its icon. IconFor matches negative ids exactly like positive
// ones.
struct IconEntry {
  int id;
  IconSource source;
};

// Generic actions from the desktop's theme; music actions from the music fonts.
constexpr auto kIcons = std::to_array<IconEntry>({
    {cmd::kNew, Art("wxART_NEW")},
    {cmd::kOpen, Art("wxART_FILE_OPEN")},
    {cmd::kClose, Art("wxART_CLOSE")},
    {cmd::kSave, Art("wxART_FILE_SAVE")},
    {cmd::kSaveAs, Art("wxART_FILE_SAVE_AS")},
    {cmd::kPrintSetup, Art("wxART_PRINT")},
    {cmd::kPrint, Art("wxART_PRINT")},
    {cmd::kQuickPrint, Art("wxART_PRINT")},
    {cmd::kPrintPreview, Art("wxART_FIND")},
    {cmd::kSendMail, Art("wxART_GO_FORWARD")},
    {cmd::kCopy, Art("wxART_COPY")},
    {cmd::kCut, Art("wxART_CUT")},
    {cmd::kPaste, Art("wxART_PASTE")},
    {cmd::kUndo, Art("wxART_UNDO")},
    {cmd::kRedo, Art("wxART_REDO")},
    {cmd::kAbout, Art("wxART_INFORMATION")},
    {cmd::kExportToWebSite, Art("wxART_GO_UP")},    // the "Export..." entries
    {cmd::kImportMidiFile, Art("wxART_GO_DOWN")},  // the "Import..." entries
    {cmd::kExportAllSectionsMidi, Art("wxART_GO_UP")},
    {cmd::kZipDocument, Art("package-x-generic")},
    {cmd::kExit, Art("wxART_QUIT")},
    {cmd::kPreferences, Art("wxART_HELP_SETTINGS")},
    {cmd::kWebSite, Art("wxART_GO_HOME")},
    {cmd::kSearchFiles, Art("wxART_FIND")},
    {cmd::kFindBar, Art("wxART_FIND")},
    {cmd::kNavigatePageUp, Art("wxART_GO_UP")},
    {cmd::kNavigatePageDown, Art("wxART_GO_DOWN")},
    {cmd::kBeginningOfPiece, Art("wxART_GOTO_FIRST")},
    {cmd::kEndOfPiece, Art("wxART_GOTO_LAST")},
    {cmd::kPreviousSection, Art("wxART_GO_BACK")},
    {cmd::kNextSection, Art("wxART_GO_FORWARD")},
    {cmd::kPreviousSystem, Art("wxART_GO_UP")},
    {cmd::kNextSystem, Art("wxART_GO_DOWN")},
    {cmd::kCursorStepRight, Art("wxART_GO_FORWARD")},
    {cmd::kCursorStepBack, Art("wxART_GO_BACK")},
    {cmd::kDeleteSection, Art("wxART_DELETE")},
    {cmd::kAddSection, Art("wxART_PLUS")},
    {cmd::kFullScreen, Art("wxART_FULL_SCREEN")},
    {cmd::kViewAllPanes, Art("wxART_LIST_VIEW")},
    {cmd::kKeyboardConsole, Art("wxART_REPORT_VIEW")},
    {cmd::kToggleRibbon, Art("wxART_GO_UP")},
    {cmd::kCopySection, Art("wxART_COPY")},
    {cmd::kPasteSection, Art("wxART_PASTE")},
    {cmd::kCopyAllSections, Art("wxART_COPY")},
    {cmd::kPasteAllSections, Art("wxART_PASTE")},
    {cmd::kClearSectionBuffer, Art("wxART_DELETE")},
    {-1116, Art("wxART_HELP_BOOK")},
    {-1070, Art("wxART_FIND")},
    {-1067, Art("wxART_DELETE")},
    // Music actions.
    {cmd::kDeleteChord, Glyph(kN, 120)},  // a chord goes: a rest
    {cmd::kInsertDynamicSpace, Glyph(kN, 108)},  // a chord comes: a notehead
    {cmd::kIncreaseFlagValue, Glyph(kF, 114)},  // a shorter flag value
    {cmd::kDecreaseFlagValue, Glyph(kF, 112)},
    {cmd::kDot, Glyph(kN, 154)},
    {cmd::kAddABarre, Glyph(kL, 'b')},
    {cmd::kHalveFlags, Glyph(kF, 112)},
    {cmd::kDoubleFlags, Glyph(kF, 114)},
    {cmd::kDeleteRests, Glyph(kN, 123)},
    {cmd::kEchoOnUpdate, Glyph(kN, 103)},
    {cmd::kRemoveNoteBeamFormatting, Glyph(kN, 105)},
    {cmd::kFormatFlagBeams, Glyph(kN, 104)},
    {cmd::kToggleTablature, Glyph(kN, 34)},
    {cmd::kFrenchTablature, Glyph(kL, 'a')},
    {cmd::kModernTablature, Glyph(kL, '0')},
    {cmd::kItalianTablature, Glyph(kL, '1')},
    {cmd::kRecalculateNotation, Glyph(kN, 35)},
    {cmd::kTopVoice, Glyph(kN, 103)},
    {cmd::kLowerVoice, Glyph(kN, 113)},
    {cmd::kBothVoices, Glyph(kN, 101)},
    {cmd::kBaroqueStrumming, Glyph(kN, 62)},
    {cmd::kStrumUp, Glyph(kN, 62)},
    {cmd::kStrumDown, Glyph(kF, 79)},
    {cmd::kAddAnAccent, Glyph(kF, 91)},
    {cmd::kBreathMark, Glyph(kN, 230)},
    {cmd::kDrawDynamicChartAboveChord, Glyph(kN, 238)},
    {cmd::kHideTabFlag, Glyph(kF, 113)},
    {cmd::kShowTabFlag, Glyph(kF, 113)},
    {cmd::kAddTremolo, Glyph(kF, 80)},
    {cmd::kAddTremolo2, Glyph(kF, 81)},
    {cmd::kMute, Glyph(kN, 121)},
    {cmd::kPlayInstrumentMenu, Glyph(kN, 103)},
    {cmd::kPlayTuttiMenu, Glyph(kN, 101)},
    {cmd::kTempo, Glyph(kN, 76)},
    {cmd::kPlaySingleVoice, Glyph(kN, 104)},
    {cmd::kFlagsPalette, Glyph(kF, 113)},
    {cmd::kBarLinesPalette, Glyph(kN, 186)},
    {cmd::kMetaeventsPalette, Glyph(kN, 71)},
    {cmd::kNotationPalette, Glyph(kN, 34)},
    {cmd::kChordsPalette, Glyph(kN, 103)},
    {cmd::kDynamicsPalette, Glyph(kN, 239)},
    {cmd::kPhrasingPalette, Glyph(kN, 58)},
    {cmd::kFingeringsPalette, Glyph(FaceRole::kFg, 'p')},
    {cmd::kOrnamentsPalette, Glyph(kN, 155)},
    {cmd::kDiapasonsPalette, Glyph(kL, 'a')},
    {cmd::kPedalsPalette, Glyph(kN, 166)},
    {cmd::kBracketsPalette, Glyph(kN, 174)},
    // Pages, systems, staves and sections.
    {cmd::kAddNewPage, Art("document-new")},
    {cmd::kLinearMode, Art("format-justify-fill")},
    {cmd::kSpaceOutStaves, Art("list-remove")},
    {cmd::kMoreStaves, Art("list-add")},
    {cmd::kViewSectionsTree, Art("wxART_LIST_VIEW")},
    {cmd::kAddSpaceBelow, Art("format-indent-more")},
    {cmd::kCloseSpaceBelow, Art("format-indent-less")},
    {cmd::kMergeSystemAbove, Art("go-top")},
    {cmd::kFormatSystem, Art("view-refresh")},
    {cmd::kInsertSystemAfter, Art("insert-object")},
    {cmd::kEditTitlePage, Art("document-properties")},
    {cmd::kDeleteSystem, Art("wxART_DELETE")},
    {cmd::kTitlePageSettings, Art("document-page-setup")},
    {cmd::kInsertSystemBefore, Art("insert-object")},
    {cmd::kShiftLastBarToNextSystem, Art("go-last")},
    {cmd::kShiftFirstBarToPreviousSystem, Art("go-first")},
    {cmd::kShiftFirstVoiceBarToPreviousSystem, Art("go-first")},
    {cmd::kShiftLastVoiceBarToNextSystem, Art("go-last")},
    {cmd::kGlobalStavesPerPage, Art("view-refresh")},
    {cmd::kDeleteBlankStaves, Art("wxART_DELETE")},
    {cmd::kResetBarsPerStave, Art("format-justify-left")},
    {cmd::kViewDocumentSettings, Art("document-properties")},
    {cmd::kBitmapBackground, Art("preferences-desktop-wallpaper")},
    {cmd::kProportionalSpacing, Art("format-justify-fill")},
    {cmd::kAddFacsimileImage, Art("insert-image")},
    {cmd::kReformatAllStaves, Art("view-refresh")},
    {cmd::kMoveSection, Art("go-jump")},
    {cmd::kCenterTitleElements, Art("format-justify-center")},
    {cmd::kShowHiddenStaves, Art("view-restore")},
    {cmd::kSpaceAtTop, Art("go-top")},
    {cmd::kResetMetaEventPositions, Art("view-refresh")},
    {cmd::kPageLayout, Art("document-page-setup")},
    {cmd::kSectionSettings, Art("document-properties")},
    {cmd::kReformatSection, Art("view-refresh")},
    {cmd::kReformatAllSections, Art("view-refresh")},
    {cmd::kEditPreface, Art("wxART_EDIT")},
    {cmd::kEditFormattedTitle, Art("format-text-bold")},
    {cmd::kEditSectionNotes, Art("wxART_EDIT")},
    {cmd::kLoadContents, Art("wxART_REPORT_VIEW")},
    {cmd::kApplyDocumentTemplate, Art("wxART_NORMAL_FILE")},
    {cmd::kAddTitlePageImage, Art("insert-image")},
    {cmd::kHideStave, Art("list-remove")},
    {cmd::kResetMetaEventPosition, Art("view-refresh")},
    {cmd::kEditSectionEndText, Art("wxART_EDIT")},
    {cmd::kViewPdf, Art("document-print-preview")},
    {cmd::kPositionTitles, Art("format-justify-center")},
    {cmd::kManageFacsimiles, Art("insert-image")},
    {cmd::kAssociations, Art("insert-link")},
    {cmd::kAddPageBreaks, Art("go-bottom")},
    {cmd::kPaletteMenu, Art("preferences-desktop")},
    {cmd::kSplitParts, Art("wxART_CUT")},
    {-213, Art("preferences-desktop-theme")},
    {-151, Art("format-text-bold")},
    // Fonts, looks and settings.
    {cmd::kResetAllTablatureFonts, Art("preferences-desktop-font")},
    {cmd::kChooseFont, Art("preferences-desktop-font")},
    {cmd::kResetEndTextFont, Art("preferences-desktop-font")},
    {cmd::kAlfabetoFont, Art("preferences-desktop-font")},
    {cmd::kDocumentFonts, Art("preferences-desktop-font")},
    {cmd::kColorSyntax, Art("preferences-desktop-theme")},
    {cmd::kColoredVoices, Art("preferences-desktop-theme")},
    {cmd::kSystemTrackers, Art("edit-select-all")},
    {cmd::kFloatMidiToolbar, Art("window-new")},
    // Instruments, voices and the clipboard.
    {cmd::kCopyInstrument, Art("wxART_COPY")},
    {cmd::kCopyVoice, Art("wxART_COPY")},
    {cmd::kCopyBarRange, Art("wxART_COPY")},
    {cmd::kPasteInstrumentAsNew, Art("wxART_PASTE")},
    {cmd::kPasteInstrumentData, Art("wxART_PASTE")},
    {cmd::kInstrumentDatabase, Art("wxART_HARDDISK")},
    {cmd::kSwapInstrumentWithNext, Art("object-flip-vertical")},
    {cmd::kRecalculateFingerings, Art("view-refresh", kL, '1')},
    {cmd::kInstrumentProperties, Art("document-properties")},
    {cmd::kTransferVoice, Art("go-jump")},
    {cmd::kAddInstrument, Art("wxART_PLUS")},
    {cmd::kDeleteInstrument, Art("wxART_DELETE")},
    {cmd::kDeleteStaff, Art("wxART_DELETE")},
    {cmd::kClearInstrumentData, Art("wxART_DELETE")},
    {cmd::kDeleteVoice, Art("wxART_DELETE")},
    {cmd::kApplySettingsToAllSections, Art("wxART_COPY")},
    {cmd::kSplitVoices, Art("go-jump")},
    {cmd::kBeginMarker, Art("go-first")},
    {cmd::kEndMarker, Art("go-last")},
    {cmd::kCopyMarkedArea, Art("wxART_COPY")},
    {cmd::kPasteMarkedArea, Art("wxART_PASTE")},
    {cmd::kDeleteMarkedArea, Art("wxART_DELETE")},
    {cmd::kMarkedZone, Art("edit-select-all")},
    {cmd::kTransformSelection, Art("object-rotate-right")},
    // Chords and the alfabeto.
    {cmd::kInsertSpaceAcrossSystem, Glyph(kN, 122)},  // a static space: a rest's block
    {cmd::kInsertRightSpaceAcrossSystem, Glyph(kN, 122)},
    {cmd::kOverwriteMode, Art("format-text-strikethrough")},
    {cmd::kCursorAutoAdvance, Art("media-skip-forward")},
    {cmd::kChordChart, Glyph(kL, 'c')},
    {cmd::kAlfabeto, Art("wxART_PLUS")},
    {cmd::kRaiseChordPosition, Art("go-up")},
    {cmd::kLowerChordPosition, Art("go-down")},
    {cmd::kRaiseAlfabetoPosition, Art("go-up")},
    {cmd::kEditAlfabetoLetter, Art("wxART_EDIT")},
    {cmd::kShowAlfabeto, Art("wxART_FIND")},
    {cmd::kRemoveAlfabeto, Art("wxART_DELETE")},
    {cmd::kAddAChordEffect, Glyph(kN, 175)},  // an arpeggio
    {cmd::kSlideChord, Art("go-next")},
    {cmd::kChordBend, Art("object-rotate-left")},
    {cmd::kInsertSlashChord, Art("insert-text")},
    {cmd::kOffsetGlyphs, Art("format-indent-more")},
    {cmd::kToggleFlagGroups, Glyph(kF, 112)},
    {cmd::kTieTabFlag, Glyph(kF, 114)},
    {cmd::kSplitChord, Art("wxART_CUT")},
    {cmd::kSplitChordAndTieNotes, Art("wxART_CUT")},
    {cmd::kOffsetLeft, Art("go-previous")},
    {cmd::kOffsetRight, Art("go-next")},
    {cmd::kAddContinuoMarking, Glyph(kN, 236)},
    {cmd::kNameChord, Art("insert-text")},
    {cmd::kMuteChord, Art("audio-volume-muted")},
    {cmd::kHideChord, Art("process-stop")},
    {cmd::kSetWideSlurs, Art("object-flip-horizontal")},
    {cmd::kSetNarrowSlurs, Art("object-flip-horizontal")},
    // Music: clefs, keys, tunings, voices and rhythms.
    {cmd::kChangeCourseTuning, Glyph(kN, 151)},
    {cmd::kTransposeInstrument, Glyph(kN, 151)},
    {cmd::kSingleFlagBeams, Glyph(kL, 'c')},
    {cmd::kSetGuitarBeamMode, Glyph(kN, 105)},
    {cmd::kTablatureAcrossLine, Glyph(kL, 'd')},
    {cmd::kInstrumentTuning, Glyph(kN, 150)},
    {cmd::kChangeActiveVoice, Glyph(kN, 114)},
    {cmd::kCreatePolyphony, Glyph(kN, 104)},
    {cmd::kKeyAnalysis, Glyph(kN, 150)},
    {cmd::kGuitarNotation, Glyph(kN, 34)},
    {cmd::kGrandStaffNotation, Glyph(kN, 35)},
    {cmd::kMergeInstrumentVoices, Glyph(kN, 108)},
    {cmd::kAlterInstrumentTuning, Glyph(kN, 151)},
    {cmd::kAddRhythmPattern, Glyph(kN, 104)},
    {cmd::kGrandStaff, Glyph(kN, 35)},
    {cmd::kMergedStaves, Glyph(kN, 34)},
    {-1086, Glyph(kF, 112)},
    {-1085, Glyph(kN, 105)},
    {-1072, Glyph(kN, 150)},
    // Playing.
    {cmd::kPause, Art("media-playback-pause")},
    {cmd::kMidiPlaylist, Art("wxART_LIST_VIEW")},  // the play list
    {cmd::kMidiToWave, Art("document-send")},
    {cmd::kMidiPatch, Art("audio-card")},
    {cmd::kCreateMidiFile, Art("wxART_FILE_SAVE")},
    {cmd::kMidiEcho, Art("audio-speakers")},
    {cmd::kMidiDefaults, Art("document-revert")},
    {cmd::kRunMetronome, Art("appointment-soon", kN, 76)},
    {cmd::kMetronomePatch, Art("audio-speakers")},
});

// Badge colours, picked by id so that neighbours differ.
constexpr std::array<COLORREF, 6> kBadgeColours = {RGB(0x3B, 0x6E, 0xA5), RGB(0x5B, 0x8C, 0x3A), RGB(0xA5, 0x5B, 0x2E),
                                                   RGB(0x7A, 0x4E, 0x9C), RGB(0x2E, 0x8C, 0x8C), RGB(0x9C, 0x3B, 0x4E)};
// Drawn on this, then taken out: the badge's corners.
constexpr COLORREF kKeyColour = RGB(0xFF, 0x00, 0xFF);

// True only for a glyph source whose role and code FindGlyph finds with the SMuFL kind. Theme
// sources, and glyphs mapped any other way or not at all, give false, which sends DrawIcon to the
// badge.
bool Drawable(const IconSource& source) {
  if (source.kind != IconKind::kGlyph) return false;
  const GlyphMapEntry* entry = FindGlyph(source.role, source.code);
  return entry != nullptr && entry->kind == GlyphMapEntry::Kind::kSmufl;
}

// A glyph drawn black on white becomes black with the white as transparency.
DeviceBitmap DrawGlyph(const IconSource& source, int size) {
  // The glyph is measured and drawn on a white 96-dpi square of the requested size; that white
  // later becomes full transparency.
  ImageDevice device(size, size, 96, RGB(255, 255, 255));
  std::string text;
  // The code point is encoded as UTF-8 so the device can measure and draw it as text.
  AppendUtf8(text, source.code);
  FontSpec font;
  font.lfFaceName = std::string(RoleFaceName(source.role));
  // A negative height asks for a character height of `size` pixels, as in GDI; this first font
  // only serves to measure the ink.
  font.lfHeight = -size;
  device.SelectFont(font);
  // With baseline alignment the ink box is given relative to the point on the baseline where the
  // text starts, which is why the centring below subtracts its left and top.
  device.SetTextAlign(TA_LEFT | TA_BASELINE);
  Rect ink = device.GetTextInkBox(text);
  // The margin is a twelfth of the side, at least one pixel: for size 32 it is 2, leaving a room
  // of 28 pixels.
  const int margin = std::max(1, size / 12);
  const int room = size - 2 * margin;
  const int inkWidth = ink.right - ink.left;
  const int inkHeight = ink.bottom - ink.top;
  // A code that leaves no ink gives an empty bitmap, which DrawIcon takes as its cue to draw a
  // badge instead.
  if (inkWidth <= 0 || inkHeight <= 0) return {};
  // Scale the font so the ink fits the square, then centre the ink.
  const double scale = std::min(static_cast<double>(room) / inkWidth, static_cast<double>(room) / inkHeight);
  // The scale is the smaller of the two fits, so the ink fills the room along its tighter side.
  // Ink 20 by 14 pixels at height 32 gives min(28/20, 28/14) = 1.4 and a new height of 44. The
  // height never drops below 1 pixel.
  font.lfHeight = -std::max(1, static_cast<int>(size * scale));
  device.SelectFont(font);
  // The box is measured again at the new height, and the centring uses these measured numbers
  // rather than scaled ones.
  ink = device.GetTextInkBox(text);
  // Subtracting the ink's left and top puts the ink box, not the text origin, in the middle: for
  // ink 28 pixels wide in a 32-pixel square, x is 2 - ink.left.
  const int x = (size - (ink.right - ink.left)) / 2 - ink.left;
  const int y = (size - (ink.bottom - ink.top)) / 2 - ink.top;
  device.SetTextColor(RGB(0, 0, 0));
  // A transparent background mode leaves the white square untouched around the strokes.
  device.SetBkMode(TRANSPARENT);
  device.TextOut(x, y, text);
  DeviceBitmap bitmap = device.ToBitmap();
  uint32_t* pixels = bitmap.Data();
  // Each pixel's low byte serves as its grey level, so white gives alpha 0 and black alpha 255.
  // With all colour bits zero, the result is black already premultiplied by its alpha, and grey
  // antialiased edges become partly transparent black.
  for (int64_t i = 0; i < int64_t(bitmap.Width()) * bitmap.Height(); ++i) {
    const uint32_t grey = pixels[i] & 0xFF;
    pixels[i] = (255 - grey) << 24;  // black, premultiplied
  }
  return bitmap;
}

// Draws a square of one colour on the key colour and writes the badge letters on it in white bold
// Arial. It then makes every pixel that is still exactly the key colour transparent, so the border
// left by the inset disappears.
DeviceBitmap DrawBadge(int id, std::string_view label, int size) {
  ImageDevice device(size, size, 96, kKeyColour);
  // The colour comes from the id's magnitude modulo six, so ids 1 to 6 all differ. Id 7 gets the
  // second colour, and -1116, whose magnitude divides by six, gets the first.
  const COLORREF colour = kBadgeColours[static_cast<size_t>((id < 0 ? -id : id) % kBadgeColours.size())];
  const Pen oldPen = device.SelectPen(Pen::Create(PS_SOLID, 1, colour));
  const Brush oldBrush = device.SelectBrush(Brush::Solid(colour));
  // The inset is a sixteenth of the side, at least one pixel: a 32-pixel badge is coloured from 2
  // to 30.
  const int inset = std::max(1, size / 16);
  device.Rectangle(inset, inset, size - inset, size - inset);
  // The pen and brush that were selected before go back before the text is drawn.
  device.SelectPen(oldPen);
  device.SelectBrush(oldBrush);
  FontSpec font;
  font.lfFaceName = "Arial";
  font.lfWeight = FW_BOLD;
  const std::string letters = BadgeLetters(label);
  // Two letters get nine twentieths of the side and one letter twelve twentieths, never under 6
  // pixels. At 32 pixels that is 14 or 19; at 10 pixels both come out as 6.
  font.lfHeight = -std::max(6, size * (letters.size() > 1 ? 9 : 12) / 20);
  device.SelectFont(font);
  device.SetTextColor(RGB(255, 255, 255));
  device.SetBkMode(TRANSPARENT);
  Rect box{0, 0, size, size};
  // The letters are centred on one line over the whole square, not only over the coloured inset.
  device.DrawText(letters, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DeviceBitmap bitmap = device.ToBitmap();
  uint32_t* pixels = bitmap.Data();
  // Pixels are compared with the key colour in the bitmap's own pixel form; only exact matches are
  // cleared to 0, a fully transparent pixel.
  const uint32_t key = PixelFromColour(kKeyColour);
  for (int64_t i = 0; i < int64_t(bitmap.Width()) * bitmap.Height(); ++i) {
    if (pixels[i] == key) pixels[i] = 0;
  }
  return bitmap;
}

}  // namespace

// Returns the source of the first entry with this id, scanning the table in order. An id without
// an entry gives a default-constructed IconSource.
IconSource IconFor(int id) {
  for (const IconEntry& entry : kIcons) {
    if (entry.id == id) return entry.source;
  }
  return {};
}

// Collects the first character of each word, at most two, and uppercases only the first: "Save
// &As..." gives "SA" and "Play list" gives "Pl".
std::string BadgeLetters(std::string_view label) {
  std::string letters;
  bool wordStart = true;
  for (const char c : label) {
    // Letters and digits both count as word characters; any other character starts a new word.
    const bool letter = std::isalnum(static_cast<unsigned char>(c)) != 0;
    if (letter && wordStart && letters.size() < 2) letters += c;
    // An apostrophe does not start a new word, so "Don't" gives only "D".
    wordStart = !letter && c != '\'';
  }
  // A label with no letter or digit, an empty one included, gets a question mark.
  if (letters.empty()) return "?";
  letters[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[0])));
  return letters;
}

// Draws a sheet outlined in grey with `style` black frame lines inside it. The style is clamped to
// 0..3, so 0 gives the bare sheet and anything above 3 gives three lines.
DeviceBitmap DrawFrameStylePicture(int style, int size) {
  ImageDevice device(size, size, 96, RGB(255, 255, 255));
  const Pen oldPen = device.SelectPen(Pen::Create(PS_SOLID, 1, RGB(0x80, 0x80, 0x80)));
  // A null brush leaves every rectangle hollow, so only outlines are drawn on the white sheet.
  const Brush oldBrush = device.SelectBrush(Brush::Null());
  // The sheet, then one frame line per border, 2 pixels apart, inside it.
  device.Rectangle(0, 0, size, size);
  device.SelectPen(Pen::Create(PS_SOLID, 1, RGB(0, 0, 0)));
  // The first frame sits a sixth of the side in, at least 3 pixels: at size 32 the frames have
  // insets 5, 7 and 9.
  const int first = std::max(3, size / 6);
  for (int i = 0; i < std::clamp(style, 0, 3); ++i) {
    const int inset = first + 2 * i;
    device.Rectangle(inset, inset, size - inset, size - inset);
  }
  // The brush and pen that were selected at the start go back before the bitmap is taken.
  device.SelectBrush(oldBrush);
  device.SelectPen(oldPen);
  return device.ToBitmap();
}

// Draws `source` at `size` pixels; `id` and `label` only matter when a badge is drawn.
DeviceBitmap DrawIcon(const IconSource& source, int id, std::string_view label, int size) {
  // A theme's picture that is not there gives way to its glyph.
  const IconSource glyph = source.kind == IconKind::kArt ? Glyph(source.role, source.code) : source;
  // A theme source is drawn here as its glyph; this function does not use the theme name itself.
  if (Drawable(glyph)) {
    DeviceBitmap picture = DrawGlyph(glyph, size);
    // A glyph with no ink yields an empty picture and falls through to the badge.
    if (!picture.IsEmpty()) return picture;
  }
  // Every source that is not drawn as a glyph ends up as a badge built from the id and label.
  return DrawBadge(id, label, size);
}

}  // namespace vornel::bars
