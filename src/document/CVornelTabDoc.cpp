/*
 * Routes opening and saving by file type: binary files go to the CBriotabDoc base, XML text is
 * read from disk or unpacked in memory from a bundle, and every save writes XML. Opening reads
 * under a BuildBudget sized from the file, and it updates the path name, the bundle flag and the
 * views only after the read succeeds. Saving resolves a target, asks about binary conversion and
 * read-only files, and on success takes the written path as the document's name with xmlFlag set
 * to 1, so a converted document is not asked about again.
 */
#include "document/CVornelTabDoc.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "document/DocumentEnvironment.h"
#include "document/SaveTarget.h"
#include "document/XmlDocumentCheck.h"
#include "document/zip/ZipBundle.h"
#include "platform/BuildBudget.h"
#include "platform/UserPrompts.h"
#include "platform/io/FileIO.h"
#include "platform/text/AsciiCase.h"
#include "platform/xml/XMLWriter.h"

namespace vornel {

namespace fs = std::filesystem;

namespace {

// The error_code overload reports a path it cannot check as missing instead of throwing.
bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

void ShowError(std::string_view message) { Prompts().ShowMessage(message, MessageKind::kError); }

// A refusal of the file at `path`, named before the reason.
void ShowFileError(const std::string& path, std::string_view message) { ShowError(path + ":\n" + std::string(message)); }

// The file a template asked for under `path` goes to: ".btt" becomes ".bttx", a document's
// ".btb" or ".btz" the XML document's ".btxml".
std::string TemplateFileOf(const std::string& path) {
  // For example "song.btt" gives "song.bttx", and "song.btb" or "song.btz" gives "song.btxml".
  const std::string target = ReplaceFinalExtension(path, ".btt", ".bttx");
  return ReplaceFinalExtension(ReplaceFinalExtension(target, ".btb", ".btxml"), ".btz", ".btxml");
}

}  // namespace

std::string SaveFailedMessage(const std::string& path, const std::string& error) {
  // The bundle wording is chosen by the path's file type, and the reason line is added only when
  // one is known.
  const bool bundle = GetDocumentFileType(path) == kBundleFile;
  std::string message =
      std::string(bundle ? CVornelTabDoc::kSaveBundleFailedMessage : CVornelTabDoc::kSaveFailedMessage) + "\n" + path;
  if (!error.empty()) message += ":\n" + error;
  return message;
}

// A new document counts as XML, so OnSaveDocument never asks the binary conversion question for
// it.
CVornelTabDoc::CVornelTabDoc() { xmlFlag = 1; }

bool CVornelTabDoc::OnNewDocument() {
  DeleteContents();
  ClearPathName();
  SetTitle({});
  sections.push_back(std::make_unique<CSystemArray>());
  sections.activeSection = -1;
  SetActiveSection(0);
  SyncHeadingFonts();
  SetModifiedFlag(false);
  openedFromBundle_ = false;
  return true;
}

bool CVornelTabDoc::OpenXmlFile(const std::string& xmlPath) {
  std::string error;
  const std::optional<std::string> text = ReadFileText(xmlPath, kMaxFileBytes, &error);
  if (!text) {
    ShowError(std::string(kUnparsableXmlMessage) + "\n" + xmlPath + ":\n" + error);
    return false;
  }
  const HeldBuild held(text->size());
  return ReadXmlText(*text, xmlPath);
}

bool CVornelTabDoc::OnOpenDocument(const std::string& requested) {
  std::string path = requested;
  DocumentFileType kind = GetDocumentFileType(path);
  if (kind == kUnknownFile) {
    ShowFileError(path, kUnknownTypeMessage);
    return false;
  }
  if (kind == kBinaryFile) {
    if (!CBriotabDoc::OnOpenDocument(path)) return false;
    openedFromBundle_ = false;
    return true;
  }
  // Fallback example: if "song.btxml" is missing and "song.btz" is beside it, the bundle is opened
  // and the document takes the ".btz" path. A non-XML kind, or a path the replacement leaves
  // unchanged, is refused.
  if (!Exists(path)) {
    // A document saved as a bundle is still asked for by the name of its XML file.
    const std::string bundle = ReplaceFinalExtension(path, ".btxml", ".btz");
    if (kind != kXmlFile || bundle == path || !Exists(bundle)) {
      ShowFileError(path, kMissingFileMessage);
      return false;
    }
    kind = kBundleFile;
    path = bundle;
  }
  // What the reading may build grows with the file as it is stored, a bundle's packed bytes
  // counted as they are.
  BuildBudget budget = BuildBudget::OfFile(path);
  // The budget is in force for the whole read through the scope object. A BuildBudgetExceeded
  // thrown inside becomes a message and false, leaving the path name and bundle flag as they were.
  try {
    const ScopedBuildBudget scope(budget);
    if (!ReadDocumentFile(path, kind)) return false;
  } catch (const BuildBudgetExceeded& exceeded) {
    ShowError(path + ":\n" + exceeded.what());
    return false;
  }
  openedFromBundle_ = kind == kBundleFile;
  SetPathName(path);
  UpdateSectionList();
  UpdateAllViews(kHintRepaintAll, nullptr);
  return true;
}

bool CVornelTabDoc::ReadDocumentFile(const std::string& path, DocumentFileType kind) {
  if (kind == kBundleFile) {
    const UnzippedBundle bundle = UnzipBundle(path);
    if (bundle.status == BundleStatus::kNoDocument) {
      ShowFileError(path, kNotInBundleMessage);
      return false;
    }
    if (bundle.status != BundleStatus::kExtracted) {
      ShowFileError(path, bundle.reason.empty() ? std::string(kUnzipFailedMessage)
                                                : std::string(kUnzipFailedMessage) + "\n" + bundle.reason);
      return false;
    }
    const HeldBuild held(bundle.document.size());
    if (!ReadXmlText(bundle.document, path)) return false;
    // The stamp is taken only after the bundle's XML was read successfully.
    bundleStamp = bundle.stamp;
    return true;
  }
  return OpenXmlFile(path);
}

bool CVornelTabDoc::OnSaveDocument(const std::string& path) {
  std::string target = path.empty() ? GetPathName() : path;
  if (target.empty()) {
    const std::string& folder = Environment().defaultFolder;
    target = folder.empty() ? std::string(kDefaultName) : (fs::path(folder) / kDefaultName).string();
  }
  // The extension is whatever follows the last dot. The conversion question comes only for a
  // binary document saved under a ".btb" name, in any letter case, and Cancel saves nothing.
  const size_t dot = target.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : target.substr(dot + 1);
  if (xmlFlag == 0 && EqualsNoCase(extension, "btb") &&
      Prompts().Ask(kConversionQuestion, Buttons::kOkCancel) != Answer::kOk) {
    return false;
  }
  // A read-only document is replaced only when the user says so, or saved elsewhere.
  const std::string destination = xmlFlag == 0 ? XmlPathOfBinary(target) : target;
  // The filter is the destination's extension with "*" before it, so "unnamed.btz" gives "*.btz".
  std::string pattern = fs::path(destination).extension().string();
  pattern.insert(pattern.begin(), '*');
  const std::optional<std::string> confirmed = ConfirmSaveTarget(destination, pattern);
  if (!confirmed) return false;
  if (*confirmed != destination) target = *confirmed;
  // WriteXml takes no path, so the target is set as the path name first. The previous name is
  // restored when writing fails or throws.
  const std::string previous = GetPathName();
  SetPathName(target);
  std::optional<std::string> written;
  std::string error;
  try {
    written = WriteXml(&error);
  } catch (const std::exception& e) {
    written.reset();
    error = e.what();
  }
  if (!written) {
    SetPathName(previous);
    // Named as the file it was written to: a binary document is saved as its bundle.
    ShowError(SaveFailedMessage(xmlFlag == 0 ? XmlPathOfBinary(target) : target, error));
    return false;
  }
  // The document is an XML document from now on, under the name it was written to.
  SetPathName(*written);
  xmlFlag = 1;
  openedFromBundle_ = GetDocumentFileType(*written) == kBundleFile;
  return true;
}

std::optional<std::string> CVornelTabDoc::SaveAsXmlTemplate() {
  const auto name = Prompts().PromptSaveFile("Save document template", "*.bttx", "");
  if (!name) return std::nullopt;
  return SaveXmlTemplate(*name);
}

std::optional<std::string> CVornelTabDoc::SaveXmlTemplate(const std::string& path) {
  const std::optional<std::string> confirmed = ConfirmSaveTarget(TemplateFileOf(path), "*.bttx");
  if (!confirmed) return std::nullopt;
  return WriteXmlTemplate(*confirmed);
}

std::optional<std::string> CVornelTabDoc::WriteXmlTemplate(const std::string& path) {
  const std::string target = TemplateFileOf(path);
  // The template holds a copy of the active section alone, renumbered as section 0. An active
  // section must exist, since it is dereferenced.
  CSectionArray one;
  one.push_back(CopySection(*GetActiveSection()));
  one.activeSection = 0;
  one.Renumber();
  std::string error;
  if (!SaveXmlText(target, &one, &error)) {
    ShowError(SaveFailedMessage(target, error));
    return std::nullopt;
  }
  return target;
}

bool CVornelTabDoc::OpenDocumentInFolder(const std::string& name) {
  if (!OnOpenDocument((fs::path(Environment().dataFolder) / name).string())) return false;
  // Clearing the name makes the next plain save go to the default name instead of the data
  // folder's file.
  ClearPathName();
  return true;
}

bool CVornelTabDoc::ApplyTemplate(const std::string& path) {
  CVornelTabDoc source;
  // A failing open has already shown its own message before this one is shown.
  if (!source.OnOpenDocument(path)) {
    ShowError(kTemplateFailedMessage);
    return false;
  }
  // A template with no sections copies nothing, yet the views are still notified and true is
  // returned. Null sections of this document are skipped.
  if (!source.sections.empty()) {
    settings.CopyFormatFrom(source.settings);
    const CSystemArray& model = *source.sections.at(0);
    for (const auto& section : sections.items()) {
      if (section != nullptr) section->CopySettingsFrom(model);
    }
  }
  NotifyChanged(kHintRepaintAll);
  return true;
}

bool ConvertBinaryToXml(const std::string& path) {
  CVornelTabDoc doc;
  // The base class's opener is called directly, so the file is read as binary whatever its
  // extension. A failure message names the document's path name.
  if (!doc.CBriotabDoc::OnOpenDocument(path)) return false;
  std::string error;
  if (doc.WriteXml(&error)) return true;
  Prompts().ShowMessage(SaveFailedMessage(doc.GetPathName(), error), MessageKind::kError);
  return false;
}

}  // namespace vornel
