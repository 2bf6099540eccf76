// A document whose every stored number stands at an extreme of its type (the counts that frame
// its lists aside) reads, and every use of it that these areas make runs: its MusicXML, TAB and
// Braille exports, its MIDI file and play stream, and its saves in both forms. The numbers a
// reading holds to their ranges save as held, so a second save is the first. Under the
// sanitizers no use may overflow, index or shift out of bounds.

#include <gtest/gtest.h>

#include <string>

#include "document/CVornelTabDoc.h"
#include "layout/export/CTabProperties.h"
#include "layout/export/DocumentExports.h"
#include "layout/export/MusicXmlExport.h"
#include "midi/MidiSection.h"
#include "model/score/CSystemArray.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

// `text` with every number of an attribute set to `value`, but the counts, indexes and versions
// that say what the elements hold.
std::string AtExtremes(const std::string& text, const std::string& value) {
  std::string out;
  size_t at = 0;
  for (size_t quote = text.find("=\""); quote != std::string::npos; quote = text.find("=\"", quote + 2)) {
    size_t nameStart = quote;
    while (nameStart > 0 && text[nameStart - 1] != ' ' && text[nameStart - 1] != '\n') --nameStart;
    const std::string name = text.substr(nameStart, quote - nameStart);
    const size_t first = quote + 2;
    const size_t end = text.find('"', first);
    if (end == std::string::npos) break;
    const size_t digits = first + (text[first] == '-' ? 1 : 0);
    const bool number = end > digits && text.find_first_not_of("0123456789", digits) >= end;
    if (!number || name == "count" || name == "index" || name == "major" || name == "minor") continue;
    out.append(text, at, first - at).append(value);
    at = end;
  }
  return out.append(text, at, std::string::npos);
}

struct ExtremeCase {
  const char* document;
  const char* value;
};

class StoredExtremes : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(StoredExtremes, EveryUseRunsAndTheSavesAreStable) {
  testing::ScriptedPrompts prompts;
  const std::string text = AtExtremes(testing::ReadText(std::string(VORNEL_SOURCE_DIR) + "/" + GetParam().document),
                                      GetParam().value);
  CVornelTabDoc doc;
  ASSERT_TRUE(doc.ReadXmlText(text)) << ::testing::PrintToString(prompts.messages);
  const std::string value = GetParam().value;
  if (value.size() > 11) {
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("numbers lie outside the range of their settings"), std::string::npos);
  }
  ASSERT_FALSE(doc.sections.empty());
  for (size_t s = 0; s < doc.sections.size(); ++s) {
    CSystemArray& section = *doc.sections.at(s);
    EXPECT_TRUE(SectionMusicXmlText(doc, s, ExportDate{2024, 1, 1}).has_value()) << s;
    BuildTabFile(doc, s, CTabProperties{});
    BuildBrailleFile(doc, s, 25, 32);
    MidiFile file;
    WriteSectionMidi(section, CMIDIExportDlg{}, MidiExportOptions{}, file);
    BuildPlayProgram(section, MidiPlayOptions{});
  }

  const std::string saved = doc.XmlText();
  CVornelTabDoc again;
  ASSERT_TRUE(again.ReadXmlText(saved));
  EXPECT_TRUE(again.XmlText() == saved) << "what the reading held saves as it was held";
  CVornelTabDoc binary;
  EXPECT_TRUE(binary.LoadBinary(doc.StoreBinary()));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, StoredExtremes,
    ::testing::Values(ExtremeCase{"tests/tool/french-lute.btxml", "2147483647"},
                      ExtremeCase{"tests/tool/french-lute.btxml", "-2147483648"},
                      ExtremeCase{"tests/tool/french-lute.btxml", "4294967295"},
                      ExtremeCase{"tests/document/golden/every-setting.btxml", "2147483647"},
                      ExtremeCase{"tests/document/golden/every-setting.btxml", "-2147483648"},
                      ExtremeCase{"tests/document/golden/every-setting.btxml", "4294967295"},
                      // Beyond 32 bits: every number refused or held, none wrapped, and the
                      // reading says so.
                      ExtremeCase{"tests/tool/french-lute.btxml", "99999999999"},
                      ExtremeCase{"tests/document/golden/every-setting.btxml", "-99999999999"}),
    [](const auto& info) {
      const std::string value = info.param.value;
      return std::string(info.param.document[6] == 't' ? "lute_" : "settings_") +
             (value == "2147483647"    ? "largest"
              : value == "-2147483648" ? "smallest"
              : value == "4294967295"  ? "all_ones"
              : value[0] == '-'        ? "below_32_bits"
                                       : "beyond_32_bits");
    });

}  // namespace
}  // namespace vornel
