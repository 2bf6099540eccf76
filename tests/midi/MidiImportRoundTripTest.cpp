// Documents made from MIDI files of the corpus by the import: written, read back and written
// again, they give the same bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/RoundTrip.h"
#include "midi/MidiImport.h"
#include "support/ScriptedPrompts.h"
#include "support/Corpus.h"

namespace vornel {
namespace {

// The parameter is a file name in the corpus's "midi" folder.
class ImportedDocument : public ::testing::TestWithParam<const char*> {};

TEST_P(ImportedDocument, SecondSaveIsByteIdentical) {
  const std::filesystem::path path = std::filesystem::path(::vornel::testing::CorpusDir()) / "midi" / GetParam();
  VORNEL_CORPUS_OR_SKIP(path);
  // Each format gets its own fresh document and import, so a save in one format cannot affect the
  // check of the other.
  for (const char* extension : {".btxml", ".btb"}) {
    testing::ScriptedPrompts prompts;
    CVornelTabDoc doc;
    doc.OnNewDocument();
    AllTracksChooser chooser;
    std::unique_ptr<CSystemArray> section = ImportMidiFile(path.string(), chooser, nullptr, CInstrumentDlg());
    // When the import fails, the messages it showed are printed and give the reason.
    ASSERT_NE(section, nullptr) << ::testing::PrintToString(prompts.messages);
    doc.sections.push_back(std::move(section));
    // The imported section is made active and the sections renumbered before the resave check.
    doc.sections.activeSection = 1;
    doc.sections.Renumber();
    testing::ExpectStableResave(doc, extension);
  }
}

// Instances are named file0 to file3 by index, since gtest accepts only letters, digits and
// underscores in names and the file names contain dots and hyphens.
INSTANTIATE_TEST_SUITE_P(Corpus, ImportedDocument,
                         ::testing::Values("test-c-major-scale.mid", "test-multichannel-chords-1.mid",
                                           "test-karaoke-kar.mid", "test-2-tracks-type-1.mid"),
                         [](const auto& info) { return "file" + std::to_string(info.index); });

}  // namespace
}  // namespace vornel
