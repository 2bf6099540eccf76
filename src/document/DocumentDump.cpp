/*
 * Renders a whole document as indented text lines, one value per line, with every record's members
 * in a fixed order. DumpWriter keeps the output and the depth. A Scope writes a heading line and
 * indents everything after it until the Scope is destroyed, so the nesting of the text follows the
 * C++ blocks. Each record type has a Dump overload that opens a scope under the name its caller
 * gives and lists its values, through its field table where it has one. Lists go through DumpEach,
 * which names elements by index. DumpDocument starts at the settings and descends through
 * sections, systems, lines and voices.
 */
#include "document/DocumentDump.h"

#include <cstdio>
#include <string_view>
#include <type_traits>

#include "document/CBriotabDoc.h"
#include "model/FieldTable.h"
#include "model/text/CRTFTrackText.h"
#include "model/text/DIBornament.h"
#include "platform/text/FormatText.h"
#include "platform/text/NumberText.h"

namespace vornel {

namespace {

// Lines of "name value", indented two spaces per level; texts are quoted with C escapes so
// that every value stays on its line.
class DumpWriter {
 public:
  // Open at construction and the depth decrement at destruction happen once per scope; copying is
  // deleted so no second decrement can occur. Scopes end in reverse order of creation, which block
  // scope provides.
  class Scope {
   public:
    Scope(DumpWriter& w, std::string_view name) : w_(w) { w_.Open(name); }
    ~Scope() { --w_.depth_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    DumpWriter& w_;
  };

  // The branch is chosen at compile time. Floating values go through FormatReal, signed integers
  // widen to long long and anything else widens to unsigned long long; a bool is not signed for
  // std::is_signed, so it prints 0 or 1.
  template <typename T>
  void Field(std::string_view name, T value) {
    if constexpr (std::is_floating_point_v<T>) {
      Line(name, FormatReal(static_cast<double>(value)));
    } else if constexpr (std::is_signed_v<T>) {
      Line(name, std::to_string(static_cast<long long>(value)));
    } else {
      Line(name, std::to_string(static_cast<unsigned long long>(value)));
    }
  }
  void Text(std::string_view name, std::string_view value) { Line(name, Quoted(value)); }
  void Null(std::string_view name) { Line(name, "null"); }
  // A value that is a word of the dump itself, not a stored text.
  void Mark(std::string_view name, std::string_view word) { Line(name, word); }

  // Moves the text out, leaving the writer empty.
  std::string Take() { return std::move(out_); }

 private:
  // The heading line carries no value, and every line after it is one level deeper until the Scope
  // ends.
  void Open(std::string_view name) {
    Indent();
    out_.append(name);
    out_ += '\n';
    ++depth_;
  }
  void Line(std::string_view name, std::string_view value) {
    Indent();
    out_.append(name);
    out_ += ' ';
    out_.append(value);
    out_ += '\n';
  }
  // Each level adds two spaces, so a line at depth 3 starts with six spaces.
  void Indent() { out_.append(static_cast<size_t>(depth_) * 2, ' '); }

  static std::string Quoted(std::string_view text) {
    std::string q;
    AppendQuoted(q, text);
    return q;
  }

