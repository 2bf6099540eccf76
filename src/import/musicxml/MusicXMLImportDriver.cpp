/*
 * Collects what the importer needs from a MusicXML score: the part-list visitor gathers one record
 * per score-part, plus the titles, creators and first-page credits. read() resets every earlier
 * result, then loads either a compressed container's score from memory or a plain file within the
 * size bound. It parses the text, accepts only a partwise root, makes the durations whole and
 * browses the tree with the part-list visitor. Only after a successful read do parts() and
 * convert() give anything.
 */
#include "import/musicxml/MusicXMLImportDriver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "import/musicxml/FractionalDurations.h"
#include "import/musicxml/ImportWarnings.h"
#include "import/musicxml/MxlContainer.h"
#include "import/musicxml/xml2vornelvisitor.h"
#include "musicxml/reader/xmlreader.h"
#include "musicxml/visitors/browser.h"
#include "platform/BuildBudget.h"
#include "platform/io/FileIO.h"

namespace vornel {

using namespace MusicXML2;

// ---------------------------------------------------------------------------------------------
// The part list

std::string partlist::workText() const { return workNumber.empty() ? workTitle : workTitle + " -- " + workNumber; }

PartRecord& partlist::current() {
  // Looked up by the last score-part id; a new id gets an empty record. Elements before any
  // score-part go to the record of the empty id.
  PartRecord& record = parts[currentId_];
  record.id = currentId_;
  return record;
}

void partlist::visitStart(S<ElementType("part-list")>&) { inPartList_ = true; }

void partlist::visitEnd(S<ElementType("part-list")>&) {
  // Counts distinct ids: score-parts sharing an id share one record.
  partCount = static_cast<int>(parts.size());
  inPartList_ = false;
}

void partlist::visitStart(S<ElementType("score-part")>& elt) {
  currentId_ = elt->getAttributeValue("id");
  current();
}

void partlist::visitStart(S<ElementType("part-name")>& elt) { current().partName = elt; }

void partlist::visitStart(S<ElementType("part-abbreviation")>& elt) { current().abbreviation = elt->getValue(); }

// A display element's texts, one after the other, stand for the name or the abbreviation.
void partlist::visitStart(S<ElementType("part-name-display")>&) {
  // Displays outside the part list leave the names untouched.
  if (!inPartList_) return;
  shownText_ = &current().shownName;
  // A display replaces a name rather than adding to it.
  shownText_->clear();
}

void partlist::visitEnd(S<ElementType("part-name-display")>&) { shownText_ = nullptr; }

void partlist::visitStart(S<ElementType("part-abbreviation-display")>&) {
  if (!inPartList_) return;
  shownText_ = &current().shownAbbreviation;
  shownText_->clear();
}

void partlist::visitEnd(S<ElementType("part-abbreviation-display")>&) { shownText_ = nullptr; }

void partlist::visitStart(S<ElementType("display-text")>& elt) {
  if (shownText_ != nullptr) *shownText_ += elt->getValue();
}

// An accidental among the texts, as its sign.
void partlist::visitStart(S<ElementType("accidental-text")>& elt) {
  if (shownText_ == nullptr) return;
  static const std::map<std::string, std::string> kSigns = {
      {"sharp", "\u266F"}, {"flat", "\u266D"}, {"natural", "\u266E"}, {"double-sharp", "\U0001D12A"},
      {"flat-flat", "\U0001D12B"}, {"sharp-sharp", "\u266F\u266F"}};
  const auto found = kSigns.find(elt->getValue());
  // An accidental value not in the table adds nothing.
  if (found != kSigns.end()) *shownText_ += found->second;
}

void partlist::visitStart(S<ElementType("instrument-name")>& elt) { current().name = elt->getValue(); }

void partlist::visitStart(S<ElementType("midi-instrument")>& elt) {
  // A missing midi-program gives 0.
  current().program = elt->getChildIntValue(ElementType("midi-program"), 0);
}

void partlist::visitStart(S<ElementType("movement-title")>& elt) { movementTitle = elt->getValue(); }

void partlist::visitStart(S<ElementType("creator")>& elt) {
  const std::string type = elt->getAttributeValue("type");
  if (type == "Composer" || type == "composer") {
    composer = elt->getValue();
  } else {
    // A later creator of the same type replaces the earlier one.
    otherCreators[type] = elt->getValue();
  }
}

void partlist::visitStart(S<ElementType("work-title")>& elt) { workTitle = elt->getValue(); }

void partlist::visitStart(S<ElementType("work-number")>& elt) { workNumber = elt->getValue(); }

void partlist::visitStart(S<ElementType("credit")>& elt) {
  const std::string page = elt->getAttributeValue("page");
  // A credit without a page attribute counts as being on the first page.
  if (!page.empty() && page != "1") return;
  bool typed = false;
  bool title = false;
  std::string words;
  std::string firstSize;
  std::string firstPlace;
  for (const Sxmlelement& child : elt->elements()) {
    if (child->getName() == "credit-type") {
      typed = true;
      // Any credit-type marks the credit as typed, and any one of them saying "title" makes it a
      // title.
      title = title || child->getValue() == "title";
    } else if (child->getName() == "credit-words") {
      if (words.empty()) {
        // Size and placement come from the credit-words read while the collected words are still
        // empty.
        firstSize = child->getAttributeValue("font-size");
        firstPlace = child->getAttributeValue("justify") + child->getAttributeValue("halign");
      }
      words += child->getValue();
    }
  }
  // Runs of spaces and line ends become one space.
  std::string text;
  // Leading runs are dropped and inner runs kept as one space: "  Grand\n  Sonata " becomes "Grand
  // Sonata" once the trailing space goes.
  for (const char c : words) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (space && (text.empty() || text.back() == ' ')) continue;
    text += space ? ' ' : c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return;
  if (title) {
    // Only the first typed title is kept.
    if (typedTitle_.empty()) typedTitle_ = text;
    return;
  }
  // An untyped credit is weighed only if the first words' justify or halign mentions "center".
  if (typed || firstPlace.find("center") == std::string::npos) return;
  char* end = nullptr;
  const double size = std::strtod(firstSize.c_str(), &end);
  // Its font size must parse and be strictly larger than the largest kept so far, so the biggest
  // centred credit wins and a tie keeps the earlier one.
  if (end == firstSize.c_str() || !(size > untypedTitleSize_)) return;
  untypedTitle_ = text;
  untypedTitleSize_ = size;
}

// ---------------------------------------------------------------------------------------------
// The driver

bool MusicXMLImportDriver::read(const std::string& path) {
  fileName_ = path;
  failure_.clear();
  root_ = nullptr;
  converted_ = nullptr;
  // Cleared first so that a failed read leaves no tree or records from an earlier file.
  partList_ = partlist();
  const auto fail = [this](std::string reason) {
    failure_ = std::move(reason);
    return false;
  };

  std::FILE* file = OpenFileForReading(path);
  if (file == nullptr) return fail("the file cannot be opened");
  uint8_t head[4] = {};
  // A file shorter than four bytes gives a shorter head for the signature test.
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);

