/*
 * Opens and saves a CVornelTabDoc by path. Opening keeps the document only when it loaded, and
 * returns the collector's messages either way. Saving picks the format from the path's extension
 * and returns the path written, or nothing when the save failed or was refused.
 */
#include "document/DocumentFiles.h"

#include "document/SaveTarget.h"
#include "document/zip/ZipBundle.h"
#include "platform/MessageCollector.h"
#include "platform/UserPrompts.h"
#include "platform/xml/XMLWriter.h"

namespace vornel {

namespace {

// True when ReplaceFinalExtension with an empty replacement changes the path, that is, when its
// final extension is `extension`.
bool HasExtension(const std::string& path, const std::string& extension) {
  return ReplaceFinalExtension(path, extension, "") != path;
}

std::optional<std::string> Saved(bool saved, const std::string& path) {
  if (saved) return path;
  return std::nullopt;
}

}  // namespace

OpenedDocument OpenDocumentFile(const std::string& path) {
  OpenedDocument opened;
  MessageCollector collector;
  auto doc = std::make_unique<CVornelTabDoc>();
  if (doc->OnOpenDocument(path)) opened.document = std::move(doc);
  opened.message = std::move(collector.messages);
  return opened;
}

std::optional<std::string> SaveDocumentFile(CVornelTabDoc& doc, const std::string& path) {
  // Binary and template saves go straight to the document, with no target confirmation and no
  // failure message shown here.
  if (HasExtension(path, ".btb")) return doc.SaveBinaryTo(path);
  if (HasExtension(path, ".bttx") || HasExtension(path, ".btt")) return doc.SaveXmlTemplate(path);
  const bool xml = HasExtension(path, ".btxml");
  if (!xml && !HasExtension(path, ".btz")) {
    Prompts().ShowMessage(path + ":\n" + std::string(CVornelTabDoc::kUnknownTypeMessage) +
                              ": a document is saved as .btxml, .btz, .btb, .bttx or .btt",
                          MessageKind::kError);
    return std::nullopt;
  }
  // A read-only document is replaced only when the user says so, or saved elsewhere.
  const std::optional<std::string> target = ConfirmSaveTarget(path, xml ? "*.btxml" : "*.btz");
  if (!target) return std::nullopt;
  std::string error;
  // The bundle's callback writes the document's XML to the path SaveBundle gives it and shares
  // `error`, so a failure inside the bundle gets the same message.
  const bool saved =
      xml ? doc.SaveXmlText(*target, nullptr, &error)
          : SaveBundle(
                *target, [&](const std::string& documentPath) { return doc.SaveXmlText(documentPath, nullptr, &error); },
                &doc.bundleStamp, &error);
  if (!saved) Prompts().ShowMessage(SaveFailedMessage(*target, error), MessageKind::kError);
  return Saved(saved, *target);
}

}  // namespace vornel
