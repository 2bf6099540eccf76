#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/CBriotabDoc.h"
#include "document/DocumentDump.h"
#include "document/DocumentFixtures.h"
#include "platform/text/TextConversion.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

using testing::ScriptedPrompts;
using testing::TempDir;

// The XML text of the rich document with `edit` applied to its parsed tree.
template <typename Edit>
std::string EditedXml(Edit edit) {
  auto doc = testing::RichDocument();
  const std::string text = testing::XmlText(*doc);
  tinyxml2::XMLDocument parsed;
  parsed.Parse(text.c_str(), text.size());
  edit(parsed);
  tinyxml2::XMLPrinter printer;
  parsed.Print(&printer);
  return printer.CStr();
}

bool Read(CBriotabDoc& doc, const std::string& text) { return doc.ReadXmlText(text); }

const nNotes& FirstNote(const CBriotabDoc& doc) { return *doc.sections.at(0)->System(0)->Line(0)->firstVoice.at(0)->notes.at(0); }

TEST(XmlDocument, RootCarriesTheProgramsVersionThenSettingsAndSections) {
  ScriptedPrompts prompts;
  auto doc = testing::RichDocument();
  tinyxml2::XMLDocument parsed;
  const std::string text = testing::XmlText(*doc);
  ASSERT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VornelTabXML version=\"1.0\" major=\"6\" minor=\"0\">", 0), 0u);
  parsed.Parse(text.c_str());
  const tinyxml2::XMLElement* root = parsed.RootElement();
  const tinyxml2::XMLElement* settings = root->FirstChildElement();
  EXPECT_STREQ(settings->Name(), "document-settings");
  EXPECT_STREQ(settings->LastChildElement()->Name(), "section-fonts");
  EXPECT_STREQ(settings->NextSiblingElement()->Name(), "sections");
  EXPECT_EQ(settings->NextSiblingElement()->NextSiblingElement(), nullptr);

  // A file of other numbers is remembered as read and written with the program's.
  const std::string older = EditedXml([](tinyxml2::XMLDocument& d) {
    d.RootElement()->SetAttribute("major", 2);
    d.RootElement()->SetAttribute("minor", 5);
  });
  CBriotabDoc read;
  ASSERT_TRUE(Read(read, older));
  EXPECT_EQ(read.xmlVersionText, "1.2.5");
  EXPECT_EQ(read.xmlFlag, 1);
  EXPECT_NE(testing::XmlText(read).find("major=\"6\" minor=\"0\""), std::string::npos);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST(XmlDocument, TextPrintedASectionAtATimeIsTheWholeTreesText) {
  ScriptedPrompts prompts;
  auto doc = testing::RichDocument();
  doc->sections.push_back(std::make_unique<CSystemArray>());
  doc->sections.at(1)->Title().text = "Galliard <&> \"Pavan\"";
  for (size_t count : {2u, 1u}) {
    while (doc->sections.size() > count) doc->sections.erase(doc->sections.size() - 1);
    XMLWriter whole;
    doc->BuildXml(whole);
    EXPECT_TRUE(doc->XmlText() == whole.ToXmlText()) << count;
  }
}

