// import IN|FOLDER OUT.btxml|.btz [--into DOC] [--instrument DOC] [--warnings] [--estimate]: a file of
// another program imported by the importer that takes it (or a folder: its TAB files, else its
// ".ft2" files), appended to DOC or to a new document (whose untouched first section is then
// dropped) and saved as OUT. The instrument chooser and the add-section wizard are answered with
// the first definition of the --instrument document. Prints each new section and, per
// instrument line, its name, program and courses, and per voice its chords, notes, rests and
// bars. --warnings prints the importers' warnings on the standard error stream, the last of
// them the count of what the import could not keep. --estimate prints on the standard error
// stream what the reading's budget charged at the most (the import's estimate of the memory and
// the work it takes) beside its limit, also for a file refused. As in the
// editor, each new section gets the systems per page that fit its paper, and sections print on
// pages of their own.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DocumentCommand.h"
#include "ToolCommand.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "document/InstrumentChooser.h"
#include "document/SectionWizard.h"
#include "import/ImportedDocument.h"
#include "import/Importer.h"
#include "import/ImportWarnings.h"
#include "import/text/TextImportCommands.h"
#include "model/score/CSystemArray.h"
#include "model/score/StaveRenderer.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/DocumentPages.h"
#include "platform/text/FormatText.h"

