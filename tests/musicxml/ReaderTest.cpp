/*
 * Tests `xmlreader`, which turns parser events into a tree of `Sxmlelement` nodes under an XML
 * file object holding the declaration and document type. `Read`, from the shared test support,
 * gives back the built file (null when refused), the text written as errors, and the root. The
 * cases cover repeated attributes, comments rebuilt from their pieces, decoding of references,
 * CDATA, elements of unknown names kept as plain ones, capped reports of unknown names, refusals
 * with their line numbers, the nesting limit of 256, the scanner's buffer limit, and reusing a
 * reader after a failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "MxTestSupport.h"
#include "musicxml/factory/ElementTypes.h"
#include "support/Bytes.h"

namespace vornel::MusicXML2 {
namespace {

using testing::Document;
using testing::Read;

// Both the declaration and the public document type are kept as read, and an attribute name given
// twice keeps both occurrences.
TEST(Reader, BuildsTheParsedFile) {
  const auto result = Read(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" + std::string(testing::kDocType) +
      "<score-partwise version=\"2.0\">\n"
      "  <part-list><score-part id=\"P1\" id=\"P2\" print-object='no'/><part-group/></part-list>\n"
      "  <part id=\"P1\"><measure number=\"1\"><note><!-- a-b --><step>C</step></note></measure></part>\n"
      "</score-partwise>\n");
  ASSERT_TRUE(result.file);
  EXPECT_EQ(result.errors, "");
  const TXMLDecl* decl = result.file->getXMLDecl();
  ASSERT_NE(decl, nullptr);
  EXPECT_EQ(decl->version, "1.0");
  EXPECT_EQ(decl->encoding, "UTF-8");
  EXPECT_EQ(decl->standalone, 0);
  const TDocType* docType = result.file->getDocType();
  ASSERT_NE(docType, nullptr);
  EXPECT_EQ(docType->start, "score-partwise");
  EXPECT_TRUE(docType->isPublic);
  EXPECT_EQ(docType->publicLiteral, "-//Recordare//DTD MusicXML 2.0 Partwise//EN");
  EXPECT_EQ(docType->systemLiteral, "http://www.musicxml.org/dtds/partwise.dtd");

  const Sxmlelement root = result.root();
  EXPECT_EQ(root->getType(), 289);
  EXPECT_EQ(root->getName(), "score-partwise");
  EXPECT_EQ(root->getAttributeValue("version"), "2.0");
  ASSERT_EQ(root->size(), 2);

  // An empty element has no children and no value; its sibling goes to the same parent.
  const Sxmlelement partList = root->elements()[0];
  ASSERT_EQ(partList->size(), 2);
  const Sxmlelement scorePart = partList->elements()[0];
  EXPECT_TRUE(scorePart->empty());
  ASSERT_EQ(scorePart->attributes().size(), 3u);  // in document order, the repeated name twice
  EXPECT_EQ(scorePart->attributes()[1]->getValue(), "P2");
  // Lookup by name answers the first of the repeated "id" attributes, while `attributes()` still
  // holds the second at index 1.
  EXPECT_EQ(scorePart->getAttributeValue("id"), "P1");
  EXPECT_EQ(partList->elements()[1]->getName(), "part-group");

  // A comment with a hyphen arrives in pieces, which make one element at its place: a
  // comment of a million dashes must not make a million elements.
  const Sxmlelement note = root->elements()[1]->elements()[0]->elements()[0];
  ASSERT_EQ(note->size(), 2);
  EXPECT_EQ(note->elements()[0]->getType(), 1);
  EXPECT_EQ(note->elements()[0]->getName(), "comment");
  // The pieces " a", "-" and "b " are joined in order, so the surrounding spaces survive.
  EXPECT_EQ(note->elements()[0]->getValue(), " a-b ");
  EXPECT_EQ(note->elements()[1]->getValue(), "C");
}

TEST(Reader, DeclarationAndDocumentTypeForms) {
  // Without a declaration, `getXMLDecl` is null, and a SYSTEM document type has no public literal.
  auto result = Read("<!DOCTYPE score-partwise SYSTEM \"partwise.dtd\"><score-partwise/>");
  ASSERT_TRUE(result.file);
  EXPECT_EQ(result.file->getXMLDecl(), nullptr);
  EXPECT_FALSE(result.file->getDocType()->isPublic);
  EXPECT_EQ(result.file->getDocType()->publicLiteral, "");

  // When the declaration lacks those parts, `standalone` falls back to -1 and `encoding` is empty.
  result = Read("<?xml version=\"1.0\"?>" + std::string(testing::kDocType) + "<score-partwise/>");
  ASSERT_TRUE(result.file);
  EXPECT_EQ(result.file->getXMLDecl()->standalone, -1);
  EXPECT_EQ(result.file->getXMLDecl()->encoding, "");
}

// The five predefined named references and numeric references become their UTF-8 bytes, in text
// and in attribute values alike. "&nbsp;", a zero code, a lone surrogate, an out-of-range number
// and "&amp" with no semicolon are all left exactly as written.
TEST(Reader, DecodesReferencesInTextAndAttributes) {
  const auto result = Read(Document(
      "<work work-number='R&amp;B &#8470; &lt;1&gt;'><work-title>Tom &amp; Jerry &#233;t&#xE9; &#x1D11E; &quot;&apos;"
      " &nbsp; &#0; &#xD800; &#99999999; &amp</work-title></work>"));
  ASSERT_TRUE(result.file);
  const Sxmlelement work = result.root();
  EXPECT_EQ(work->getAttributeValue("work-number"), "R&B \xE2\x84\x96 <1>");
  EXPECT_EQ(work->elements()[0]->getValue(),
            "Tom & Jerry \xC3\xA9t\xC3\xA9 \xF0\x9D\x84\x9E \"' &nbsp; &#0; &#xD800; &#99999999; &amp");
}

// A comment of dashes arrives one dash a piece; it is still one element, built in time linear
// in its length.
TEST(Reader, ACommentOfDashesIsOneElement) {
  // The content is 200,000 dashes followed by one space, so the comment's value has 200,001
  // characters.
  const auto result = Read(Document("<score-partwise><!--" + std::string(200000, '-') + " --><part-list/></score-partwise>"));
  ASSERT_TRUE(result.file);
  ASSERT_EQ(result.root()->size(), 2);
  EXPECT_EQ(result.root()->elements()[0]->getName(), "comment");
  EXPECT_EQ(result.root()->elements()[0]->getValue().size(), 200001u);
  EXPECT_EQ(result.root()->elements()[1]->getName(), "part-list");
}

TEST(Reader, CDataSectionsAreTextAsTheyStand) {
  // Outside the sections "&amp;" is decoded; inside they are not. The first section's "]]]]>" ends
  // with "]]" as content, and the second section adds ">", giving "]]>" in the value.
  const auto result = Read(Document("<words>a &amp; <![CDATA[<b> &amp; ]]]]><![CDATA[>]]> c</words>"));
  ASSERT_TRUE(result.file);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.root()->getValue(), "a & <b> &amp; ]]> c");
  // Between children, passed over as any text there is.
  const auto between = Read(Document("<words><![CDATA[x]]><p/><![CDATA[y]]></words>"));
  ASSERT_TRUE(between.file);
  // Only `p` counts as a child; the CDATA text on either side of it is dropped.
  EXPECT_EQ(between.root()->size(), 1);
}

TEST(Reader, TextReplacesTheValue) {
  // Leading spaces and the trailing line break are kept as they are.
  const auto result = Read(Document("<words>  two words\n</words>"));
  ASSERT_TRUE(result.file);
  EXPECT_EQ(result.root()->getValue(), "  two words\n");
}

TEST(Reader, KeepsElementsTheFactoryDoesNotKnowAsPlainElements) {
  // An unknown name yields type 0 but keeps its name, attributes and children, and each unknown
  // name gets one line in the errors. A known child inside it, `note`, still gets its own type
  // from the factory.
  const auto result = Read(Document("<score-partwise><glyph type='x'><note/></glyph><staff-divide/></score-partwise>"));
  ASSERT_TRUE(result.file);
  EXPECT_EQ(result.errors,
            "Sxmlelement factory::create called with unknown element \"glyph\"\n"
            "Sxmlelement factory::create called with unknown element \"staff-divide\"\n");
  const Sxmlelement glyph = result.root()->elements()[0];
  EXPECT_EQ(glyph->getType(), 0);
  EXPECT_EQ(glyph->getName(), "glyph");
  EXPECT_EQ(glyph->getAttributeValue("type"), "x");
  EXPECT_EQ(glyph->elements()[0]->getType(), ElementType("note"));
}

TEST(Reader, UnknownNamesAreReportedOnceEachAndCapped) {
  std::string body = "<score-partwise>";
  for (int i = 0; i < 1000; ++i) body += "<glyph/>";
  // Every `x` name appears twice, so each reported one shows "(2 elements)".
  for (size_t i = 0; i < factory::kReportedNames + 5; ++i) body += "<x" + std::to_string(i) + "/><x" + std::to_string(i) + "/>";
  const auto result = Read(Document(body + "</score-partwise>"));
  ASSERT_TRUE(result.file);
  std::string expected = "Sxmlelement factory::create called with unknown element \"glyph\" (1000 elements)\n";
  // The report names at most `kReportedNames` names: `glyph` plus the first `kReportedNames` - 1
  // `x` names. The six `x` names left over, two elements each, make the 12 in the closing line.
  for (size_t i = 0; i + 1 < factory::kReportedNames; ++i) {
    expected += "Sxmlelement factory::create called with unknown element \"x" + std::to_string(i) + "\" (2 elements)\n";
  }
  expected += "[12 more elements of other unknown names not shown]\n";
  EXPECT_EQ(result.errors, expected);
}

struct RefusalCase {
  const char* name;
  std::string text;
  std::string errors;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// A refused read gives a null file and a single error line ending in " on line N".
TEST_P(Refusal, GivesANullFileAndOneLine) {
  const auto result = Read(GetParam().text);
  EXPECT_FALSE(result.file);
  EXPECT_EQ(result.errors, GetParam().errors);
}

// Opening tags only, one per line, never closed, so each added level also adds a line to the
// document.
std::string Nested(int depth) {
  std::string body;
  for (int i = 0; i < depth; ++i) body += "<note>\n";
  return body;
}

// MismatchedEndTag reports an end element error, while the other three report the parser's syntax
// message or the depth limit. 257 levels is one past the limit. The generator names each test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"MismatchedEndTag", Document("<part>\n<note>\n</part>"), "end element error on line 5\n"},
        RefusalCase{"SyntaxError", Document("<part>\n<note>\n<"), "syntax error, unexpected SPACE, expecting NAME on line 6\n"},
        RefusalCase{"EmptyFile", "", "syntax error, unexpected $end, expecting COMMENT or PI or LT on line 1\n"},
        RefusalCase{"NestingDeeperThan256Levels", Document(Nested(257)),
                    "elements nested deeper than 256 levels on line 259\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is inclusive: 256 levels, each closed, read without any error text.
TEST(Reader, NestingOf256LevelsIsRead) {
  std::string text = Nested(256);
  for (int i = 0; i < 256; ++i) text += "</note>";
  const auto result = Read(Document(text));
  ASSERT_TRUE(result.file);
  EXPECT_EQ(result.errors, "");
}

// The scanner's read failure reaches stderr with a line number appended, and `readFile` returns
// null.
TEST(Reader, AFolderIsRefusedWithTheScannersMessage) {
  xmlreader reader;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(reader.readFile(::testing::TempDir().c_str()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "input in flex scanner failed on line 1\n");
}

TEST(Reader, AnEndlessTokenIsRefusedInLinearTime) {
  // Flex rescans the token in progress at every refill; refills of a fixed size made this take
  // minutes. The buffer stops growing at 32 MB.
  std::string text = Document("<words>");
  text.resize(text.size() - 1);  // no line break: the text is one token to the end
  // 40 << 20 is 40 MB of 'x', more than the 32 MB at which the buffer stops growing, so the scan
  // ends with the overflow error.
  text.append(size_t(40) << 20, 'x');
  const auto result = Read(text);
  EXPECT_FALSE(result.file);
  EXPECT_EQ(result.errors, "fatal error - scanner input buffer overflow on line 3\n");
}

TEST(Reader, AReaderCanReadAgainAfterAFailure) {
  // The elements left open by the failure do not count towards the next file's depth.
  xmlreader reader;
  // 250 unclosed levels stay under the limit, so this file fails only on its syntax at the end.
  testing::MemoryFile broken(Document(Nested(250)));
  std::string text = Nested(10);
  for (int i = 0; i < 10; ++i) text += "</note>";
  // If the 250 levels left open were still counted, these 10 would make 260 and be refused as too
  // deep.
  testing::MemoryFile good(Document(text));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(reader.readStream(broken.get()));
  const STXMLFile file = reader.readStream(good.get());
  // Only the broken file's message is printed; the good file adds nothing to stderr.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "syntax error, unexpected SPACE, expecting ENDXMLS on line 254\n");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->getRoot()->size(), 1);
}

TEST(Reader, ReadsAFileByPath) {
  // A temporary folder from vornel's test support, not ::testing::TempDir.
  vornel::testing::TempDir dir;
  const std::string path = dir.File("a.xml");
  vornel::testing::WriteText(path, Document("<score-partwise/>"));
  xmlreader reader;
  const STXMLFile file = reader.readFile(path.c_str());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->getRoot()->getName(), "score-partwise");
  EXPECT_EQ(file->refs(), 2u);  // the reader keeps its own reference
}

}  // namespace
}  // namespace vornel::MusicXML2