TEST(XmlDocument, OlderAndForeignFilesAreConvertedByTheirMajorNumber) {
  const auto withMajor = [](const char* major) {
    return EditedXml([major](tinyxml2::XMLDocument& d) {
      tinyxml2::XMLElement* root = d.RootElement();
      root->DeleteAttribute("major");
      root->DeleteAttribute("minor");
      if (major != nullptr) root->SetAttribute("major", major);
      // The first note's flags with bit 6 set, its slur word in the foreign packing.
      tinyxml2::XMLElement* note = root->FirstChildElement("sections")->FirstChildElement("section");
      for (const char* name : {"systems", "system", "instruments", "instrument", "staff", "event", "notes", "note"}) {
        note = note->FirstChildElement(name);
      }
      note->SetAttribute("flags", 0xC0);
    });
  };
  {
    ScriptedPrompts prompts;
    CBriotabDoc doc;
    ASSERT_TRUE(Read(doc, withMajor(nullptr)));
    EXPECT_EQ(doc.xmlVersionText, "1.0.0");
    EXPECT_EQ(FirstNote(doc).flags, 0x80);
    EXPECT_EQ(FirstNote(doc).slur, 0x710u);
    EXPECT_TRUE(prompts.messages.empty());
  }
  {
    ScriptedPrompts prompts;
    CBriotabDoc doc;
    ASSERT_TRUE(Read(doc, withMajor("3")));
    EXPECT_EQ(FirstNote(doc).flags, 0xC0);
    EXPECT_TRUE(prompts.messages.empty());
  }
  {
    ScriptedPrompts prompts;
    CBriotabDoc doc;
    ASSERT_TRUE(Read(doc, withMajor("7")));
    EXPECT_EQ(FirstNote(doc).flags, 0xC0);
    EXPECT_EQ(FirstNote(doc).slur, 0xC8u);  // bits 4-6 down to 3-5, bits 8-9 down to 6-7
    EXPECT_EQ(prompts.messages, std::vector<std::string>{
                                    "You are reading a file created with Gavotta. There is a high probability of loss "
                                    "of data"});
  }
}

TEST(XmlDocument, ARefusedOrFailedReadChangesNothing) {
  const std::string withoutSections = EditedXml([](tinyxml2::XMLDocument& d) {
    d.RootElement()->DeleteChild(d.RootElement()->FirstChildElement("sections"));
  });
  const std::string tooManyTexts = EditedXml([](tinyxml2::XMLDocument& d) {
    d.RootElement()->FirstChildElement()->FirstChildElement("identity")->FirstChildElement()->SetAttribute("count", 99);
  });
  const std::string notOurs = "<?xml version=\"1.0\"?><score-partwise/>";
  for (const auto& [text, message] : {std::pair<std::string, std::string>{withoutSections,
                                                                         "Unable to parse this XML file!\nThe element "
                                                                         "<sections> is missing."},
                                     {tooManyTexts,
                                      "Unable to parse this XML file!\ntrack-texts count 99 beyond the 7 texts held"},
                                     {notOurs, "This is not a VornelTabXML document!"}}) {
    ScriptedPrompts prompts;
    auto doc = testing::RichDocument();
    doc->xmlFlag = 0;
    const std::string before = DumpDocument(*doc);
    EXPECT_FALSE(Read(*doc, text));
    EXPECT_EQ(prompts.messages, std::vector<std::string>{message});
    EXPECT_EQ(DumpDocument(*doc), before);
    EXPECT_EQ(doc->xmlFlag, 0);
  }
}

tinyxml2::XMLElement* FirstNamed(tinyxml2::XMLNode* node, std::string_view name) {
  for (tinyxml2::XMLElement* e = node->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (e->Name() == name) return e;
    if (tinyxml2::XMLElement* found = FirstNamed(e, name)) return found;
  }
  return nullptr;
}

// A stored number is never wrapped into its setting. One beyond what the setting's width holds
// in either form is refused (the setting keeps its value), one beyond the setting's range is
// held at the range's nearer end; the reading says so once, naming the first of them, in
// either form of the document.
TEST(XmlDocument, NumbersBeyondTheirSettingsAreRefusedOrHeldWithOneWarning) {
  const std::string text = EditedXml([](tinyxml2::XMLDocument& d) {
    FirstNamed(&d, "tempo")->SetAttribute("tempo", "4294967376");  // 80 when wrapped
    FirstNamed(&d, "section-layout")->SetAttribute("bar-offset", "4294967300");
    FirstNamed(&d, "section-layout")->SetAttribute("staves-per-page", "5000");
    FirstNamed(&d, "signature")->SetAttribute("numerator", "4294967299");
    FirstNamed(&d, "note")->SetAttribute("pitch", "300");
  });
  ScriptedPrompts prompts;
  CBriotabDoc doc;
  ASSERT_TRUE(doc.ReadXmlText(text, "wrapping.btxml"));
  const CSystemArray& section = *doc.sections.at(0);
  EXPECT_EQ(section.tempo, 100);
  EXPECT_EQ(section.barOffset, 1);
  EXPECT_EQ(section.numerator, 4);
  EXPECT_EQ(section.stavesPerPage, 1000);
  EXPECT_EQ(FirstNote(doc).pitch, 255);
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{"wrapping.btxml: 5 numbers lie outside the range of their settings: "
                                     "bar-offset=\"4294967300\" (kept 1), staves-per-page=\"5000\" (held at 1000), "
                                     "numerator=\"4294967299\" (kept 4), tempo=\"4294967376\" (kept 100) "
                                     "and 1 more"});

  // What the reading kept saves as kept, and reads back without a word.
  prompts.messages.clear();
  CBriotabDoc again;
  ASSERT_TRUE(again.ReadXmlText(testing::XmlText(doc), "again.btxml"));
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();

  // The binary form holds 32 bits a number; one beyond its setting's range is held the same.
  doc.sections.at(0)->stavesPerPage = 5000;
  CBriotabDoc binary;
  ASSERT_TRUE(binary.LoadBinary(doc.StoreBinary(), "wrapping.btb"));
  EXPECT_EQ(binary.sections.at(0)->stavesPerPage, 1000);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"wrapping.btb: 1 number lies outside the range of its setting: "
                                                       "staves-per-page=\"5000\" (held at 1000)"});
}

