#pragma once
// Importers of other programs' files. Each reads one family of formats and appends what it
// reads to an open document as new sections; it never makes a document of its own. The
// registry lists them in a fixed order, and a file goes to the first one that takes its
// extension or, failing that, its first bytes. The document commands, the tool's "import"
// command and the tests reach every importer through this one interface.
//
// A new format adds one class deriving from Importer in its own folder below src/import/ and
// one line to the list in ImporterRegistry.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>


namespace vornel {

class CBriotabDoc;

// What a command does with an import's new sections before the import ends, given how many the
// reading made (as the import returns it): the pages fit them, the tool saves them. It runs
// under the reading's budget, whose memory and time hold for the whole import: a refusal in it
// undoes the import as one in the reading does.
using ImportFinish = std::function<void(size_t added)>;

class Importer {
 public:
  // How many bytes of a file FindImporter hands to TakesSignature, at most.
  static constexpr size_t kSignatureBytes = 64;

  virtual ~Importer() = default;

  // A short name of the format, for listings ("MusicXML").
  virtual std::string_view Name() const = 0;
  // The extensions taken, lower case with their dot (".xml").
  virtual std::span<const std::string_view> Extensions() const = 0;
  // True when a file whose extension no importer takes starts like this importer's files.
  virtual bool TakesSignature(std::span<const uint8_t> head) const = 0;
  // The title and the pattern of the open-file prompt ("*.xml;*.mxl").
  virtual std::string_view PromptTitle() const = 0;
  virtual std::string_view FilePattern() const = 0;
  // Appends the sections read from `path` to `doc`, makes the last of them active, runs
  // `finish` and returns how many there are. 0 when nothing was imported: the system's message
  // has been shown through Prompts(), and the document is as it was. The reading and `finish`
  // may take what the file's size allows (BuildBudget); a file that takes more is refused with
  // that limit.
  size_t Import(const std::string& path, CBriotabDoc& doc, const ImportFinish& finish = {}) const;

 protected:
  // The format's own reading, as Import describes it.
  virtual size_t ImportSections(const std::string& path, CBriotabDoc& doc) const = 0;
};

// Every importer, in the order files are offered to them.
const std::vector<std::unique_ptr<Importer>>& Importers();

// The importer of a file: the first whose extension it has (without regard to case), else the
// first that takes its first bytes; null when none does or the file cannot be read.
const Importer* FindImporter(const std::string& path);

// Imports the file with the importer into the open document, whose titles stay as they are,
// then runs `finish` within the import's budget: what every command that imports a file calls.
size_t ImportFile(const Importer& importer, const std::string& path, CBriotabDoc& doc,
                  const ImportFinish& finish = {});

// Runs `read`, which appends to `doc` what it reads from the file at `path`, and then `finish`
// (when it read something) within what that file's size allows them to take (BuildBudget: the
// memory charged and measured, and the processor time, as they go). An import that takes more
// is undone (the sections it appended go, the active section comes back) and refused with the
// system's message naming the limit; 0 then, else what `read` returns. Every reading of an
// imported file goes through here: Importer::Import, and each file of a folder import.
size_t ReadWithinBudget(const std::string& path, CBriotabDoc& doc, const std::function<size_t()>& read,
                        const ImportFinish& finish = {});

// What an import's budget measured at the most, beside its limit, which the tool reports and
// the import-bounds benchmark sets beside what the process took. For several files read one by
// one, the file that came nearest its limit.
struct ImportEstimate {
  uint64_t memory = 0;  // the memory the import held at the most, charged or measured
  uint64_t work = 0;    // the processor time it took, as memory (64 MB a second)
  uint64_t asked = 0;   // the larger of the two, or what a refused charge asked for
  uint64_t limit = 0;   // the file's budget, which holds for the memory and the work each
  bool refused = false;
};

// While it lives, every reading through ReadWithinBudget on this thread reports its estimate to it.
class ScopedImportEstimate {
 public:
  ScopedImportEstimate();
  ~ScopedImportEstimate();
  ScopedImportEstimate(const ScopedImportEstimate&) = delete;
  ScopedImportEstimate& operator=(const ScopedImportEstimate&) = delete;
  const ImportEstimate& Estimate() const { return estimate_; }
  void Take(const ImportEstimate& estimate);

 private:
  ImportEstimate estimate_;
  ScopedImportEstimate* previous_;
};

// Asks for a file with the importer's prompt and imports it (ImportFile): 0 when the prompt was
// cancelled or nothing was imported.
size_t PromptAndImport(const Importer& importer, CBriotabDoc& doc, const ImportFinish& finish = {});

}  // namespace vornel