  xmlreader reader;
  STXMLFile parsed;
  if (HasZipSignature(std::span(head, got))) {
    // The score of a compressed file is inflated in memory, never onto the disk.
    std::string score;
    std::string reason;
    if (!ExtractMxlScore(path, kMaxScoreBytes, score, reason)) return fail(reason);
    if (score.empty()) return fail("the score is empty");
    const HeldBuild held(score.size());
    // The tree the parse would build must fit beside the text: a score beyond the bound is
    // refused now, not after its tree has climbed to the bound. The tree keeps the texts of
    // the score, and the scanner holds its longest text twice over while it reads it (its
    // buffer and the decoded value).
    const XmlMarkupCount markup = CountXmlMarkup(score.data(), score.size());
    // For example, 1000 elements, 200 attributes, 5000 text bytes and a longest text of 300 weigh
    // 1000 and 200 times the element and attribute weights, plus 5000 and 600.
    const uint64_t treeWeight = markup.elements * decltype(xmlelement::buildCharge)::kWeight +
                                markup.attributes * decltype(xmlattribute::buildCharge)::kWeight +
                                markup.textBytes + 2 * markup.longestText;
    { const HeldBuild tree(treeWeight); }
    // The stream reads the score string in place; the string outlives it until the close below.
    std::FILE* stream = fmemopen(score.data(), score.size(), "rb");
    if (stream == nullptr) return fail("the score cannot be read");
    parsed = reader.readStream(stream);
    std::fclose(stream);
  } else {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // A size that cannot be found is reported in the same way as one that is too large.
    if (error || size > kMaxScoreBytes) return fail("the file is larger than " + std::to_string(kMaxScoreBytes) + " bytes");
    parsed = reader.readFile(path.c_str());
  }
  // The reader's own error text is used whenever it gives one.
  if (!parsed) return fail(reader.lastError().empty() ? "it cannot be parsed" : reader.lastError());
  const Sxmlelement root = parsed->getRoot();
  // A timewise score, or any other root, is refused and named in the reason.
  if (!root || root->getType() != ElementType("score-partwise")) {
    return fail("it is not a partwise MusicXML score" + (root ? " (its root is <" + root->getName() + ">)" : std::string()));
  }
  root_ = root;
  // Durations are made whole before anything reads them: the part-list browse here and the
  // conversion later.
  MakeDurationsWhole(root_);
  typed_tree_browser(&partList_).browse(*root_);
  return true;
}

std::vector<PartRecord> MusicXMLImportDriver::parts() const {
  std::vector<PartRecord> list;
  // Empty before a successful read or when the part list declares no parts.
  if (!root_ || partList_.partCount == 0) return list;
  size_t leftOut = 0;
  for (const Sxmlelement& child : root_->elements()) {
    if (!child || child->getType() != ElementType("part")) continue;
    // Parts beyond the limit are only counted, for the warning.
    if (list.size() == kMaxParts) {
      ++leftOut;
      continue;
    }
    const std::string id = child->getAttributeValue("id");
    const auto found = partList_.parts.find(id);
    // A part element with no score-part entry gets a default record that carries its id.
    PartRecord record = found != partList_.parts.end() ? found->second : PartRecord{};
    record.id = id;
    list.push_back(std::move(record));
  }
  if (leftOut > 0) {
    ImportWarning("warning: only the first 128 parts are imported: " + std::to_string(leftOut) +
                  (leftOut == 1 ? " more is left out" : " more are left out"));
  }
  return list;
}

Svornelelement MusicXMLImportDriver::convert() {
  if (!root_) return nullptr;
  // The driver's options: no measure comments, stems and bars asked for.
  xml2vornelvisitor converter(false, true, true);
  // The converted tree is kept in the driver; the caller gets its flattened form, and each call
  // converts again.
  converted_ = converter.convert(root_);
  return flattenTree(converted_);
}

}  // namespace vornel