// Every number a setting cannot hold is named as it was written beside what the setting keeps,
// whether the reading holds it to its range, to the bits of its word or to a switch: the value
// named is the value saved, so the document saved reads back without a word.
TEST(XmlDocument, EveryNumberASettingCannotHoldIsNamedWithWhatItKeeps) {
  struct Case {
    const char* element;
    const char* attribute;
    const char* written;
    const char* note;
  };
  for (const Case& c : {Case{"key", "mode", "1000", "mode=\"1000\" (held at 15)"},
                        Case{"key", "melodic-minor", "1000", "melodic-minor=\"1000\" (held at 1)"},
                        Case{"key", "transpose", "-200", "transpose=\"-200\" (held at -127)"},
                        Case{"clef", "space-below", "1000", "space-below=\"1000\" (held at 14)"},
                        Case{"track-text", "x", "3000000000", "x=\"3000000000\" (held at 100000)"},
                        Case{"track-text", "x", "-200000", "x=\"-200000\" (held at -100000)"},
                        Case{"sections", "active-section", "5", "active-section=\"5\" (held at 0)"},
                        Case{"sections", "active-section", "-1", "active-section=\"-1\" (held at 0)"},
                        Case{"midi-options", "repeats", "-5", "repeats=\"-5\" (held at 1)"},
                        Case{"note", "status", "70000", "status=\"70000\" (kept 0)"}}) {
    SCOPED_TRACE(std::string(c.element) + " " + c.attribute + "=" + c.written);
    const std::string text = EditedXml([&](tinyxml2::XMLDocument& d) {
      tinyxml2::XMLElement* element = FirstNamed(&d, c.element);
      ASSERT_NE(element, nullptr);
      ASSERT_NE(element->Attribute(c.attribute), nullptr);
      element->SetAttribute(c.attribute, c.written);
    });
    ScriptedPrompts prompts;
    CBriotabDoc doc;
    ASSERT_TRUE(doc.ReadXmlText(text, "numbers.btxml"));
    EXPECT_EQ(prompts.messages, std::vector<std::string>{std::string("numbers.btxml: 1 number lies outside the range of "
                                                                     "its setting: ") + c.note});
    prompts.messages.clear();
    CBriotabDoc again;
    ASSERT_TRUE(again.ReadXmlText(testing::XmlText(doc), "again.btxml"));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
  }
}

