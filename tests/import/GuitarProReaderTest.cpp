// Reading Guitar Pro files: signatures, the song header, tracks, bars, beats and notes of
// versions 1 to 5, and the ways a hostile file can be wrong.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "GpFixture.h"
#include "import/ImportWarnings.h"
#include "import/guitarpro/gp_import.h"
#include "support/Bytes.h"

namespace vornel {
namespace {

using testing::GpBar;
using testing::GpBeat;
using testing::GpNote;
using testing::GpSongFixture;
using testing::GpTrack;
using testing::NoteBeat;
using testing::OneTrackSong;

// Reads the bytes with a fresh reader and checks the outcome against expectOk. On a mismatch it
// prints the failure text and the byte offset where reading stopped. The reader is returned
// whether or not the read succeeded, so callers can inspect failure() or the song it built.
std::unique_ptr<gp_import> Read(const std::vector<uint8_t>& bytes, bool expectOk = true) {
  auto reader = std::make_unique<gp_import>();
  const bool ok = reader->readBytes(bytes);
  EXPECT_EQ(ok, expectOk) << reader->failure() << " at " << reader->failureOffset();
  return reader;
}

// Serialises the fixture with Write() and reads the result, so every fixture-based test goes
// through the same byte path as a file on disk.
std::unique_ptr<gp_import> Read(const GpSongFixture& song, bool expectOk = true) { return Read(song.Write(), expectOk); }

// The failure text of a song the reader refuses.
std::string FailureOf(const GpSongFixture& song) { return Read(song, false)->failure(); }

// One track, one bar, four beats on strings 0, 1, 5 and 2. The third beat carries fret 3, which
// the signature test checks to confirm the body was read in step after the header.
GpSongFixture PlainSong(int major, int minor = 0) {
  return OneTrackSong(major, {{NoteBeat(0, 1), NoteBeat(1, 2), NoteBeat(5, 3), NoteBeat(2, 0)}}, minor);
}

// Each case swaps only the signature text of a fixture written for fixtureMajor, so the body
// layout always matches the version the signature is expected to select.
TEST(GuitarProReaderTest, Signatures) {
  struct Case {
    std::string signature;
    int fixtureMajor;
    std::string failure;  // empty: read
    int major;
    int minor;
  };
  // Extra characters after the minor version are refused, as is a one-digit minor after the dot. A
  // bare "v1" reads as 1.0, and an "L" before the version is accepted like "v".
  const Case cases[] = {
      {"FICHIER GUITAR PRO v3.00x", 3, "Invalid file format: \"FICHIER GUITAR PRO v3.00x\"", 0, 0},
      {"FICHIER GUITAR PRO v3.0", 3, "Invalid file format: \"FICHIER GUITAR PRO v3.0\"", 0, 0},
      {"FICHIER GUITAR PRO L4.06", 4, "", 4, 6},
      {"FICHIER GUITAR PRO v4.00", 4, "", 4, 0},
      {"FICHIER GUITARE PRO v1", 1, "", 1, 0},
      {"FICHIER GUITARE PRO v1.04", 1, "", 1, 4},
      {"FICHIER GUITAR PRO v2.20", 2, "", 2, 20},
      {"FICHIER GUITAR PRO v5.00", 5, "", 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    GpSongFixture song = PlainSong(c.fixtureMajor);
    song.signature = c.signature;
    // The expected outcome doubles as expectOk, so a signature that is wrongly accepted or wrongly
    // refused also fails inside Read.
    const auto reader = Read(song, c.failure.empty());
    EXPECT_EQ(reader->failure(), c.failure);
    if (!c.failure.empty()) continue;
    EXPECT_EQ(reader->versionMajor, c.major);
    EXPECT_EQ(reader->versionMinor, c.minor);
    ASSERT_EQ(reader->song.tracks.size(), 1u);
    // Columns hold the beats of every voice in read order. Fret 3 on the third column shows that
    // the notes were read without drifting.
    const auto& columns = reader->song.tracks[0]->columns;
    ASSERT_EQ(columns.size(), c.major == 5 ? 5u : 4u);  // with the empty beat of the second voice
    EXPECT_EQ(columns[2].notes.at(0).fret, 3);
  }
  // A 5.10 file is recognised from its bytes alone, without a full read. The four bytes below are
  // not recognised.
  EXPECT_TRUE(gp_import::HasSignature(PlainSong(5, 10).Write()));
  EXPECT_FALSE(gp_import::HasSignature(testing::HexBytes("18 46 49 43")));
}

TEST(GuitarProReaderTest, SongHeaderAndTrack) {
  // The fields set here land in different places: the texts in the song's info map, the tempo on
  // the song, and the name, capo and program on the track.
  GpSongFixture song = PlainSong(4);
  song.title = "Song";
  song.subtitle = "Live";
  song.artist = "Caf\xE9";  // Windows-1252
  song.notices = {"one", "two"};
  song.tempo = 96;
  song.programs[0] = 24;
  song.tracks[0].name = "Lute";
  song.tracks[0].capo = 3;
  const auto reader = Read(song);
  const TabSong& s = reader->song;
  EXPECT_EQ(s.Info("TITLE"), "Song");
  EXPECT_EQ(s.Info("SUBTITLE"), "Live");
  // The Windows-1252 byte 0xE9 comes back as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(s.Info("ARTIST"), "Caf\xC3\xA9");
  // Every notice line is followed by a newline, including the last, so two notices give
  // "one\ntwo\n".
  EXPECT_EQ(s.Info("COMMENTS"), "one\ntwo\n");
  EXPECT_EQ(s.tempo, 96);
  EXPECT_EQ(reader->numBars, 1);
  EXPECT_EQ(reader->numTracks, 1);
  const TabTrack& track = *s.tracks.at(0);
  EXPECT_EQ(track.name, "Lute");
  // The six strings come from the fixture's default track. The tuning array has seven slots, and
  // the slot no string uses stays 0.
  EXPECT_EQ(track.stringCount, 6);
  // Stored lowest string first; the seventh integer (-1 here) is dropped.
  EXPECT_EQ(track.tuning, (std::array<int32_t, 7>{40, 45, 50, 55, 59, 64, 0}));
  EXPECT_EQ(track.frets, 24);
  EXPECT_EQ(track.capo, 3);
  EXPECT_EQ(track.channel, 1);
  // The program is taken from the header's program table, located by the track's port and channel
  // (see the port and channel test).
  EXPECT_EQ(track.program, 24);
  EXPECT_EQ(track.voices, 1);
}

TEST(GuitarProReaderTest, NoTracks) {
  GpSongFixture song = PlainSong(3);
  // A track count of zero stops the read. Unlike the count-range failures below, this failure text
  // ends in a newline.
  song.trackCount = 0;
  EXPECT_EQ(FailureOf(song), "No tracks found!\n");
}

// A track count is refused when it is negative or too large (129 fails). The bar count is then
// weighed, together with the track count, against the bytes left in the file.
TEST(GuitarProReaderTest, BarAndTrackCountsAreBoundedByTheFile) {
  struct Case {
    int bars;
    int tracks;
    std::string failure;
  };
  // A million bars of one track, or 200 bars of 100 tracks, are fine as numbers. Both still need
  // more bytes than this small file holds, so the message names both counts.
  const Case cases[] = {
      {1, 129, "Insane number of tracks: 129"},
      {1, -1, "Insane number of tracks: -1"},
      {-1, 1, "Insane number of bars: -1"},
      {1000000, 1, "Insane number of bars: 1000000 bars of 1 tracks need more data than the file holds"},
      {200, 100, "Insane number of bars: 200 bars of 100 tracks need more data than the file holds"},
  };
  for (const Case& c : cases) {
    GpSongFixture song = PlainSong(4);
    song.barCount = c.bars;
    song.trackCount = c.tracks;
    EXPECT_EQ(FailureOf(song), c.failure);
  }
}

TEST(GuitarProReaderTest, TrackChecks) {
  struct Case {
    const char* what;
    void (*change)(GpTrack&);
    std::string failure;  // empty: read
  };
  // The tuning is reported by string with the highest string first, so slot 0 of a six-string
  // track is string 5 and slot 2 is string 3. The last three cases read: channel 0, a capo of 200,
  // and a value in the seventh tuning slot, which a six-string track does not use.
  const Case cases[] = {
      {"frets 101", [](GpTrack& t) { t.frets = 101; }, "Track 0: insane number of frets (101)\n"},
      {"frets 0", [](GpTrack& t) { t.frets = 0; }, "Track 0: insane number of frets (0)\n"},
      {"channel 17", [](GpTrack& t) { t.channel = 17; }, "Track 0: insane MIDI channel 1 (17)\n"},
      {"second channel 17", [](GpTrack& t) { t.secondChannel = 17; }, "Track 0: insane MIDI channel 2 (17)\n"},
      {"tuning 128", [](GpTrack& t) { t.tuning[0] = 128; }, "Track 0: insane tuning on string 5 = 128\n"},
      {"negative tuning", [](GpTrack& t) { t.tuning[2] = -5; }, "Track 0: insane tuning on string 3 = -5\n"},
      {"8 strings", [](GpTrack& t) { t.strings = 8; }, "Track 0: insane # of strings (8)\n"},
      {"channel 0", [](GpTrack& t) { t.channel = 0; }, ""},
      {"capo 200", [](GpTrack& t) { t.capo = 200; }, ""},
      {"unused tuning 300", [](GpTrack& t) { t.tuning[6] = 300; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes one field of the only track of a version 3 song. Track failures name the
    // track index and end in a newline.
    GpSongFixture song = PlainSong(3);
    c.change(song.tracks[0]);
    const auto reader = Read(song, c.failure.empty());
    EXPECT_EQ(reader->failure(), c.failure);
  }
}

// A track's program is read from the header table at slot (port − 1) × 16 + (channel − 1). The
// second track, on port 2 and channel 3, reads slot 18 (40), not slot 1 (99), which matches only
// its position.
TEST(GuitarProReaderTest, ProgramOfTheTracksPortAndChannel) {
  GpSongFixture song = PlainSong(4);
  GpTrack second = song.tracks[0];
  second.port = 2;
  second.channel = 3;
  GpTrack silent = song.tracks[0];
  // Channel 0 gives program 0. So does port 5, which the last track uses.
  silent.channel = 0;
  GpTrack beyond = song.tracks[0];
  beyond.port = 5;
  song.tracks = {song.tracks[0], second, silent, beyond};
  song.programs[0] = 24;
  song.programs[1] = 99;  // the slot of the second track by its position
  song.programs[18] = 40;
  const auto reader = Read(song);
  const auto& tracks = reader->song.tracks;
  ASSERT_EQ(tracks.size(), 4u);
  EXPECT_EQ(tracks[0]->program, 24);
  EXPECT_EQ(tracks[1]->program, 40);
  EXPECT_EQ(tracks[2]->program, 0);
  EXPECT_EQ(tracks[3]->program, 0);
}

// The file's tuplets fill the time of the next lower power of two; the rhythm word's five,
// nine, eleven and thirteen fill half that time, and take the next longer value.
TEST(GuitarProReaderTest, Tuplets) {
  struct Case {
    int tuplet;
    int code;  // -1: refused
    bool longerValue;
  };
  // A tuplet of 6 or 12 gives the same code as 3, and 10 the same code as 5. Counts 4 and 2 are
  // not tuplets and are refused with the count in the message.
  const Case cases[] = {{3, 1, false}, {6, 1, false}, {12, 1, false}, {5, 2, true},  {10, 2, true}, {7, 3, false},
                        {9, 5, true},  {11, 6, true}, {13, 7, true},  {4, -1, false}, {2, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuplet);
    GpBeat beat = NoteBeat(0, 1, 1);
    // Flag 0x20 makes the reader take the beat's tuplet value. Without it, the tuplet field would
    // not be read.
    beat.flags = 0x20;
    beat.tuplet = c.tuplet;
    const GpSongFixture song = OneTrackSong(4, {{beat}});
    const auto reader = Read(song, c.code >= 0);
    if (c.code < 0) {
      EXPECT_EQ(reader->failure(), "Insane tuple t: " + std::to_string(c.tuplet));
    } else {
      const TabColumn& column = reader->song.tracks[0]->columns.at(0);
      EXPECT_EQ(column.tuplet, c.code);
      EXPECT_EQ(column.tupletOfLongerValue, c.longerValue);
      // The stored duration 1 becomes column duration 4, the same shift of three that the duration
      // test shows.
      EXPECT_EQ(column.duration, 4);
    }
  }
}

TEST(GuitarProReaderTest, DurationsOutsideTheTableAreRefused) {
  // Stored durations run from -2 to 4. The values -3 and 5 lie just outside that range and are
  // refused with the value in the message.
  for (int duration : {-2, 4, -3, 5}) {
    SCOPED_TRACE(duration);
    GpBeat beat = NoteBeat(0, 1, duration);
    beat.flags = 0x01;  // dotted
    const auto reader = Read(OneTrackSong(3, {{beat}}), duration >= -2 && duration <= 4);
    if (duration < -2 || duration > 4) {
      EXPECT_EQ(reader->failure(), "Insane duration: " + std::to_string(duration));
    } else {
      const TabColumn& column = reader->song.tracks[0]->columns.at(0);
      // -2 maps to 1 and 4 maps to 7: the column's duration is the stored one plus three.
      EXPECT_EQ(column.duration, duration + 3);
      EXPECT_EQ(column.flags, TabColumn::kDotted);
    }
  }
}

TEST(GuitarProReaderTest, CountedStringMismatch) {
  // Raising the first byte of the 32-bit length makes it disagree with the byte length that
  // follows it.
  std::vector<uint8_t> bytes = PlainSong(3).Write();
  bytes[31] += 1;  // the title's 32-bit length, right after the 31 bytes of the signature
  const auto reader = Read(bytes, false);
  EXPECT_EQ(reader->failure(), "readDelphiString: first word doesn't match second byte");
  // The reader has consumed the four length bytes (31 to 34) and the length byte at 35 when it
  // finds the mismatch, so the failure offset is 36.
  EXPECT_EQ(reader->failureOffset(), 36u);
}

TEST(GuitarProReaderTest, LengthsAndCountsBeyondTheFileFail) {
  {
    GpSongFixture song = PlainSong(4);
    // With an empty title, every header text before the notices takes five bytes, which fixes the
    // offset computed below.
    song.title.clear();
    song.lyricsTrack = 1;
    std::vector<uint8_t> bytes = song.Write();
    // The first lyric line's length: after the eight empty header texts, the notices, the
    // shuffle byte, the lyrics track and the start bar.
    const size_t at = 31 + 8 * 5 + 4 + 1 + 4 + 4;
    // The offset is 31 + 40 + 13 = 84. The length word there starts at zero because the lyrics are
    // empty.
    ASSERT_EQ(bytes[at], 0);
    // Only the highest byte of the little-endian length is set, so the length becomes 0x7F000000 =
    // 2130706432. Setting it to 0xFF instead gives the negative -16777216; both lengths are
    // refused.
    bytes[at + 3] = 0x7F;
    EXPECT_EQ(Read(bytes, false)->failure(), "readIntString: insane length 2130706432");
    bytes[at + 3] = 0xFF;
    EXPECT_EQ(Read(bytes, false)->failure(), "readIntString: insane length -16777216");
  }
  for (int major : {3, 4}) {
    GpBeat beat = NoteBeat(0, 1);
    beat.notes[0].flags |= 0x08;
    testing::GpBytes effects;
    effects.Byte(0x01);  // bend
    // Version 3 has one effect flag byte followed by five more bytes before the point count.
    // Version 4 has a second flag byte, a bend type byte and a 32-bit value.
    if (major == 3) {
      effects.Zeros(5);
    } else {
      effects.Byte(0);
      effects.Byte(1);
      effects.Int(100);
    }
    effects.Int(0x10000000);  // points of 9 bytes each
    beat.notes[0].effects = effects.bytes;
    // 268435456 points of nine bytes each would need far more than the file holds, so the count
    // itself is refused before any point is read.
    EXPECT_EQ(FailureOf(OneTrackSong(major, {{beat}})), "Insane number of bend points: 268435456");
  }
}

TEST(GuitarProReaderTest, NotesWithoutAStringOrAboveTheRangeAreDropped) {
  // Fret 5 on string 0 is kept.
  GpBeat beat = NoteBeat(0, 5);
  GpNote unstrung;
  unstrung.fret = 7;
  unstrung.flags = 0x20 | 0x08;
  unstrung.effects = {0x00, 0x01};  // staccato, read to stay in step
  beat.unstrung.push_back(unstrung);
  // Three beats. The first holds one kept note and one note on no string. The second puts fret 70
  // on a string tuned to 60, giving 130. The third is an ordinary note.
  GpSongFixture song = OneTrackSong(4, {{beat, NoteBeat(0, 70), NoteBeat(1, 3)}});
  song.tracks[0].tuning[0] = 60;  // 60 + 70 lies above the MIDI range
  // The report exists before the read and collects its warnings. Both kinds of dropped note are
  // counted in one summary line.
  const ImportReport report("song.gp4");
  const auto reader = Read(song);
  EXPECT_EQ(report.Summary(), "warning: song.gp4: not imported: 1 note on no string of its track, 1 note above the MIDI range");
  const auto& columns = reader->song.tracks[0]->columns;
  ASSERT_EQ(columns.size(), 3u);
  ASSERT_EQ(columns[0].notes.size(), 1u);
  EXPECT_EQ(columns[0].notes[0].string, 0);
  EXPECT_EQ(columns[0].notes[0].fret, 5);
  // The column of a beat whose only note was dropped stays, empty, so later beats keep their
  // positions.
  EXPECT_TRUE(columns[1].notes.empty());
  ASSERT_EQ(columns[2].notes.size(), 1u);
  EXPECT_EQ(columns[2].notes[0].string, 1);
  EXPECT_EQ(columns[2].notes[0].fret, 3);
}

TEST(GuitarProReaderTest, SevenStringTrackUsesBitZero) {
  // With seven strings, string index 6 comes back as 6 rather than being out of range, and index 0
  // stays 0.
  GpSongFixture song = OneTrackSong(3, {{NoteBeat(6, 2), NoteBeat(0, 1)}});
  song.tracks[0].strings = 7;
  song.tracks[0].tuning = {64, 59, 55, 50, 45, 40, 35};
  const auto reader = Read(song);
  const TabTrack& track = *reader->song.tracks[0];
  // The tuning comes back in reverse, lowest (35) first.
  EXPECT_EQ(track.tuning, (std::array<int32_t, 7>{35, 40, 45, 50, 55, 59, 64}));
  EXPECT_EQ(track.columns.at(0).notes.at(0).string, 6);
  EXPECT_EQ(track.columns.at(1).notes.at(0).string, 0);
}

TEST(GuitarProReaderTest, NoteFlagsAndAttributes) {
  GpNote tied;
  tied.string = 0;
  // Type 2 alone, with no flags, makes this note a tie.
  tied.type = 2;
  GpNote full;
  full.string = 1;
  full.fret = 3;
  full.flags = 0x20 | 0x01 | 0x02 | 0x10 | 0x40 | 0x80 | 0x08;
  full.type = 3;
  full.duration = 1;
  full.tuplet = 3;
  full.dynamic = 7;
  full.leftFinger = 2;
  full.rightFinger = -1;  // none
  testing::GpBytes effects;
  effects.Byte(0x01 | 0x02 | 0x08 | 0x10);  // bend, legato, let ring, grace note
  effects.Byte(0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x20);
  effects.Byte(1);
  effects.Int(50);
  effects.Int(1);
  effects.Zeros(9);                      // one bend point
  effects.Raw({5, 6, 1, 2});             // grace: fret, dynamic, transition, duration
  effects.Raw({1, 2, 1, 15, 2});         // tremolo, slide, harmonic bytes, trill fret
  full.effects = effects.bytes;
  GpBeat beat;
  beat.notes = {tied, full};
  const auto reader = Read(OneTrackSong(4, {{beat}}));
  const TabColumn& column = reader->song.tracks[0]->columns.at(0);
  // The tied note also marks its column kTied.
  EXPECT_EQ(column.flags, TabColumn::kTied);
  ASSERT_EQ(column.notes.size(), 2u);
  EXPECT_EQ(column.notes[0].flags, TabNote::kTie);
  const TabNote& note = column.notes[1];
  EXPECT_EQ(note.flags, TabNote::kDeadNote | TabNote::kGhost | TabNote::kLegato | TabNote::kLetRing |
                            TabNote::kStaccato | TabNote::kPalmMute | TabNote::kTremoloPicking | TabNote::kSlide |
                            TabNote::kHarmonic);
  // The trill byte after the harmonic's is the period; the fret before it. The slide's byte
  // names its kind (2: a legato slide).
  const std::map<int, int> attributes = {{TabNote::kDuration, 0x143}, {TabNote::kDynamic, 7},
                                         {TabNote::kLeftFingering, 2}, {TabNote::kGraceNote, 0x5612},
                                         {TabNote::kTrill, 0xF2},      {TabNote::kBend, 50},
                                         {TabNote::kSlides, TabNote::kLegatoSlide}};
  // The grace note's four bytes are packed as hex digits in file order, so 5, 6, 1, 2 become
  // 0x5612. The trill packs fret 15 and period 2 as 0xF2. The right finger of -1 adds no
  // attribute.
  EXPECT_EQ(note.attributes, attributes);
}

TEST(GuitarProReaderTest, LyricsGoToTheSoundingBeatsOfTheFirstVoice) {
  GpBeat rest;
  rest.flags = 0x40;
  rest.status = 2;
  GpBeat tied = NoteBeat(0, 1);
  tied.notes[0].type = 2;
  GpBeat empty;
  empty.flags = 0x40;  // an empty beat: status 0, no notes
  GpSongFixture song =
      OneTrackSong(4, {{NoteBeat(0, 1), rest, tied, empty, NoteBeat(0, 2)}, {NoteBeat(0, 3), NoteBeat(0, 4)}});
  song.lyricsTrack = 1;
  song.lyrics = "a-b c\nd";
  auto reader = Read(song);
  std::vector<std::string> lyrics;
  for (const TabColumn& c : reader->song.tracks[0]->columns) lyrics.push_back(c.lyric);
  // Syllables split at hyphens, spaces and newlines. The rest, the tied beat and the empty beat
  // take none, so "b" falls on the fifth column and "c" and "d" on the second bar.
  EXPECT_EQ(lyrics, (std::vector<std::string>{"a", "", "", "", "b", "c", "d"}));

  // From a later bar, and with empty syllables between delimiters.
  song.lyricsBar = 2;
  // Starting at bar 2, the lyrics begin at column 5. "x--" gives "x" and then an empty syllable
  // for column 6.
  song.lyrics = "x--";
  reader = Read(song);
  EXPECT_EQ(reader->song.tracks[0]->columns[5].lyric, "x");
  EXPECT_EQ(reader->song.tracks[0]->columns[6].lyric, "");

  // A lyrics track or bar beyond the file gives no lyrics.
  for (int track : {2, -1}) {
    // A one-track song has no track 2 and no track -1. The read still succeeds, with no lyrics
    // anywhere.
    song.lyricsTrack = track;
    reader = Read(song);
    for (const TabColumn& c : reader->song.tracks[0]->columns) EXPECT_EQ(c.lyric, "");
  }
  song.lyricsTrack = 1;
  // Bar 3 is past the song's two bars, so again there are no lyrics.
  song.lyricsBar = 3;
  reader = Read(song);
  for (const TabColumn& c : reader->song.tracks[0]->columns) EXPECT_EQ(c.lyric, "");
}

TEST(GuitarProReaderTest, VersionFiveReadsTwoVoices) {
  for (int minor : {0, 10}) {
    SCOPED_TRACE(minor);
    // Each bar's first-voice beats are read before its second-voice beats, and the columns follow
    // that order bar by bar.
    GpSongFixture song = OneTrackSong(5, {{NoteBeat(0, 1), NoteBeat(1, 2)}, {NoteBeat(2, 3)}}, minor);
    song.tracks[0].beats[1][1] = {NoteBeat(4, 5, 1), NoteBeat(5, 6, 1)};
    song.lyricsTrack = 1;
    song.lyrics = "la li lo";
    const auto reader = Read(song);
    const TabTrack& track = *reader->song.tracks[0];
    EXPECT_EQ(track.voices, 2);
    ASSERT_EQ(track.columns.size(), 6u);
    const std::vector<int> voices = {0, 0, 1, 0, 1, 1};
    // Bar 1 gives two first-voice beats and one empty second-voice beat. Bar 2 gives one
    // first-voice beat and the two set above. Together that is 0, 0, 1, 0, 1, 1.
    for (size_t i = 0; i < voices.size(); ++i) EXPECT_EQ(track.columns[i].voice, voices[i]) << i;
    // The bar record points at the second voice's beats.
    ASSERT_EQ(track.bars.size(), 2u);
    EXPECT_EQ(track.bars[1].firstColumn, 4);
    EXPECT_EQ(track.bars[1].beatCount, 2);
    EXPECT_EQ(track.bars[1].voiceFirstColumn[0], 3);
    EXPECT_EQ(track.bars[1].voiceBeatCount[0], 1);
    EXPECT_EQ(track.columns[4].notes.at(0).string, 4);
    // Lyrics go only to first-voice columns 0, 1 and 3, so "lo" lands on column 3.
    EXPECT_EQ(track.columns[3].lyric, "lo");
  }
}

// Version 5 bars keep the alternative ending after the key; mix tables carry a tempo name and
// (5.10) two more texts; harmonics and the note's own length take more bytes.
TEST(GuitarProReaderTest, VersionFiveLayout) {
  for (int minor : {0, 10}) {
    SCOPED_TRACE(minor);
    GpSongFixture song = OneTrackSong(5, {{NoteBeat(0, 1)}, {NoteBeat(0, 2)}}, minor);
    // These flags make the bar carry an ending, a marker, a key and a repeat count.
    song.bars[1].flags = 0x10 | 0x20 | 0x40 | 0x08;
    song.bars[1].ending = 2;
    song.bars[1].marker = "Verse";
    song.bars[1].key = -3;
    song.bars[1].repeats = 3;

    GpBeat mix = NoteBeat(1, 2);
    mix.flags = 0x10;
    testing::GpBytes table;
    table.Byte(24);
    table.Zeros(16);
    // The five 0xFF bytes leave their values unchanged, so only the value 10 sets a change.
    table.Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 10});  // a tremolo change only
    table.DelphiString("Fast");
    table.Int(140);
    table.Byte(1);  // the tremolo's transition
    table.Byte(0);  // the tempo's
    // Version 5.10 has one more transition byte than 5.00, as well as the two extra texts below.
    if (minor > 0) table.Byte(0);
    table.Byte(0);
    table.Byte(0xFF);
    if (minor > 0) {
      table.DelphiString("");
      table.DelphiString("");
    }
    mix.mixTable = table.bytes;

    GpBeat harmonics;
    GpNote artificial;
    artificial.string = 0;
    artificial.flags = 0x20 | 0x08 | 0x01;
    // The harmonic's kind byte decides how many bytes follow: three after kind 2, one after kind
    // 3. Reading the wrong count would shift the next beat.
    artificial.effects = {0x00, 0x10, 2, 7, 0, 1};
    GpNote tapped;
    tapped.string = 1;
    tapped.flags = 0x20 | 0x08;
    tapped.effects = {0x00, 0x10, 3, 15};
    harmonics.notes = {artificial, tapped};

    song.tracks[0].beats[0][0] = {mix, harmonics, NoteBeat(3, 9)};
    const auto reader = Read(song);
    const TabBar& bar = reader->songBars.at(1);
    EXPECT_EQ(bar.markerName, "Verse");
    EXPECT_EQ(bar.key, -3);
    EXPECT_EQ(bar.repeatCount, 3);
    const auto& columns = reader->song.tracks[0]->columns;
    // Bar 1 gives three beats plus an empty second voice. Bar 2 gives one beat plus an empty
    // second voice, so there are six columns.
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[1].notes.size(), 2u);
    EXPECT_EQ(columns[1].notes[0].flags, TabNote::kHarmonic);
    // The beat after the harmonics still reads as string 3, fret 9, which shows that every byte
    // before it was consumed.
    EXPECT_EQ(columns[2].notes.at(0).string, 3);
    EXPECT_EQ(columns[2].notes.at(0).fret, 9);
  }
}

TEST(GuitarProReaderTest, SignaturesInForceAndOutOfRange) {
  // Five empty bars, each given only the time-signature flags set below.
  GpSongFixture song = OneTrackSong(4, {{}, {}, {}, {}, {}});
  const auto signature = [](int flags, int numerator, int denominator) {
    GpBar bar;
    bar.flags = flags;
    bar.numerator = numerator;
    bar.denominator = denominator;
    return bar;
  };
  song.bars[0] = signature(0x03, 3, 4);
  song.bars[1] = signature(0x01, 3, 0);   // the same again: not stored
  song.bars[2] = signature(0x01, 4, 0);   // 4/4: only the numerator changes
  // 65 and 3 are out of range. The bar keeps the 4/4 in force from bar 2, and both ignored values
  // are logged.
  song.bars[3] = signature(0x03, 65, 3);  // both ignored
  song.bars[4] = signature(0x02, 0, 8);
  std::string log;
  auto reader = std::make_unique<gp_import>();
  reader->setLog(&log);
  ASSERT_TRUE(reader->readBytes(song.Write())) << reader->failure();
  struct Expected {
    int numerator, denominator, givenNumerator, givenDenominator;
  };
  // The first pair is the signature in force. The second pair is what the bar wrote, which is 0
  // where the bar gave nothing or repeated the previous value.
  const Expected expected[] = {{3, 4, 3, 4}, {3, 4, 0, 0}, {4, 4, 4, 0}, {4, 4, 0, 0}, {4, 8, 0, 8}};
  for (size_t b = 0; b < 5; ++b) {
    SCOPED_TRACE(b);
    const TabBar& bar = reader->songBars[b];
    EXPECT_EQ(bar.numerator, expected[b].numerator);
    EXPECT_EQ(bar.denominator, expected[b].denominator);
    EXPECT_EQ(bar.timeNumerator, expected[b].givenNumerator);
    EXPECT_EQ(bar.timeDenominator, expected[b].givenDenominator);
    // Each track's bar record carries the denominator in force for that bar.
    EXPECT_EQ(reader->song.tracks[0]->bars[b].denominator, expected[b].denominator);
  }
  EXPECT_NE(log.find("ignored time signature numerator 65\n"), std::string::npos);
  EXPECT_NE(log.find("ignored time signature denominator 3\n"), std::string::npos);
}

TEST(GuitarProReaderTest, DataAfterTheLastBeatIsOnlyLogged) {
  struct Case {
    std::vector<uint8_t> trailer;
    bool notZero;
    bool more;
  };
  // Four zero bytes are the expected end. A nonzero first word logs one message, and bytes past
  // the four log another. A two-byte trailer only logs "more data".
  const Case cases[] = {{{0, 0, 0, 0}, false, false},
                        {{1, 0, 0, 0, 9}, true, true},
                        {{0, 0, 0, 0, 9, 9}, false, true},
                        {{7, 7}, false, true}};
  for (const Case& c : cases) {
    GpSongFixture song = PlainSong(3);
    song.trailer = c.trailer;
    std::string log;
    gp_import reader;
    reader.setLog(&log);
    // Every case still reads successfully: data after the last beat is never a failure.
    EXPECT_TRUE(reader.readBytes(song.Write()));
    EXPECT_EQ(log.find("File not ended with 00 00 00 00\n") != std::string::npos, c.notZero);
    EXPECT_EQ(log.find("File not ended - there's more data!\n") != std::string::npos, c.more);
  }
}

// The log is written only where it is asked for; nothing appears in the current folder.
TEST(GuitarProReaderTest, LogOnlyOnRequest) {
  testing::TempDir dir;
  const std::string path = dir.File("song.gp4");
  const std::vector<uint8_t> bytes = PlainSong(4).Write();
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const auto previous = std::filesystem::current_path();
  // The working directory moves into the temporary folder so that a log file written there would
  // show up in the count below. It is restored before the count.
  std::filesystem::current_path(dir.path());
  gp_import quiet;
  EXPECT_TRUE(quiet.read(path.c_str()));
  gp_import logged;
  std::string log;
  logged.setLog(&log);
  EXPECT_TRUE(logged.read(path.c_str()));
  std::filesystem::current_path(previous);
  // Only song.gp4 is in the folder after both reads.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  // rfind at position 0 checks that the requested log starts with these header lines.
  EXPECT_EQ(log.rfind("GTP format: \"FICHIER GUITAR PRO v4.06\"\nTempo: 120\nBars: 1\nTracks: 1\n", 0), 0u);

  gp_import missing;
  // A path that does not exist fails before any byte is read.
  EXPECT_FALSE(missing.read(dir.File("none.gp4").c_str()));
  EXPECT_EQ(missing.failure(), "Cannot open file");
}

// Two tracks with beat and note effects, mix tables, ties, keys and (version 5) a second voice.
GpSongFixture RichSong(int major, int minor) {
  // Three bars of one track. Bar 1 has two beats; the rich beat and a tied beat are appended to it
  // below.
  GpSongFixture song = OneTrackSong(major, {{NoteBeat(0, 1), NoteBeat(1, 2)}, {NoteBeat(2, 3)}, {NoteBeat(3, 4)}}, minor);
  song.bars[1].flags = 0x04 | 0x40 | 0x10;
  song.bars[1].key = 2;
  song.bars[2].flags = 0x08 | 0x40 | 0x80;
  song.bars[2].key = -4;
  testing::GpBytes effects;  // beat effects
  testing::GpBytes mix;
  testing::GpBytes noteEffects;
  // Version 3 lays out beat and note effects differently from versions 4 and 5, so each branch
  // writes the same kinds of effect in its own byte order.
  if (major == 3) {
    effects.Raw({0x60, 0, 0, 0, 0, 0, 1, 2});
    noteEffects.Byte(0x1F);
    noteEffects.Zeros(5);
    noteEffects.Int(1);
    noteEffects.Zeros(9);
    noteEffects.Zeros(4);
  } else {
    effects.Raw({0x60, 0x06, 1});
    effects.Byte(1);
    effects.Int(50);
    effects.Int(1);
    effects.Zeros(9);
    effects.Raw({1, 2, 3});
    noteEffects.Raw({0x1B, 0x3F, 1});
    noteEffects.Int(50);
    noteEffects.Int(1);
    noteEffects.Zeros(9);
    noteEffects.Raw({5, 6, 1, 2});
    // Version 5 adds one byte after the grace note's four.
    if (major == 5) noteEffects.Byte(0);
    noteEffects.Raw({1, 2});  // tremolo picking, slide
    if (major == 5) {
      noteEffects.Raw({2, 1, 1, 1});  // an artificial harmonic with its note
    } else {
      noteEffects.Byte(1);
    }
    noteEffects.Raw({15, 2});
  }
  mix.Byte(24);
  if (major == 5) mix.Zeros(16);
  mix.Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 10});
  if (major == 5) mix.DelphiString("Fast");
  mix.Int(140);
  mix.Byte(1);
  mix.Byte(0);
  // The mix table grows by version: one byte after the transitions from version 4, and in version
  // 5 also the extra 16 bytes, the tempo name, a flag byte and, from 5.10, one more transition
  // byte and two texts.
  if (major == 5 && minor > 0) mix.Byte(0);
  if (major >= 4) mix.Byte(0);
  if (major == 5) {
    mix.Byte(0xFF);
    if (minor > 0) {
      mix.DelphiString("");
      mix.DelphiString("");
    }
  }
  GpBeat rich = NoteBeat(0, 5);
  rich.flags = 0x08 | 0x10;
  rich.effects = effects.bytes;
  rich.mixTable = mix.bytes;
  // Flag 0x01 is set only for version 5, whose note then carries the extra bytes that flag asks
  // for.
  rich.notes[0].flags = 0x20 | 0x08 | 0x10 | 0x80 | (major == 5 ? 0x01 : 0);
  rich.notes[0].effects = noteEffects.bytes;
  GpBeat tied = NoteBeat(0, 5);
  tied.notes[0].type = 2;
  song.tracks[0].beats[0][0].push_back(rich);
  song.tracks[0].beats[0][0].push_back(tied);
  // Only version 5 gives bar 2 a second voice, with two beats.
  if (major == 5) song.tracks[0].beats[1][1] = {NoteBeat(5, 0, -1), NoteBeat(4, 2, -1)};
  // The second track copies the first, beats included, then takes four strings and channel 10.
  GpTrack second = song.tracks[0];
  second.name = "Bass";
  second.strings = 4;
  second.tuning = {43, 38, 33, 28, 0, 0, 0};
  second.channel = 10;
  song.tracks.push_back(second);
  // Lyrics track 2 puts the syllables on the bass track.
  song.lyricsTrack = 2;
  song.lyrics = "one two-three";
  return song;
}