namespace vornel::tool {

namespace {

struct VoiceCounts {
  size_t chords = 0;
  size_t notes = 0;
  size_t rests = 0;
  size_t bars = 0;
};

VoiceCounts CountVoice(const CSystemArray& section, size_t line, size_t voice) {
  VoiceCounts counts;
  for (const auto& system : section.systems.items()) {
    for (const auto& e : system->Line(line)->Voice(voice)) {
      if (e == nullptr) continue;
      if (e->IsBarLine() && !e->IsStaveBreak()) ++counts.bars;
      if (!e->IsChord()) continue;
      if (e->notes.empty()) {
        ++counts.rests;
      } else {
        ++counts.chords;
        counts.notes += e->notes.size();
      }
    }
  }
  return counts;
}

void PrintSection(const CSystemArray& section, size_t number) {
  std::printf("section %zu \"%s\": %zu systems\n", number, PrintableText(section.Title().text).c_str(),
              section.systems.size());
  for (size_t d = 0; d < section.definitions.size(); ++d) {
    const CInstrumentDlg& definition = *section.Definition(d);
    const nTuning& tuning = definition.tabInstrument.tuning;
    std::printf("  instrument %zu \"%s\" program %d courses %zu:", d + 1, PrintableText(definition.nameText.text).c_str(),
                definition.midi.patch, tuning.CoursesInUse());
    for (size_t c = 0; c < tuning.CoursesInUse(); ++c) std::printf(" %d", tuning.courses[c].pitch + kCoursePitchOffset);
    std::printf("\n");
    for (size_t v = 0; v < 2; ++v) {
      const VoiceCounts n = CountVoice(section, d, v);
      std::printf("    voice %zu: %zu chords, %zu notes, %zu rests, %zu bars\n", v + 1, n.chords, n.notes, n.rests,
                  n.bars);
    }
  }
}

// The sections not among `existing` fitted to their pages as the editor fits them after an
// import: the bars that fit in each system, the systems that fit on each page.
void FitSystemsToPages(CVornelTabDoc& doc, const std::vector<const CSystemArray*>& existing) {
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  FitImportedSections(doc, existing);
}

void PrintEstimate(const ImportEstimate& estimate) {
  std::fprintf(stderr, "estimate: memory %llu bytes, work %llu bytes, asked %llu bytes, limit %llu bytes%s\n",
               static_cast<unsigned long long>(estimate.memory), static_cast<unsigned long long>(estimate.work),
               static_cast<unsigned long long>(estimate.asked), static_cast<unsigned long long>(estimate.limit),
               estimate.refused ? ", refused" : "");
}

int Import(const CommandArguments& args) {
  std::vector<std::string> files;
  std::optional<std::string> into;
  bool warnings = false;
  bool estimate = false;
  std::optional<std::string> instrumentFrom;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--warnings") {
      warnings = true;
    } else if (args[i] == "--estimate") {
      estimate = true;
    } else if (args[i] == "--into" && i + 1 < args.size()) {
      into = args[++i];
    } else if (args[i] == "--instrument" && i + 1 < args.size()) {
      instrumentFrom = args[++i];
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return PrintUsage("import");
  PrintedPrompts prompts;
  ScopedPrompts scoped(prompts);
  std::ostream nowhere(nullptr);
  ScopedImportWarnings quiet(warnings ? ImportWarnings() : nowhere);

  if (files[0].empty()) {
    std::fprintf(stderr, "vornel-tool import: the name of the file or folder to import is empty\n");
    return 1;
  }
  std::error_code error;
  const bool folder = std::filesystem::is_directory(files[0], error);
  const Importer* importer = folder ? nullptr : FindImporter(files[0]);
  if (!folder && importer == nullptr) {
    std::fprintf(stderr, "%s: no importer reads this file\n", files[0].c_str());
    return 1;
  }
  // The chooser and the wizard answer with the instrument document's first definition.
  std::unique_ptr<CVornelTabDoc> instrumentDoc;
  CInstrumentDlg instrument;
  instrument.EnsureStave();
  if (instrumentFrom) {
    instrumentDoc = OpenDocument(*instrumentFrom);
    if (instrumentDoc == nullptr) return 1;
    if (!instrumentDoc->sections.empty() && !instrumentDoc->sections.at(0)->definitions.empty()) {
      instrument.CopyFrom(*instrumentDoc->sections.at(0)->definitions.at(0));
    }
  }
  FixedInstrumentChooser chooser(instrument);
  ScopedInstrumentChooser scopedChooser(chooser);
  FixedSectionWizard wizard(instrument);
  ScopedSectionWizard scopedWizard(wizard);

  std::unique_ptr<CVornelTabDoc> doc;
  if (into) {
    doc = OpenDocument(*into);
    if (doc == nullptr) return 1;
  } else {
    doc = std::make_unique<CVornelTabDoc>();
    doc->OnNewDocument();
  }
  // A new document's own section is no section to keep: an import either takes its place or
  // adds its sections after it, and then it goes.
  const std::vector<const CSystemArray*> existing = into ? SectionsOf(*doc) : std::vector<const CSystemArray*>{};
  ScopedImportEstimate estimated;
  // The pages are fitted and the document saved within the import's budget, which holds for
  // the whole import: a file refused on the way leaves no document behind.
  std::optional<std::string> saved;
  const auto fitAndSave = [&](size_t added) {
    // A document the import makes takes the imported title; one it goes into keeps its own.
    if (!into) TitleImportedDocument(*doc, added, files[0]);
    if (!into && doc->sections.size() > added) doc->sections.DeleteSection(0);
    FitSystemsToPages(*doc, existing);
    saved = SaveDocumentFile(*doc, files[1]);
  };
  size_t added = 0;
  if (folder) {
    added = ImportFolder(files[0], *doc);
    if (added > 0) fitAndSave(added);
  } else {
    added = ImportFile(*importer, files[0], *doc, fitAndSave);
  }
  if (estimate) PrintEstimate(estimated.Estimate());
  if (added == 0 || !saved) return 1;
  for (size_t s = 0; s < doc->sections.size(); ++s) {
    const CSystemArray* section = doc->sections.at(s);
    if (std::find(existing.begin(), existing.end(), section) == existing.end()) PrintSection(*section, s + 1);
  }
  return 0;
}

const ToolCommand registration("import",
                               "import IN|FOLDER OUT.btxml|OUT.btz [--into DOC] [--instrument DOC] [--warnings] [--estimate]",
                               "import a file of another program as new sections of a document", Import);

}  // namespace

}  // namespace vornel::tool