  std::string out_;
  int depth_ = 0;
};

using Scope = DumpWriter::Scope;

// Names an element by its index, for example "system 2".
std::string Indexed(std::string_view name, size_t index) { return std::string(name) + ' ' + std::to_string(index); }

// Every record's dump, declared first: lists of them are dumped by one template.
void Dump(DumpWriter& w, std::string_view name, const dfLogFont& f);
void Dump(DumpWriter& w, std::string_view name, const CTrackText& t);
void Dump(DumpWriter& w, std::string_view name, const nNotes& n);
void Dump(DumpWriter& w, std::string_view name, const CMetaEvent& m);
void Dump(DumpWriter& w, std::string_view name, const CClef& s);
void Dump(DumpWriter& w, std::string_view name, const COrnamentProps& p);
void Dump(DumpWriter& w, std::string_view name, const CPedal& p);
void Dump(DumpWriter& w, std::string_view name, const CInstrumentDlg& d);
void Dump(DumpWriter& w, std::string_view name, const CInstrument& line, const nChord* systemBreak);
void Dump(DumpWriter& w, std::string_view name, const CStaveArray& s, const nChord* systemBreak);
void Dump(DumpWriter& w, std::string_view name, const CSystemArray& s);

// Each element of an owning list as "<item> <index>", null entries as null.
template <typename List, typename... Extra>
void DumpEach(DumpWriter& w, std::string_view item, const List& list, const Extra&... extra) {
  // A null entry keeps its index as "null", so later elements keep their numbers. The extra
  // arguments, such as the system-break pointer, reach every element's Dump.
  for (size_t i = 0; i < list.size(); ++i) {
    if (list.at(i) == nullptr) {
      w.Null(Indexed(item, i));
    } else {
      Dump(w, Indexed(item, i), *list.at(i), extra...);
    }
  }
}

void DumpSize(DumpWriter& w, std::string_view name, const SizePair& size) {
  w.Field(std::string(name) + ".cx", size.cx);
  w.Field(std::string(name) + ".cy", size.cy);
}

template <typename R>
void DumpRect(DumpWriter& w, std::string_view name, const R& r) {
  w.Field(std::string(name) + ".left", r.left);
  w.Field(std::string(name) + ".top", r.top);
  w.Field(std::string(name) + ".right", r.right);
  w.Field(std::string(name) + ".bottom", r.bottom);
}

// The fields of a record's field table, in its order.
template <typename Owner>
void DumpFields(DumpWriter& w, const Owner& object) {
  // Strings go through Text so they are quoted; every other field type goes through Field.
  VisitFields(Owner::Fields(), object, [&w](std::string_view name, const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
      w.Text(name, value);
    } else {
      w.Field(name, value);
    }
  });
}

// Both tables are listed under the same heading, the logFont's first and then dfLogFont's own.
void Dump(DumpWriter& w, std::string_view name, const dfLogFont& f) {
  const Scope scope(w, name);
  DumpFields(w, f.logFont);
  DumpFields(w, f);
}

// Writes the members shared by plain, RTF and picture texts without a heading. The callers open
// the scope, so any derived fields follow at the same depth.
void DumpTextPart(DumpWriter& w, const CTrackText& t) {
  w.Text("descriptor", t.descriptor);
  w.Text("text", t.text);
  w.Field("x", t.x);
  w.Field("y", t.y);
  w.Field("alignment", t.alignment);
  w.Field("dx", t.dx);
  w.Field("dy", t.dy);
  w.Field("flags", t.flags);
  Dump(w, "font", t.font);
}

void Dump(DumpWriter& w, std::string_view name, const CRTFTrackText& t) {
  const Scope scope(w, name);
  DumpTextPart(w, t);
  DumpRect(w, "storedRect", t.storedRect);
  w.Field("origin.x", t.origin.x);
  w.Field("origin.y", t.origin.y);
}

void Dump(DumpWriter& w, std::string_view name, const DIBornament& p) {
  const Scope scope(w, name);
  DumpTextPart(w, p);
  w.Text("path", p.path);
  // The caption placement is not listed: the binary reader always puts the caption below the
  // picture and the XML form does not keep it, so no file carries it.
  w.Field("active", p.active);
  w.Field("sizePercent", p.sizePercent);
  w.Field("indentations", p.indentations);
  w.Field("indentedStaves", p.indentedStaves);
  w.Field("autoIndent", p.autoIndent);
}

void Dump(DumpWriter& w, std::string_view name, const CTrackText& t) {
  // A text in a list may be of a derived kind, so the dynamic casts send it to the fuller dump.
  // CRTFTrackText is tested before DIBornament.
  if (const auto* rich = dynamic_cast<const CRTFTrackText*>(&t)) return Dump(w, name, *rich);
  if (const auto* picture = dynamic_cast<const DIBornament*>(&t)) return Dump(w, name, *picture);
  const Scope scope(w, name);
  DumpTextPart(w, t);
}

void Dump(DumpWriter& w, std::string_view name, const CTextStack& texts) {
  const Scope scope(w, name);
  DumpEach(w, "text", texts);
}

void Dump(DumpWriter& w, std::string_view name, const CRTFPreface& block) {
  const Scope scope(w, name);
  w.Text("text", block.text);
  Dump(w, "font", block.font);
}

void Dump(DumpWriter& w, std::string_view name, const CFacsimileListDlg& list) {
  const Scope scope(w, name);
  // The captions may be fewer than the paths. A missing caption is dumped as an empty text, and
  // captions past the last path are not listed.
  for (size_t i = 0; i < list.imagePaths.size(); ++i) {
    const Scope image(w, Indexed("image", i));
    w.Text("path", list.imagePaths[i]);
    w.Text("caption", i < list.captions.size() ? list.captions[i] : std::string());
  }
}

void Dump(DumpWriter& w, std::string_view name, const CKey& k) {
  const Scope scope(w, name);
  w.Field("alterations", k.alterations);
  w.Field("bemol", k.bemol);
  w.Field("keyName", k.keyName);
  w.Field("mode", k.mode);
  w.Field("transpose", k.transpose);
  w.Field("transposePitch", k.transposePitch);
  w.Field("keyAlterations", k.keyAlterations);
}

void Dump(DumpWriter& w, std::string_view name, const CMetaEvent& m) {
  const Scope scope(w, name);
  w.Field("kind", m.kind);
  w.Text("text", m.text);
  w.Field("value", m.value);
  w.Field("cx", m.cx);
  w.Field("cy", m.cy);
  DumpRect(w, "notation", m.location.storedNotation);
  DumpRect(w, "tablature", m.location.storedTablature);
  w.Field("notationCx", m.location.notationCx);
  w.Field("notationCy", m.location.notationCy);
  w.Field("tablatureCx", m.location.tablatureCx);
  w.Field("tablatureCy", m.location.tablatureCy);
}

void Dump(DumpWriter& w, std::string_view name, const nNotes& n) {
  const Scope scope(w, name);
  w.Field("pitch", n.pitch);
  w.Field("string", n.string);
  w.Field("interval", n.interval);
  w.Field("ornament", n.ornament);
  w.Field("fingering", n.fingering);
  w.Field("slur", n.slur);
  w.Field("name", n.name);
  w.Field("status", n.status);
  w.Field("flags", n.flags);
}

void Dump(DumpWriter& w, std::string_view name, const nChord& c) {
  const Scope scope(w, name);
  w.Field("status", c.status);
  w.Field("rhythm", c.rhythm);
  w.Field("dy", c.dy);
  w.Field("al", c.al);
  w.Text("name", c.name);
  DumpEach(w, "note", c.notes);
  DumpEach(w, "meta-event", c.metaEvents);
}

void Dump(DumpWriter& w, std::string_view name, const nChordArray& voice, const nChord* systemBreak) {
  const Scope scope(w, name);
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    // The system break is recognised by pointer identity with the section's shared break object
    // and is written as the word system-break instead of as a chord.
    if (e == nullptr) {
      w.Null(Indexed("event", i));
    } else if (e == systemBreak) {
      w.Mark(Indexed("event", i), "system-break");
    } else {
      Dump(w, Indexed("event", i), *e);
    }
  }
}

void Dump(DumpWriter& w, std::string_view name, const CClef& s) {
  const Scope scope(w, name);
  DumpFields(w, s);
}

void Dump(DumpWriter& w, std::string_view name, const nTuning& t) {
  const Scope scope(w, name);
  w.Field("lines", t.lines);
  // Courses end at the first one whose letter is 0. Letter and accidental are widened to int, so
  // they print as numbers through the signed branch whatever char's signedness.
  for (size_t i = 0; i < t.courses.size() && t.courses[i].letter != 0; ++i) {
    const Scope course(w, Indexed("course", i));
    w.Field("letter", static_cast<int>(t.courses[i].letter));
    w.Field("octave", t.courses[i].octave);
    w.Field("accidental", static_cast<int>(t.courses[i].accidental));
    w.Field("pitch", t.courses[i].pitch);
  }
}

void Dump(DumpWriter& w, std::string_view name, const CNotationFont& f) {
  const Scope scope(w, name);
  w.Text("face", f.face);
  w.Field("interval", f.interval);
  DumpSize(w, "pointSize", f.pointSize);
  w.Field("color", f.color);
  w.Field("microTuning", f.microTuning);
}

void Dump(DumpWriter& w, std::string_view name, const CAlfabeto& a) {
  const Scope scope(w, name);
  w.Field("showAlfabeto", a.showAlfabeto);
  Dump(w, "letterFont", a.letterFont);
  // The chart is a voice of its own; with no break pointer, no event in it is marked as a break.
  Dump(w, "chart", a.chart, nullptr);
}

void Dump(DumpWriter& w, std::string_view name, const CTabInstrument& t) {
  const Scope scope(w, name);
  DumpFields(w, t);
  Dump(w, "tuning", t.tuning);
  w.Text("tuningText", t.tuningText);
  Dump(w, "tabFont", t.tabFont);
  Dump(w, "flagsFont", t.flagsFont);
  Dump(w, "alfabeto", t.alfabeto);
}

void Dump(DumpWriter& w, std::string_view name, const MIDIControllers& m) {
  const Scope scope(w, name);
  DumpFields(w, m);
}

void Dump(DumpWriter& w, std::string_view name, const COrnamentProps& p) {
  const Scope scope(w, name);
  w.Field("glyph", p.glyph);
  w.Field("type", p.type);
  w.Field("alignment", p.alignment);
  w.Field("flagValue", p.flagValue);
}

void Dump(DumpWriter& w, std::string_view name, const COrnamentGlyphTable& g) {
  const Scope scope(w, name);
  const COrnamentTable& table = g.table;
  for (size_t i = 0; i < table.colors.size(); ++i) w.Field(Indexed("color", i), table.colors[i]);
  w.Field("entriesPerGroup", table.entriesPerGroup);
  w.Field("groups", table.groups);
  // The table itself is the list of ornaments.
  DumpEach(w, "ornament", table);
  for (size_t i = 0; i < g.glyphCodes.size(); ++i) w.Field(Indexed("glyphCode", i), g.glyphCodes[i]);
}

void Dump(DumpWriter& w, std::string_view name, const CPedal& p) {
  const Scope scope(w, name);
  w.Field("persistent", p.persistent);
  w.Field("stringMask", p.stringMask);
  w.Field("action", p.action);
  w.Field("color", p.color);
  w.Text("caption", p.caption);
}

void Dump(DumpWriter& w, std::string_view name, const CInstrumentDlg& d) {
  const Scope scope(w, name);
  Dump(w, "nameText", d.nameText);
  Dump(w, "tabInstrument", d.tabInstrument);
  Dump(w, "midi", d.midi);
  Dump(w, "key", d.key);
  Dump(w, "notationFont", d.notationFont);
  Dump(w, "ornaments", d.ornaments);
  {
    // The inner block closes "pedals" before the field table is written, so those fields return to
    // the dialog's depth.
    const Scope pedals(w, "pedals");
    DumpEach(w, "pedal", d.pedals);
  }
  DumpFields(w, d);
  DumpEach(w, "stave", d.staves);
}

void Dump(DumpWriter& w, std::string_view name, const CInstrument& line, const nChord* systemBreak) {
  const Scope scope(w, name);
  w.Field("activeStave", line.activeStave);
  DumpEach(w, "stave", line.staves);
  Dump(w, "firstVoice", line.firstVoice, systemBreak);
  Dump(w, "secondVoice", line.secondVoice, systemBreak);
}

void Dump(DumpWriter& w, std::string_view name, const CStaveArray& s, const nChord* systemBreak) {
  const Scope scope(w, name);
  DumpFields(w, s);
  const SystemCaption& caption = s.Caption();
  w.Text("captionString", caption.captionString);
  Dump(w, "captionText", caption.captionText);
  Dump(w, "rtfBox", caption.rtfBox);
  Dump(w, "captionPicture", caption.captionPicture);
  DumpEach(w, "line", s.lines, systemBreak);
}

void Dump(DumpWriter& w, std::string_view name, const CSystemArray& s) {
  const Scope scope(w, name);
  Dump(w, "texts", s.texts);
  DumpFields(w, s);
  Dump(w, "key", s.key);
  Dump(w, "couplets", s.couplets);
  Dump(w, "rtfComments", s.rtfComments);
  Dump(w, "captionPicture", s.captionPicture);
  Dump(w, "facsimiles", s.facsimiles);
  DumpEach(w, "definition", s.definitions);
  // Each system gets the section's break object, so its voices mark that object instead of dumping
  // it.
  DumpEach(w, "system", s.systems, s.SystemBreak().get());
}

void Dump(DumpWriter& w, std::string_view name, const CPageDlg& p) {
  const Scope scope(w, name);
  DumpFields(w, p);
  Dump(w, "pageNumberText", p.pageNumberText);
  Dump(w, "systemNameText", p.systemNameText);
  // This scope stays open to the end of the function, so the fonts are the last lines under the
  // page.
  const Scope fonts(w, "fonts");
  DumpEach(w, "font", p.fonts);
}

void Dump(DumpWriter& w, std::string_view name, const CTitlePage& t) {
  const Scope scope(w, name);
  DumpFields(w, t);
  // secondFont and contentsRtf are not dumped, and the preface contributes only its text.
  Dump(w, "texts", t.texts);
  Dump(w, "titleFont", t.titleFont);
  Dump(w, "formattedTitle", t.formattedTitle);
  Dump(w, "picture", t.picture);
  w.Text("preface", t.preface.text);
  Dump(w, "imageList", t.imageList);
}

void Dump(DumpWriter& w, std::string_view name, const CMIDIExportDlg& m) {
  const Scope scope(w, name);
  w.Field("option1", m.option1);
  w.Field("option2", m.option2);
  w.Field("option3", m.option3);
  w.Field("option4", m.option4);
  w.Field("option5", m.option5);
  w.Field("expandRepeats", m.expandRepeats);
  w.Field("option7", m.option7);
  w.Field("option8", m.option8);
  w.Field("option9", m.option9);
  w.Text("text", m.text);
  w.Field("option11", m.option11);
  w.Field("option12", m.option12);
}

void Dump(DumpWriter& w, std::string_view name, const CDocumentSettings& s) {
  const Scope scope(w, name);
  Dump(w, "texts", s.texts);
  {
    const Scope associations(w, "associations");
    // Each association is one line named by its type, with the path quoted.
    for (const auto& [type, path] : s.associations) w.Text(type, path);
  }
  Dump(w, "pageSettings", s.pageSettings);
  Dump(w, "titlePage", s.titlePage);
  Dump(w, "midiExport", s.midiExport);
}

}  // namespace

std::string DumpDocument(const CBriotabDoc& doc) {
  DumpWriter w;
  {
    // The scopes close inside this block, before Take moves the text out.
    const Scope document(w, "document");
    Dump(w, "settings", doc.settings);
    const Scope sections(w, "sections");
    // activeSection is written inside the sections scope, before the list of sections.
    w.Field("activeSection", doc.sections.activeSection);
    DumpEach(w, "section", doc.sections);
  }
  return w.Take();
}

}  // namespace vornel