// Plain songs of every version and songs with most of what a bar, a beat and a note can hold.
std::vector<GpSongFixture> SampleSongs() {
  // Version 2 is the only version that has no sample here.
  std::vector<GpSongFixture> songs = {PlainSong(1), PlainSong(3), PlainSong(4), PlainSong(5, 0), PlainSong(5, 10)};
  GpBeat chord = NoteBeat(0, 3);
  // The chord flags make the beat carry a chord name, a text, a tuplet and a status byte.
  chord.flags = 0x02 | 0x04 | 0x20 | 0x40;
  chord.chordName = "C";
  chord.text = "text";
  chord.status = 0;
  chord.tuplet = 3;
  for (int major : {3, 4, 5}) {
    GpSongFixture song = OneTrackSong(major, {{chord, NoteBeat(2, 1)}}, major == 5 ? 10 : 0);
    // 0x7F sets bar flags 0x01 to 0x40, every bar flag this file uses.
    song.bars[0].flags = 0x7F;
    song.bars[0].marker = "A";
    song.lyricsTrack = 1;
    song.lyrics = "la";
    songs.push_back(song);
  }
  // Rich songs cover both minors of version 5, since 5.10 changes the mix table.
  for (const auto& [major, minor] : {std::pair{3, 0}, std::pair{4, 6}, std::pair{5, 0}, std::pair{5, 10}}) {
    songs.push_back(RichSong(major, minor));
  }
  return songs;
}

