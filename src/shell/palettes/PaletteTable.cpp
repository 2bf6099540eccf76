/*
 * Holds the button tables of the twelve palettes as constexpr arrays, and the lookups the pane and
 * its commands run over them. Each palette's array of PaletteButton rows is bound into kPalettes
 * together with its selector name, selector command, title, resource and button size, and the span
 * each entry keeps covers the whole array. The six upper-pane entries come first and the six
 * lower-pane entries after, an order PanePalettes depends on. The ornament rows take their tips
 * from kOrnamentNames, which OrnamentNames also hands out, so one array serves both. All data has
 * static storage, so the returned spans and pointers stay valid for the program's life.
 */
#include "shell/palettes/PaletteTable.h"

#include "platform/commands/CommandCatalogue.h"

#include <array>

namespace vornel::palettes {

namespace {

// One-letter aliases of the header's five face names, so that each button row fits on one line;
// every row below names its face through one of them.
constexpr std::string_view N = kNotationFace;
constexpr std::string_view F = kFlagsFace;
constexpr std::string_view G = kFiguresFace;
constexpr std::string_view L = kLetterFace;
constexpr std::string_view T = kTextFace;

// Exactly 32 names, one per ornament kind, in the order of the ornament buttons in kOrnaments:
// name i is the tip of the button whose code is 64 + i, so index 14, "Asc. trill", goes with
// kAscTrill at code 78. Reordering the names changes both those tips and what OrnamentNames
// returns. Listing more than 32 fails to compile, while listing fewer leaves the trailing entries
// as empty views.
constexpr std::array<std::string_view, 32> kOrnamentNames = {
    "Asc. appogiatura",  "Desc. appogiatura",  "Asc. acciaccatura",     "Desc. acciaccatura",
    "Asc. 2-note coulé", "Desc. 2-note coulé", "Asc. double appogiatura", "Desc. double appogiatura",
    "Asc. mordent",      "Desc. mordent",      "Asc. long mordent",     "Desc. long mordent",
    "Asc. roulade",      "Desc. roulade",      "Asc. trill",            "Desc. trill",
    "Asc. 3-note coulé", "Desc. 3-note coulé", "Asc. gruppetto",        "Desc. gruppetto",
    "Asterisk",          "Accent",             "Vibrato",               "Marcato",
    "Pizzicato",         "Harmonic",           "Staccato",              "Legato",
    "Inverted accent",   "Snap down",          "Snap pull",             "Ghost note",
};

// Note values, the dot, the rest and the tuplet kinds.
constexpr PaletteButton kFlags[] = {
    {cmd::kBreve, F, 110, "Breve"},
    {cmd::kSemiBreveRoundNote, F, 111, "SemiBreve - Round note"},
    {cmd::kMinimHalfNote, F, 112, "Minim - half note"},
    {cmd::kCrotchetQuarterNote, F, 113, "Crotchet - quarter note"},
    {cmd::kQuaver8thNote, F, 114, "Quaver - 8th note"},
    {cmd::kSemiQuaver16thNote, F, 115, "SemiQuaver - 16th note"},
    {cmd::kDemiSemiQuaver32dNote, F, 116, "DemiSemiQuaver - 32d note"},
    {cmd::kHemidemisemiquaver64thNote, F, 117, "Hemidemisemiquaver - 64th note"},
    {cmd::kDot, N, 0x9A, "Dot "},
    {cmd::kRest, N, 123, "Rest"},
    {cmd::kDoubleFlags, T, 0xD7, "Augment flags"},
    {cmd::kHalveFlags, T, 0xF7, "Divide flags"},
    {cmd::kApplyFlagKind, T, 't', "Ternary flags (Ctrl+t)"},
    {cmd::kFlagKinds, G, 0x100, "Set binary flags"},
    {cmd::kSetTripletFlags, G, 0x101, "Set triplet flags"},
    {cmd::kQuintupleGroup, G, 0x102, "Quintuple group"},
    {cmd::kSextuples, G, 0x103, "Sextuples"},
    {cmd::kSeptuple, G, 0x104, "Septuple"},
    {cmd::kToggleFlagBeamDirection, N, 114, "Toggle flag beam direction (Ctrl+f)"},
};

// Rows in the figures face G carry codes above 0xFF. Rows in the text face T carry a character
// code that the face shows as text. The rows that insert a time signature, a clef and a key
// signature switch to the notation face N.
constexpr PaletteButton kBarLines[] = {
    {cmd::kForcedBarline, G, 0x110, "Forced barline"},
    {cmd::kSectionLeftRepeat, G, 0x111, "Section left repeat"},
    {cmd::kSectionBeginRepeat, G, 0x112, "Section begin repeat"},
    {cmd::kSectionRepeat, G, 0x113, "Section repeat"},
    {cmd::kSectionSeparator, G, 0x114, "Section separator"},
    {cmd::kDottedBarline, G, 0x115, "Dotted barline"},
    {cmd::kBrametRepeat, G, 0x116, "Bramet repeat"},
    {cmd::kHiddenBarline, G, 0x117, "Hidden barline"},
    {cmd::kThickBarline, G, 0x118, "Thick barline"},
    {cmd::kNoRepeat, G, 0x119, "No repeat"},
    {cmd::kDoubleRepeat, G, 0x11A, "Double repeat"},
    {cmd::kSectionEnding, G, 0x11B, "Section ending"},
    {cmd::kBarNumberValue, T, '#', "No bar number value"},
    {cmd::kInsertStaticSpace, T, 0x2423, "Insert static space"},
    {cmd::kInsertTimeSignature, N, 0x4C, "Insert time signature"},
    {cmd::kInsertClef, N, 0x22, "Insert clef"},
    {cmd::kInsertKeySignature, N, 0x96, "Insert key signature"},
    {cmd::kSpecialEvent, T, 0xA7, "Special event"},
};

// A command may sit on more than one palette: kCrescendo is here and in kDynamics, and
// kStaveBracket is here and in kBrackets. Each row is its own button, but AddPaletteCommands adds
// a table entry for a button's command only when the table does not hold it yet, so a shared
// command is registered once.
constexpr PaletteButton kMetaEvents[] = {
    {cmd::kLyric, T, 'L', "Lyric"},
    {cmd::kLegato, N, 0xD3, "Legato"},
    {cmd::kAddContinuoMarking, G, '6', "Figured bass"},
    {cmd::kEndings, T, '1', "Endings"},
    {cmd::kTempoChange, N, 103, "Tempo change"},
    {cmd::kCrescendo, G, 0x120, "Crescendo"},
    {cmd::kAddFootnote, T, '*', "Add footnote"},
    {cmd::kAddHyperlink, T, 0x2197, "Add hyperlink"},
    {cmd::kStaveBracket, G, 0x121, "Stave bracket "},
    {cmd::kNameChord, T, 'C', "Name chord"},
    {cmd::kDynamicLegato, N, 0x42, "Dynamic legato"},
    {cmd::kAddABarre, G, 0xC0, "Insert barre"},
    {cmd::kRasgueado, G, 0x128, "Rasgueado"},
    {cmd::kCaptionText, T, 'T', "Caption text"},
    {cmd::kInsertMIDIEvent, T, 0x266A, "Insert MIDI event"},
    {cmd::kGraphicOrnament, T, 0x2766, "Graphical ornament"},
    {cmd::kDeleteMetaEvents, T, 0x2715, "Delete meta-event"},
};

// The attributes of the note at the cursor.
constexpr PaletteButton kNotation[] = {
    {cmd::kRaiseNoteByAHalfStep, N, 0x96, "Raise note by a half-step"},
    {cmd::kLowerNoteByAHalfStep, N, 0x97, "Lower note by a half-step"},
    {cmd::kTieNote, T, 0x2040, "Tie note"},
    {cmd::kTiedNoteAbove, T, 0x2322, "Tied note above"},
    {cmd::kReverseNoteStemDirection, N, 113, "Reverse note stem direction"},
    {cmd::kHideAlteration, N, 0x98, "Hide alteration"},
    {cmd::kExtendNoteDuration, T, '+', "Extend note duration"},
    {cmd::kDecreaseNoteDuration, T, 0x2212, "Decrease note duration"},
    {cmd::kExtendNoteDurationByHalf, N, 0x10E, "Extend note duration by half"},
    {cmd::kSwitchAlteration, N, 0x45, "Switch alteration"},
    {cmd::kShowStringNumber, T, 0x2460, "Show string number"},
    {cmd::kHarmonicNote, N, 0x105, "Harmonic note"},
    {cmd::kOctavedNote, N, 0xF4, "Octaved note"},
    {cmd::kOctavaNote, T, '8', "Octava note"},
    {cmd::kSmallNote, N, 108, "Small note"},
    {cmd::kShowRest, N, 122, "Show rest"},
    {cmd::kDoubleDotNote, T, ':', "Double dot note"},
    {cmd::kOffsetNotesInChord, N, 0x50, "Offset notes in chord"},
    {cmd::kDoubleVoicing, T, 0x2016, "Double voicing"},
    {cmd::kUseSlantedBeams, T, '/', "Use slanted beams"},
    {cmd::kRecalculateNotationIntervals, T, 0x21C5, "Recalculate notation intervals"},
    {cmd::kToggleSmallerFontSize, T, 'a', "Toggle smaller font size"},
    {cmd::kToggleBiggerFontSize, T, 'A', "Toggle bigger font size"},
    {cmd::kInsertSlashChord, T, 0x2215, "Show chord as slash"},
    {cmd::kMoveNotesUp, T, 0x2191, "Move notes up a string"},
    {cmd::kMoveNotesDown, T, 0x2193, "Lower notes down a string"},
};

// kRemoveAlfabeto shows the same text-face code 0x2715 as the delete buttons of the meta-events,
// phrasing, diapasons and pedals palettes, so all the removal buttons show one glyph.
// kInsertAlfabeto is the one row here drawn in the letter face L.
constexpr PaletteButton kChords[] = {
    {cmd::kStrumUp, G, 0x127, "Strum up"},
    {cmd::kStrumDown, G, 0x128, "strum down"},
    {cmd::kAddAChordEffect, G, 0x125, "Add chord effect"},
    {cmd::kChordBend, T, 0x2934, "Bend chord"},
    {cmd::kAddAnAccent, N, 0xA8, "Accented chord"},
    {cmd::kBreathMark, T, ',', "Breath"},
    {cmd::kOffsetGlyphs, T, 0x21C4, "Offset glyphs"},
    {cmd::kHideTabFlag, T, 0x2205, "Hide tab flag"},
    {cmd::kShowTabFlag, F, 113, "Force flag to show"},
    {cmd::kTieTabFlag, T, 0x2312, "Tied tablature flag"},
    {cmd::kOffsetLeft, T, 0x2190, "Offset chord left"},
    {cmd::kOffsetRight, T, 0x2192, "Offset chord right"},
    {cmd::kAddTremolo, G, 0x123, "Tremolo"},
    {cmd::kAddTremolo2, G, 0x124, "Tremolo 2"},
    {cmd::kMuteChord, T, 0x2298, "No MIDI output"},
    {cmd::kHideChord, T, 0x25CC, "Hide chord"},
    {cmd::kInsertAlfabeto, L, 'a', "Insert alfabeto or chord chart"},
    {cmd::kAlfabeto, T, 'A', "Add chord to alfabeto"},
    {cmd::kToggleAlfabetoSymbol, T, 'B', "Toggle alfabeto symbol"},
    {cmd::kShowAlfabeto, T, 'E', "Show alfabeto chords"},
    {cmd::kRemoveAlfabeto, T, 0x2715, "Remove alfabeto value"},
};

// One command inserts every marking; the value says which.
constexpr PaletteButton kDynamics[] = {
    {cmd::kDynamicsEvent, N, 0xEA, "Dynamics ppp", 0},
    {cmd::kDynamicsEvent, N, 0xEB, "Dynamics pp", 1},
    {cmd::kDynamicsEvent, N, 0xEC, "Dynamics p", 2},
    {cmd::kDynamicsEvent, N, 0xED, "Dynamics mp", 3},
    {cmd::kDynamicsEvent, N, 0xEE, "Dynamics mf", 4},
    {cmd::kDynamicsEvent, N, 0xEF, "Dynamics f", 5},
    {cmd::kDynamicsEvent, N, 0xF0, "Dynamics ff", 6},
    {cmd::kDynamicsEvent, N, 0xF1, "Dynamics fff", 7},
    {cmd::kDynamicsEvent, N, 0xF2, "Dynamics fz", 8},
    {cmd::kDynamicsEvent, N, 0xF3, "Dynamics sf", 9},
    {cmd::kDynamicsEvent, N, 0xF7, "Dynamics pedal", 10},
    {cmd::kCrescendo, G, 0x120, "Crescendo"},
    {cmd::kAddAnAccent, N, 0xA9, "Accented chord"},
    {cmd::kAccentedNote, N, 0xA8, "Accented note"},
    {cmd::kMarcato, N, 0xB9, "Marcato"},
    {cmd::kStaccato, N, 0x9A, "Staccato"},
};

// Slurs, ties and note shapes of the note at the cursor.
constexpr PaletteButton kPhrasing[] = {
    {cmd::kDeleteSlur, T, 0x2715, "Delete slur"},
    {cmd::kOneStepSlur, T, 0x2322, "One step slur"},
    {cmd::kIncreaseSlurHorizontalStep, T, 0x21E5, "Increase slur horizontal step"},
    {cmd::kOneStepDownSlur, T, 0x2193, "One step down slur"},
    {cmd::kOneStepUpSlur, T, 0x2191, "One step up slur"},
    {cmd::kToggleLinkPosition, T, 0x21C5, "Toggle link position"},
    {cmd::kDecreaseSlurHorizontalStep, T, 0x21E4, "Decrease slur horizontal step"},
    {cmd::kToggleStraightCurvedLineStyle, T, 0x223C, "Toggle straight/curved line style"},
    {cmd::kConfigureSlur, T, 0x2699, "Configure  slur"},
    {cmd::kHorizontalSlurAboveNote, T, 0x2323, "Horizontal slur above note"},
    {cmd::kWideLigature, T, 0x203F, "Wide ligature"},
    {cmd::kHammer, T, 'H', "Hammer"},
    {cmd::kPullOff, T, 'P', "Pull off"},
    {cmd::kSlide, T, 0x2572, "Slide"},
    {cmd::kTenuto, N, 0xD3, "Tenuto"},
    {cmd::kDistortion, N, 0x42, "Distortion"},
    {cmd::kBendDown, N, 0x41, "Bend down"},
    {cmd::kOffsetNoteLeft, T, 0x21E0, "Offset note left"},
    {cmd::kOffsetNoteRight, T, 0x21E2, "Offset note right"},
    {cmd::kDetachedNotes, T, 0x2261, "Detached notes"},
    {cmd::kReverseSlash, T, '\\', "Reverse slash"},
    {cmd::kHorizontalDashBelow, T, '_', "Horizontal dash below"},
    {cmd::kLongVerticalDash, T, '|', "Long vertical dash"},
    {cmd::kStaccatto, N, 0xB5, "Staccatto"},
    {cmd::kSquareEditorialBrackets, T, '[', "Square editorial brackets"},
    {cmd::kCurlyEditorialBrackets, T, '{', "Curly editorial brackets"},
    {cmd::kTransparentNote, T, 0x25CB, "Transparent note"},
    {cmd::kMelodyNote, T, 0x2605, "Melody note"},
    {cmd::kViewSlurBar, T, 0x2322, "View slur bar [F9]"},
};

// Decorations 0-23 and 56-58 of the note at the cursor.
constexpr PaletteButton kFingerings[] = {
    {cmd::kOpenString, G, '0', "Open string"},
    {cmd::kLeftHandFingeringIndexFinger, G, '1', "Left hand fingering: index finger"},
    {cmd::kLeftHandFingeringMediumFinger, G, '2', "Left hand fingering: medium finger"},
    {cmd::kLeftHandFingeringThirdFinger, G, '3', "Left hand fingering: third finger"},
    {cmd::kLeftHandFingeringFourthFinger, G, '4', "Left hand fingering: fourth finger"},
    {cmd::kLeftHandFingeringThumb, T, 'T', "Left hand fingering: thumb"},
    {cmd::kExtendedAction, T, 0x2501, "Extended action"},
    {cmd::kLeftDot, F, 0xF0, "Left dot"},
    {cmd::kRightHandIndex, F, 0xF1, "Right hand: index"},
    {cmd::kRightDot, T, 0x2219, "Right dot"},
    {cmd::kRightHandMediumFinger, N, 0xBA, "Right hand: medium finger"},
    {cmd::kTwoDotsBelow, T, 0x2025, "Two dots below"},
    {cmd::kRightColon, T, ':', "Right colon"},
    {cmd::kThreeDotsLeft, F, 0xF3, "Three dots left"},
    {cmd::kRightHandThirdFinger, F, 0xEF, "Right hand: third finger"},
    {cmd::kRightHandThumb, F, 0xF4, "right hand: thumb"},
    {cmd::kPlectrumUp, N, 0xA6, "Plectrum up"},
    {cmd::kPlectrumDown, N, 0xA7, "Plectrum down"},
    {cmd::kRightHandFingeringPouce, G, 'p', "Right hand fingering: Pouce"},
    {cmd::kRightHandFingeringIndex, G, 'i', "Right hand fingering: Index"},
    {cmd::kRightHandFingeringMajeur, G, 'm', "Right hand fingering: Majeur"},
    {cmd::kRightHandFingeringAnnulaire, G, 'a', "Right hand fingering: Annulaire"},
    {cmd::kTapRight, N, 0xAB, "Tap right"},
    {cmd::kTap, N, 0xAA, "Tap"},
    {cmd::kLittleFinger, T, 'c', "Little finger"},
    {cmd::kBowDown, N, 0xD8, "Bow down"},
    {cmd::kBowUp, N, 0xAD, "Bow up"},
};

// The palette commands first, then one button per ornament kind.
constexpr PaletteButton kOrnaments[] = {
    {cmd::kCustomizeOrnamentsTable, T, 0x2699, "Customize ornaments table"},
    {cmd::kInsertGraceNote, N, 0xC4, "Insert grace notes"},
    {cmd::kFloatingOrnament, T, 0x273B, "Floating ornament"},
    {cmd::kAscAppogiatura, G, 64, kOrnamentNames[0]},   {cmd::kDescAppogiatura, G, 65, kOrnamentNames[1]},   {cmd::kAscAcciaccatura, G, 66, kOrnamentNames[2]},
    {cmd::kDescAcciaccatura, G, 67, kOrnamentNames[3]},   {cmd::kAsc2NoteCoul, G, 68, kOrnamentNames[4]},   {cmd::kDesc2NoteCoul, G, 69, kOrnamentNames[5]},
    {cmd::kAscDoubleAppogiatura, G, 70, kOrnamentNames[6]},   {cmd::kDescDoubleAppogiatura, G, 71, kOrnamentNames[7]},   {cmd::kAscMordent, G, 72, kOrnamentNames[8]},
    {cmd::kDescMordent, G, 73, kOrnamentNames[9]},   {cmd::kAscLongMordent, G, 74, kOrnamentNames[10]},  {cmd::kDescLongMordent, G, 75, kOrnamentNames[11]},
    {cmd::kAscRoulade, G, 76, kOrnamentNames[12]},  {cmd::kDescRoulade, G, 77, kOrnamentNames[13]},  {cmd::kAscTrill, G, 78, kOrnamentNames[14]},
    {cmd::kDescTrill, G, 79, kOrnamentNames[15]},  {cmd::kAsc3NoteCoul, G, 80, kOrnamentNames[16]},  {cmd::kDesc3NoteCoul, G, 81, kOrnamentNames[17]},
    {cmd::kAscGruppetto, G, 82, kOrnamentNames[18]},  {cmd::kDescGruppetto, G, 83, kOrnamentNames[19]},  {cmd::kAsterisk, G, 84, kOrnamentNames[20]},
    {cmd::kAccentedNote, G, 85, kOrnamentNames[21]},  {cmd::kVibratoOrnament, G, 86, kOrnamentNames[22]},  {cmd::kMarcato, G, 87, kOrnamentNames[23]},
    {cmd::kPizzicato, G, 88, kOrnamentNames[24]},  {cmd::kHarmonic, G, 89, kOrnamentNames[25]},  {cmd::kStaccato, G, 90, kOrnamentNames[26]},
    {cmd::kLegatoOrnament, G, 91, kOrnamentNames[27]},  {cmd::kInvertedAccent, G, 92, kOrnamentNames[28]},  {cmd::kSnapDown, G, 93, kOrnamentNames[29]},
    {cmd::kSnapPull, G, 94, kOrnamentNames[30]},  {cmd::kGhostNote, G, 95, kOrnamentNames[31]},
};

// The eight bourdon rows use consecutive text-face codes 0x2460 to 0x2467, with the first bourdon
// at the lowest. The two fret rows switch to the letter face L, with the characters 'b' and 'c'.
constexpr PaletteButton kDiapasons[] = {
    {cmd::kBourdons, T, 0x2460, "First bourdon"},   {cmd::kSecondBourdon, T, 0x2461, "Second bourdon"},
    {cmd::kThirdBourdon, T, 0x2462, "Third bourdon"},   {cmd::kFourthBourdon, T, 0x2463, "Fourth bourdon"},
    {cmd::kFifthBourdon, T, 0x2464, "Fifth bourdon"},   {cmd::kSixthBourdon, T, 0x2465, "Sixth bourdon"},
    {cmd::kSeventhBourdon, T, 0x2466, "Seventh bourdon"}, {cmd::kEighthBourdon, T, 0x2467, "Eighth bourdon"},
    {cmd::kDeleteBourdon, T, 0x2715, "Delete bourdon"},  {cmd::kFirstFretOnBourdon, L, 'b', "First fret on bourdon"},
    {cmd::kSecondFretOnBourdon, L, 'c', "Second fret on bourdon"},
};

// Pedals 1 to 6 show the characters '1' to '6' in the figures face; the four knee rows and the
// delete row use the text face.
constexpr PaletteButton kPedals[] = {
    {cmd::kPedal1, G, '1', "Pedal 1"},          {cmd::kPedal2, G, '2', "Pedal 2"},
    {cmd::kPedal3, G, '3', "Pedal 3"},          {cmd::kPedal4, G, '4', "Pedal 4"},
    {cmd::kPedal5, G, '5', "Pedal 5"},          {cmd::kPedal6, G, '6', "Pedal 6"},
    {cmd::kLeftKneeLeft, T, 0x2196, "Left knee left"}, {cmd::kLeftKneeRight, T, 0x2197, "Left knee right"},
    {cmd::kRightKneeLeft, T, 0x2199, "Right knee left"}, {cmd::kRightKneeRight, T, 0x2198, "Right knee right"},
    {cmd::kDeletePedals, T, 0x2715, "Delete pedal events"},
};

// The last entry of kPalettes, and so the sixth palette of the lower pane. Its editorial-bracket
// rows repeat commands that kPhrasing also carries.
constexpr PaletteButton kBrackets[] = {
    {cmd::kChordBracketLeft, T, '[', "Chord bracket left"},
    {cmd::kChordBracketRight, T, ']', "Chord bracket right"},
    {cmd::kBracketChord, G, 0x121, "Bracket chord"},
    {cmd::kStaveBracket, G, 0x122, "Stave bracket "},
    {cmd::kSquareEditorialBrackets, T, 0x27E6, "Square editorial brackets"},
    {cmd::kCurlyEditorialBrackets, T, '{', "Curly editorial brackets"},
    {cmd::kBreakBeamGroup, T, 0x2AFD, "Break beam group"},
    {cmd::kForceGroupTie, T, 0x2040, "Force group tie"},
    {cmd::kToggleFlagGroups, T, 0x2237, "Toggle chord groups"},
    {cmd::kToggleNoteBeamSlope, T, 0x2571, "Toggle note beam slope"},
    {cmd::kRemoveNoteBeamFormatting, T, 0x2298, "Remove all note beam formatting"},
    {cmd::kFormatFlagBeams, T, 0x2261, "Globally format flag beams"},
};

// The order here decides the panes: entries 0 to 5 form the upper pane and entries 6 to 11 the
// lower, because PanePalettes slices with kPalettesPerPane = 6, so a palette moved across that
// boundary changes pane. Only Flags uses 28-pixel buttons; the rest keep 24. Each button array
// converts whole to the span member, so kPedals gives a span of 11 buttons and kOrnaments one of
// 35 (3 palette commands plus 32 ornaments).
constexpr PaletteInfo kPalettes[] = {
    {"Flags", cmd::kFlagsPalette, "Flag values", 488, 28, kFlags},
    {"Bar lines", cmd::kBarLinesPalette, "Bar line options", 458, 24, kBarLines},
    {"Metaevents", cmd::kMetaeventsPalette, "Meta-events options", 730, 24, kMetaEvents},
    {"Notation", cmd::kNotationPalette, "Notation options", 355, 24, kNotation},
    {"Chords", cmd::kChordsPalette, "Chord options", 430, 24, kChords},
    {"Dynamics", cmd::kDynamicsPalette, "Dynamics values", 1079, 24, kDynamics},
    {"Phrasing", cmd::kPhrasingPalette, "Phrasing options", 436, 24, kPhrasing},
    {"Fingerings", cmd::kFingeringsPalette, "Fingering options", 728, 24, kFingerings},
    {"Ornaments", cmd::kOrnamentsPalette, "Ornament options", kOrnamentPaletteResource, 24, kOrnaments},
    {"Diapasons", cmd::kDiapasonsPalette, "Diapasons options", 736, 24, kDiapasons},
    {"Pedals", cmd::kPedalsPalette, "Pedal settings", 358, 24, kPedals},
    {"Brackets", cmd::kBracketsPalette, "Brackets", 1083, 24, kBrackets},
};

}  // namespace

// Returns all twelve entries in table order; the span views static storage, so a caller may keep
// it.
std::span<const PaletteInfo> AllPalettes() { return kPalettes; }

// Chooses a pane's six palettes by an offset into kPalettes, with no copying.
std::span<const PaletteInfo> PanePalettes(int pane) {
  // kLowerPane gives offset 6 and entries 6 to 11 (Phrasing to Brackets). Any other value,
  // kUpperPane or an unknown pane such as 2, gives offset 0 and the six upper entries, so the
  // slice never reaches outside the twelve.
  return std::span<const PaletteInfo>(kPalettes).subspan(pane == kLowerPane ? kPalettesPerPane : 0, kPalettesPerPane);
}

// Linear search over the twelve selector commands, where the first match wins. Only a palette's
// own selecting command matches, so a button command such as kBreve gives null.
const PaletteInfo* PaletteForCommand(int command) {
  for (const PaletteInfo& palette : kPalettes) {
    if (palette.command == command) return &palette;
  }
  // Null tells the caller that the command selects no palette.
  return nullptr;
}

// Always 32 names, in ornament-kind order; the span views the same array the ornament buttons take
// their tips from.
std::span<const std::string_view> OrnamentNames() { return kOrnamentNames; }

}  // namespace vornel::palettes
