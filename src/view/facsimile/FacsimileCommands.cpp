/*
 * Commands and helpers for the facsimiles in each section's list. Stored names are resolved to
 * local files: web images are fetched through the installed FacsimileWindows and local names
 * through the document. Resolved files are shown in the viewer or handed to the desktop's program,
 * and lists are edited through the list dialog. Changes to the active section's list mark the
 * document modified and refresh the sections pane through UpdateFacsimilePane. ImportImageList
 * builds whole new sections from a tab-separated file, and RegisterFacsimileCommands binds these
 * operations to command ids with lambdas that capture the document by reference.
 */
#include "view/facsimile/FacsimileCommands.h"

#include <memory>
#include <string_view>
#include <vector>

#include "document/CBriotabDoc.h"
#include "document/DocumentEnvironment.h"
#include "model/text/CFacsimileListDlg.h"
#include "model/score/CSystemArray.h"
#include "platform/ServiceSlots.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/io/FileIO.h"
#include "platform/io/ProgramLauncher.h"
#include "view/FramePanes.h"
#include "view/core/ViewIds.h"

namespace vornel::view {

namespace {

// The name every window call of the fallback object reports, also given to the slot.
constexpr const char* kServiceName = "image viewer";

// Fetching is no window's business: without windows nothing is fetched, silently, as pages
// drawn by the tools resolve their images through it.
class NoFacsimileWindows : public FacsimileWindows {
 public:
  // The dialog, viewer and viewer-command calls report the missing service and return false, so
  // callers take their failure paths when no windows are installed.
  bool EditFacsimileList(CFacsimileListDlg&) override {
    ReportMissingService(kServiceName);
    return false;
  }
  bool ShowInViewer(CBriotabDoc&, const std::string&) override {
    ReportMissingService(kServiceName);
    return false;
  }
  // Empty and silent; ResolveFacsimile treats an empty result as a failed fetch.
  std::string FetchWebImage(const std::string&, bool) override { return {}; }
  bool RunViewerCommand(CBriotabDoc&, int) override {
    ReportMissingService(kServiceName);
    return false;
  }
} g_none;
// g_none is given to the slot together with the name; ScopedFacsimileWindows swaps other windows
// in through Exchange.
ObjectSlot<FacsimileWindows> g_windows(kServiceName, g_none);

// Strips trailing ASCII whitespace only, and leading blanks stay, so "a.jpg \r" becomes "a.jpg".
std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n' ||
                           text.back() == '\v' || text.back() == '\f')) {
    text.remove_suffix(1);
  }
  return text;
}

// Splits at every separator and keeps empty fields: "a\t\tb" gives "a", "", "b", and an empty text
// gives one empty field. The views point into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (true) {
    const size_t end = text.find(separator, at);
    fields.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return fields;
    at = end + 1;
  }
}

}  // namespace

FacsimileWindows& Facsimiles() { return g_windows.Get(); }

// Keeps the windows that were installed before, and listEditing_ receives the same windows.
ScopedFacsimileWindows::ScopedFacsimileWindows(FacsimileWindows& windows)
    : previous_(g_windows.Exchange(&windows)), listEditing_(windows) {}
// Restores the previous windows, so nested scopes unwind in reverse order; listEditing_ is
// destroyed after this body runs.
ScopedFacsimileWindows::~ScopedFacsimileWindows() { g_windows.Exchange(previous_); }

// With no sections the pane gets an empty list; GetActiveSection is called only when at least one
// section exists.
void UpdateFacsimilePane(const CBriotabDoc& doc) {
  std::vector<std::string> names;
  if (doc.sections.size() > 0) {
    const CFacsimileListDlg& list = doc.GetActiveSection()->facsimiles;
    for (size_t i = 0; i < list.size(); ++i) names.push_back(list.GetImageName(i));
  }
  Panes().ShowFacsimiles(names);
}

