/*
 * Picks the importer for a file and runs it. Importers holds one instance per format, built once.
 * FindImporter first tries every importer's extensions against the end of the path, ignoring case.
 * Only when none matches does it read the file's first bytes and ask each importer in turn whether
 * it takes them. PromptAndImport asks the user for a path, using the importer's own title and
 * pattern, before handing it to ImportFile.
 */
#include <cstdio>

#include "import/Importer.h"
#include "import/ft2/Ft2Importer.h"
#include "import/guitarpro/GuitarProImporter.h"
#include "import/musicxml/MusicXmlImporter.h"
#include "import/tab/TabImporter.h"
#include "import/tabrite/TabriteImporter.h"
#include "import/text/AbcImporter.h"
#include "platform/UserPrompts.h"
#include "platform/io/FileIO.h"
#include "platform/text/AsciiCase.h"

namespace vornel {

namespace {

// The first bytes of a regular file; empty when it cannot be read.
std::vector<uint8_t> FileHead(const std::string& path) {
  // The buffer starts at the signature size and shrinks to the bytes actually read, so a short
  // file gives a shorter head and an empty file gives an empty one.
  std::vector<uint8_t> head(Importer::kSignatureBytes);
  std::FILE* file = OpenFileForReading(path);
  if (file == nullptr) return {};
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  return head;
}

}  // namespace

const std::vector<std::unique_ptr<Importer>>& Importers() {
  // Built on first use. The order of this list decides which importer wins when two claim the same
  // extension or signature.
  static const std::vector<std::unique_ptr<Importer>> importers = [] {
    std::vector<std::unique_ptr<Importer>> list;
    // One line per format.
    list.push_back(MakeMusicXmlImporter());
    list.push_back(std::make_unique<AbcImporter>());
    list.push_back(std::make_unique<TabImporter>());
    list.push_back(std::make_unique<TabriteImporter>());
    list.push_back(std::make_unique<Ft2Importer>());
    list.push_back(std::make_unique<GuitarProImporter>());
    return list;
  }();
  return importers;
}

const Importer* FindImporter(const std::string& path) {
  for (const auto& importer : Importers()) {
    for (const std::string_view extension : importer->Extensions()) {
      if (EndsWithNoCase(path, extension)) return importer.get();
    }
  }
  // Reached only when no extension matches; for example, "Song.FT2" stops at ".ft2" without the
  // file being opened.
  const std::vector<uint8_t> head = FileHead(path);
  // An unreadable or empty file matches no signature.
  if (head.empty()) return nullptr;
  for (const auto& importer : Importers()) {
    if (importer->TakesSignature(head)) return importer.get();
  }
  return nullptr;
}

size_t ImportFile(const Importer& importer, const std::string& path, CBriotabDoc& doc, const ImportFinish& finish) {
  return importer.Import(path, doc, finish);
}

size_t PromptAndImport(const Importer& importer, CBriotabDoc& doc, const ImportFinish& finish) {
  const std::optional<std::string> path = Prompts().PromptOpenFile(importer.PromptTitle(), importer.FilePattern());
  // A cancelled prompt imports nothing and reports 0 sections.
  if (!path) return 0;
  return ImportFile(importer, *path, doc, finish);
}

}  // namespace vornel
