/*
 * Moves the document-information and associations dialog fields between CDocumentSettings and the
 * dialog: each Load copies settings into fields, each Store writes them back. Store also keeps the
 * title page in step with the book's title and author, and the association fields pack three
 * checkboxes into one bit set.
 */
#include "document/dialogs/DocumentInformation.h"

#include "model/score/SectionEditor.h"
#include "platform/UserPrompts.h"
#include "platform/io/ProgramLauncher.h"

namespace vornel {

void DocumentInformationFields::Load(const CDocumentSettings& settings) {
  // Field i holds the text of kEntries[i], so `texts` and kEntries share one index.
  for (size_t i = 0; i < kEntries.size(); ++i) texts[i] = settings.Text(kEntries[i].text).text;
  facsimiles.Load(settings.titlePage.imageList);
}

void DocumentInformationFields::Store(CDocumentSettings& settings) const {
  // Title and author are read before the loop overwrites them, because TitlePageFollowsBook needs
  // the values from before the edit.
  const std::string oldTitle = settings.Text(CDocumentSettings::kTitle).text;
  const std::string oldAuthor = settings.Text(CDocumentSettings::kAuthor).text;
  for (size_t i = 0; i < kEntries.size(); ++i) settings.Text(kEntries[i].text).text = texts[i];
  settings.editTexts[CDocumentSettings::kEditAuthor] = texts[1];
  settings.editTexts[CDocumentSettings::kEditTitle] = texts[0];
  settings.editTexts[CDocumentSettings::kEditSource] = texts[2];
  settings.editTexts[CDocumentSettings::kEditTranscriber] = texts[3];
  settings.editTexts[CDocumentSettings::kEditCopyright] = texts[4];
  settings.editTexts[CDocumentSettings::kEditComments] = texts[5];
  facsimiles.Store(settings.titlePage.imageList);
  settings.TitlePageFollowsBook(oldTitle, oldAuthor);
}

bool DocumentInformationFields::EditFont(CDocumentSettings& settings, size_t index) {
  if (index >= kEntries.size()) return false;
  CTrackText& text = settings.Text(kEntries[index].text);
  // The field's text goes in first, so the font editor sees what was typed; whatever text it
  // leaves is copied back, and its result is returned.
  text.text = texts[index];
  const bool chosen = SectionEditors().EditTrackText(text);
  texts[index] = text.text;
  return chosen;
}

bool DocumentInformationFields::OpenAssociation(const CDocumentSettings& settings, std::string_view type) {
  const std::string path = settings.Association(type);
  // An empty association beeps and returns false instead of launching anything.
  if (path.empty()) {
    Prompts().Beep(BeepKind::kExclamation);
    return false;
  }
  return Programs().OpenWithDefault(path);
}

std::string DocumentInformationFields::ImageToPreview(const CDocumentSettings& settings) {
  std::string path = settings.Association(CDocumentSettings::kImagesPath);
  // The empty path is still returned after the beep, and the caller decides what to do.
  if (path.empty()) Prompts().Beep(BeepKind::kExclamation);
  return path;
}

void DocumentAssociationsFields::Load(const CDocumentSettings& settings) {
  pdfPath = settings.Association(CDocumentSettings::kPdfRendition);
  htmlPath = settings.Association(CDocumentSettings::kHtmlTable);
  imagePath = settings.Association(CDocumentSettings::kImagesPath);
  includeFacsimiles = (settings.bundleOptions & CDocumentSettings::kBundleFacsimiles) != 0;
  includeMidiFiles = (settings.bundleOptions & CDocumentSettings::kBundleMidiFiles) != 0;
  generateMidiFiles = (settings.bundleOptions & CDocumentSettings::kBundleGenerateMidi) != 0;
}

void DocumentAssociationsFields::Store(CDocumentSettings& settings) const {
  settings.associations[std::string(CDocumentSettings::kPdfRendition)] = pdfPath;
  settings.associations[std::string(CDocumentSettings::kHtmlTable)] = htmlPath;
  settings.associations[std::string(CDocumentSettings::kImagesPath)] = imagePath;
  // The whole bit set is replaced by these three bits, e.g. facsimiles plus generate-MIDI gives
  // kBundleFacsimiles | kBundleGenerateMidi.
  settings.bundleOptions = (includeFacsimiles ? CDocumentSettings::kBundleFacsimiles : 0) |
                           (includeMidiFiles ? CDocumentSettings::kBundleMidiFiles : 0) |
                           (generateMidiFiles ? CDocumentSettings::kBundleGenerateMidi : 0);
}

}  // namespace vornel