// A count that asks for fewer children than its list holds leaves the others out, and a negative
// number in a setting that holds none (or a meter of no beats) is held: each is named in the
// open's one warning, never dropped or wrapped without a word.
TEST(XmlDocument, CountsThatLeaveChildrenOutAndNegativeNumbersAreNamed) {
  struct Case {
    const char* element;
    const char* attribute;
    const char* written;
    const char* named;
  };
  for (const Case& c : {
           Case{"systems", "count", "-1", "systems count=\"-1\" (2 systems left out)"},
           Case{"staff", "count", "2", "staff count=\"2\" (2 events left out)"},
           Case{"notes", "count", "2", "notes count=\"2\" (1 note left out)"},
           Case{"meta-events", "count", "0", "meta-events count=\"0\" (1 meta-event left out)"},
           Case{"strings", "count", "5", "strings count=\"5\" (2 strings left out)"},
           Case{"associations", "count", "1", "associations count=\"1\" (2 associations left out)"},
           Case{"ornament-types", "count", "34", "ornament-types count=\"34\" (1 ornament left out)"},
           Case{"note", "pitch", "-2", "pitch=\"-2\" (held at 0)"},
           Case{"note", "string", "-1", "string=\"-1\" (held at 0)"},
           Case{"event", "dy", "-1", "dy=\"-1\" (held at 0)"},
           Case{"main-channel", "volume", "-1", "volume=\"-1\" (kept 100)"},
           Case{"meta-event", "value", "-1", "value=\"-1\" (held at 0)"},
           Case{"signature", "numerator", "0", "numerator=\"0\" (held at 1)"},
           Case{"signature", "denominator", "-1", "denominator=\"-1\" (held at 1)"},
       }) {
    SCOPED_TRACE(std::string(c.element) + " " + c.attribute);
    const std::string text = EditedXml([&](tinyxml2::XMLDocument& d) {
      tinyxml2::XMLElement* e = FirstNamed(&d, c.element);
      ASSERT_NE(e, nullptr);
      e->SetAttribute(c.attribute, c.written);
    });
    ScriptedPrompts prompts;
    CBriotabDoc doc;
    ASSERT_TRUE(doc.ReadXmlText(text, "lowered.btxml"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find(c.named), std::string::npos) << prompts.messages[0];
  }
}

// A document is UTF-8. One holding bytes of another encoding (texts an older 8-bit program
// wrote, in a lyric, an attribute and a title) is read with those bytes taken as Windows-1252
// characters, says how many there were and which file held them, and saves as well-formed XML.
// A text that reaches the writer in another encoding is written as UTF-8 all the same.
TEST(XmlDocument, BytesThatAreNotUtf8AreReadAsWindows1252AndCounted) {
  auto rich = testing::RichDocument();
  std::string text = testing::XmlText(*rich);
  const auto replace = [&text](std::string_view from, std::string_view to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace(">Flow<", ">Fl\xF6w<");
  replace(">Lachrimae Antiquae<", ">Lachrim\xE6 Antiquae<");
  replace("typeface=\"Arial\"", "typeface=\"Ari\xE0l\"");
  ScriptedPrompts prompts;
  CBriotabDoc doc;
  ASSERT_TRUE(doc.ReadXmlText(text, "Lachrimae.btxml"));
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{"Lachrimae.btxml: 3 bytes are not UTF-8 and were read as Windows-1252 characters."});
  const nChord& first = *doc.sections.at(0)->System(0)->Line(0)->firstVoice.at(0);
  EXPECT_EQ(first.metaEvents.Find(CMetaEvent::kLyrics)->text, "Fl\xC3\xB6w");
  EXPECT_EQ(doc.sections.at(0)->Title().text, "Lachrim\xC3\xA6 Antiquae");

  first.metaEvents.Find(CMetaEvent::kLyrics)->text = "caf\xE9";  // put there by hand
  const std::string saved = testing::XmlText(doc);
  EXPECT_TRUE(IsValidUtf8(saved));
  tinyxml2::XMLDocument parsed;
  EXPECT_EQ(parsed.Parse(saved.c_str(), saved.size()), tinyxml2::XML_SUCCESS);
  EXPECT_NE(saved.find("caf\xC3\xA9"), std::string::npos);
  EXPECT_NE(saved.find("Ari\xC3\xA0l"), std::string::npos);

  // A document that is UTF-8 throughout says nothing.
  prompts.messages.clear();
  CBriotabDoc again;
  ASSERT_TRUE(again.ReadXmlText(saved, "Lachrimae.btxml"));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(testing::XmlText(again), saved);
}

// The document is read a part at a time: what the check passes over (comments, blank text,
// elements after the counted ones, after the sections and after the root) is still checked to
// be well-formed XML but never read, and a systems element may be written empty.
TEST(XmlDocument, PartsAtATimeReadWhatTheWholeTreeHolds) {
  ScriptedPrompts prompts;
  auto doc = testing::RichDocument();
  const std::string text = testing::XmlText(*doc);
  const std::string expected = DumpDocument(*testing::ThroughXml(*doc));
  std::string padded = text;
  const auto insertAfter = [&padded](const std::string& mark, const std::string& what) {
    const size_t at = padded.find(mark);
    ASSERT_NE(at, std::string::npos) << mark;
    padded.insert(at + mark.size(), what);
  };
  insertAfter("</systems>", "<!-- after the systems --><extra a=\"1\"><more/></extra>");
  padded.insert(padded.find("</systems>"), "<!-- after the last system --><system/>");
  insertAfter("</sections>", "\n<trailer/>\n");
  padded += "<!-- after the root -->\n";
  CBriotabDoc read;
  ASSERT_TRUE(read.ReadXmlText(padded)) << (prompts.messages.empty() ? "" : prompts.messages[0]);
  EXPECT_EQ(DumpDocument(read), expected);

  // A comment in place of a counted element is no element.
  std::string commented = text;
  commented.replace(commented.find("<system "), 0, "<!-- -->");
  EXPECT_FALSE(read.ReadXmlText(commented));
  EXPECT_EQ(prompts.messages.back(), "Unable to parse this XML file!\nThe element <system> is missing.");

  // Junk after the last counted part must still be well-formed.
  EXPECT_FALSE(read.ReadXmlText(text + "<tail>"));
  EXPECT_EQ(DumpDocument(read), expected);
}

// A fault deep in a long document is reported at its line in the whole file, and an element
// with more attributes than any of ours is refused before tinyxml2 would spend minutes on it.
TEST(XmlDocument, ParseFaultsNameTheirLineInTheWholeFile) {
  auto doc = testing::RichDocument();
  const std::string text = testing::XmlText(*doc);
  const size_t system = text.rfind("<system ");
  const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(system), '\n'));
  std::string duplicated = text;
  duplicated.insert(duplicated.find(' ', system), " index=\"9\"");
  std::string crowded = text;
  std::string attributes;
  for (int i = 0; i < 300; ++i) attributes += " a" + std::to_string(i) + "=\"0\"";
  crowded.insert(crowded.find(' ', system), attributes);
  for (const auto& [broken, fault] :
       {std::pair<std::string, std::string>{duplicated, "Error=XML_ERROR_PARSING_ATTRIBUTE ErrorID=7 (0x7) Line number=" +
                                                            std::to_string(line) + ": XMLElement name=system"},
        {crowded, "Error=XML_ERROR_PARSING_ATTRIBUTE ErrorID=7 (0x7) Line number=" + std::to_string(line) +
                      ": XMLElement name=system carries more than 256 attributes"}}) {
    ScriptedPrompts prompts;
    CBriotabDoc read;
    EXPECT_FALSE(read.ReadXmlText(broken));
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"Unable to parse this XML file!\n" + fault});
  }
}

// A document read from a binary file is written as an XML document packed into the bundle of
// its name; only the final extension counts.
TEST(XmlDocument, BinaryDocumentsAreWrittenIntoTheirBundle) {
  ScriptedPrompts prompts;
  TempDir dir;
  std::filesystem::create_directory(dir.File("old.btb"));
  auto doc = testing::RichDocument();
  doc->xmlFlag = 0;  // read from a binary file
  doc->SetPathName(dir.File("old.btb/song.btb"));
  doc->SetModifiedFlag(true);
  const auto written = doc->WriteXml();
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(*written, dir.File("old.btb/song.btz"));
  EXPECT_TRUE(std::filesystem::exists(*written));
  EXPECT_FALSE(std::filesystem::exists(dir.File("old.btb/song.btxml")));
  EXPECT_FALSE(doc->IsModified());

  // A save that fails keeps the document modified.
  doc->SetPathName(dir.File("missing/song.btxml"));
  doc->SetModifiedFlag(true);
  EXPECT_FALSE(doc->WriteXml().has_value());
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace
}  // namespace vornel