bool ResolveFacsimile(const CBriotabDoc& doc, std::string& name, bool printing) {
  // Any name not starting with "http" is resolved and rewritten by the document.
  if (!name.starts_with("http")) return doc.ResolveFacsimilePath(name);
  // A web address that IsImagePath rejects is opened with the desktop's program, except while
  // printing, and counts as unresolved.
  if (!IsImagePath(name)) {
    if (!printing) Programs().OpenWithDefault(name);
    return false;
  }
  // On success the stored name is replaced by the fetched local file; an empty result leaves name
  // untouched.
  std::string local = Facsimiles().FetchWebImage(name, printing);
  if (local.empty()) return false;
  name = std::move(local);
  return true;
}

bool ResolvePageImage(const CBriotabDoc& doc, std::string& name) { return ResolveFacsimile(doc, name, true); }

void ShowFacsimileFile(CBriotabDoc& doc, const std::string& name) {
  // Only a lower-case ".pdf" goes to the desktop's program; ".PDF" takes the image route.
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && name.compare(dot, 4, ".pdf") == 0) {
    Programs().OpenWithDefault(name);
    return;
  }
  std::string path = name;
  // A copy is resolved, so the caller's name is never rewritten.
  if (!ResolveFacsimile(doc, path, false)) {
    Prompts().ShowMessage(kCannotLocateFacsimile, MessageKind::kWarning);
    return;
  }
  // Views get the hint only when the viewer accepted the file.
  if (Facsimiles().ShowInViewer(doc, path)) doc.UpdateAllViews(kHintFacsimileLoaded);
}

void ViewFacsimile(CBriotabDoc& doc, size_t index) {
  ShowFacsimileFile(doc, doc.GetActiveSection()->facsimiles.GetImagePath(index));
}

void RemoveFacsimile(CBriotabDoc& doc, size_t index) {
  CFacsimileListDlg& list = doc.GetActiveSection()->facsimiles;
  const std::string name = list.GetImagePath(index);
  // Any answer but Yes leaves the list and the modified flag unchanged.
  if (Prompts().Ask("OK to remove this facsimile: " + name, Buttons::kYesNo) != Answer::kYes) return;
  list.RemoveImage(index);
  UpdateFacsimilePane(doc);
  doc.SetModifiedFlag();
}

void AddFacsimileFile(CBriotabDoc& doc, const std::string& path) {
  doc.GetActiveSection()->facsimiles.AddImage(path);
  doc.SetModifiedFlag();
  UpdateFacsimilePane(doc);
}

namespace {

// The active section's list in the list dialog; the document is modified when OK changed it.
// True for OK.
bool EditSectionFacsimiles(CBriotabDoc& doc) {
  CFacsimileListDlg& list = doc.GetActiveSection()->facsimiles;
  // Copies are taken before the dialog commits into list, so that a change can be detected
  // afterwards.
  const std::vector<std::string> paths = list.imagePaths;
  const std::vector<std::string> captions = list.captions;
  if (!Facsimiles().EditFacsimileList(list)) return false;
  // OK without a change leaves the modified flag as it was.
  if (list.imagePaths != paths || list.captions != captions) doc.SetModifiedFlag();
  return true;
}

}  // namespace

void AddFacsimile(CBriotabDoc& doc) {
  if (EditSectionFacsimiles(doc)) UpdateFacsimilePane(doc);
}

bool AddImageUrl(CFacsimileListDlg& list) {
  // Cancel yields no value and adds nothing; any text entered, even empty, is appended as given.
  const std::optional<std::string> url = Prompts().PromptText(kAddImageUrlPrompt, "");
  if (!url) return false;
  list.AddImage(*url);
  return true;
}