// Every file cut short fails where it ends, never past it.
TEST(GuitarProReaderTest, EveryCutFails) {
  for (const GpSongFixture& song : SampleSongs()) {
    const std::vector<uint8_t> bytes = song.Write();
    SCOPED_TRACE(song.signature);
    // The whole file must read before its prefixes are tried.
    ASSERT_TRUE(Read(bytes)->failure().empty());
    // n runs from 0 to one byte short of the file, so every possible cut is tried.
    for (size_t n = 0; n < bytes.size(); ++n) {
      gp_import reader;
      const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      ASSERT_FALSE(reader.readBytes(cut)) << n;
      // The reported offset never lies past the bytes the reader was given.
      EXPECT_LE(reader.failureOffset(), n);
      EXPECT_FALSE(reader.failure().empty());
    }
  }
}

// Writes the sample songs as seeds of the fuzz targets into the folder named by GP_SEED_DIR
// (run with --gtest_also_run_disabled_tests).
TEST(GuitarProReaderTest, DISABLED_WriteFuzzSeeds) {
  // The test stops if GP_SEED_DIR is unset.
  const char* dir = std::getenv("GP_SEED_DIR");
  ASSERT_NE(dir, nullptr);
  int index = 0;
  for (const GpSongFixture& song : SampleSongs()) {
    const std::vector<uint8_t> bytes = song.Write();
    // Files are numbered in SampleSongs order, and the version number forms the extension, for
    // example song1.gp1.
    const std::string path = std::string(dir) + "/song" + std::to_string(++index) + ".gp" + std::to_string(song.major);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace
}  // namespace vornel