size_t ImportImageList(CBriotabDoc& doc, const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, CBriotabDoc::kMaxFileBytes);
  // When ReadFileBytes yields nothing, the document is left untouched and 0 is returned.
  if (!bytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  size_t added = 0;
  size_t skipped = 0;
  // Split on '\n' alone; a "\r" before it is removed by the TrimRight below.
  std::vector<std::string_view> lines = Split(text, '\n');
  // "a\nb\n" splits into "a", "b", "" and the empty tail is dropped; an empty file leaves no lines
  // at all.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the file's last line feed
  for (const std::string_view raw : lines) {
    const std::vector<std::string_view> fields = Split(TrimRight(raw), '\t');
    if (fields.size() < 5) {
      ++skipped;
      continue;
    }
    // Only the last five fields count: a line of seven fields uses fields 2 to 6.
    const size_t first = fields.size() - 5;
    auto section = std::make_unique<CSystemArray>();
    section->Author().text = std::string(fields[first]);
    section->Title().text = std::string(fields[first + 2]);
    section->Comments().text = std::string(fields[first + 3]);
    // Each ';'-separated name becomes one entry, prefixed with the environment's image-list
    // prefix; the line's caption is written into the entry AddImage has just appended.
    for (const std::string_view image : Split(fields[first + 4], ';')) {
      CFacsimileListDlg& list = section->facsimiles;
      list.AddImage(Environment().imageListPrefix + std::string(TrimRight(image)));
      list.captions.back() = std::string(fields[first + 1]);
    }
    doc.sections.push_back(std::move(section));
    ++added;
  }
  // Renumbers every section, old and new, to its position, skipping null entries.
  for (size_t i = 0; i < doc.sections.size(); ++i) {
    if (doc.sections.items()[i] != nullptr) doc.sections.items()[i]->index = static_cast<int32_t>(i);
  }
  // Skipped lines are reported once, as a total.
  if (skipped > 0) {
    Prompts().ShowMessage(std::to_string(skipped) + " line(s) of the image list had fewer than five fields and were skipped",
                          MessageKind::kWarning);
  }
  // The section list, modified flag and views are updated even when no line was added.
  doc.UpdateSectionList();
  doc.SetModifiedFlag();
  doc.UpdateAllViews(0);
  return added;
}

void RegisterFacsimileCommands(CommandTable& table, CBriotabDoc& doc) {
  // Shows a chosen file directly, without adding it to any list.
  table.Add(cmd::kOpenFacsimileImage, [&doc](const CommandEvent&) {
    const std::optional<std::string> file =
        Prompts().PromptOpenFile("Open image", kImageFilePattern);
    if (file) ShowFacsimileFile(doc, *file);
  });
  // One handler serves both commands; the pane is refreshed even after Cancel.
  const auto editList = [&doc](const CommandEvent&) {
    EditSectionFacsimiles(doc);
    UpdateFacsimilePane(doc);  // whatever the dialog returned
  };
  table.Add(cmd::kAddFacsimileImage, editList);
  table.Add(cmd::kViewSectionFacsimiles, editList);
  table.Add(cmd::kFacsimileUrl, [&doc](const CommandEvent&) {
    // The document is marked modified and the pane refreshed only on OK.
    if (!AddImageUrl(doc.GetActiveSection()->facsimiles)) return;
    doc.SetModifiedFlag();
    UpdateFacsimilePane(doc);
  });
  for (const int id : kViewerCommands) {
    // Each id is captured by value; RunViewerCommand's result is ignored.
    table.Add(id, [&doc, id](const CommandEvent&) { Facsimiles().RunViewerCommand(doc, id); });
  }
  table.Add(cmd::kImportImageList, [&doc](const CommandEvent&) {
    const std::optional<std::string> file = Prompts().PromptOpenFile("Import image list", "*.txt");
    if (file) ImportImageList(doc, *file);
  });
}

void RegisterImageViewerCommands(CommandTable& table, std::function<bool()> hasImage, std::function<void()> print,
                                 std::function<void()> preview) {
  // hasImage goes to the table with each handler; the callbacks are moved into the lambdas, which
  // own them from then on.
  table.Add(cmd::kPrint, [print = std::move(print)](const CommandEvent&) { print(); }, hasImage);
  table.Add(cmd::kPrintPreview, [preview = std::move(preview)](const CommandEvent&) { preview(); }, hasImage);
}

}  // namespace vornel::view
