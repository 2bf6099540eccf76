/*
 * Keeps an ordered, owning list of sections and the index of the active one. Each section's own
 * index field is kept equal to its position: the list is renumbered after every delete, move and
 * read. Deleting refuses to empty the list, while reset and delete-all empty it and set the active
 * index to -1. The binary archive and the XML form both read the active index back through a
 * clamp, which notes any value that names no section.
 */
#include "model/score/CSectionArray.h"

#include <algorithm>

#include "model/OwnedArrayRecords.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/OutOfRangeNumbers.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

std::string CSectionArray::GetSectionLabel(size_t i) const {
  const CSystemArray& section = *at(i);
  const std::string& title = section.Title().text;
  // For example, a section with `excluded` non-zero and the title "Intro" gives "[x] Intro".
  return section.excluded != 0 ? std::string(kExcludedPrefix) + title : title;
}

int CSectionArray::DeleteSection(size_t i) {
  if (size() < 2) return 0;
  erase(i);
  Renumber();
  // Example: with three sections and section 2 active, deleting section 2 leaves two sections, and
  // the active index becomes min(2, 1) = 1.
  activeSection = std::min(activeSection, static_cast<int32_t>(size()) - 1);
  return 1;
}

void CSectionArray::MoveSection(size_t from, size_t to) {
  if (from == to) return;
  // The section leaves the list before it goes back in, so `to` counts positions in the shorter
  // list. Moving 0 to 2 among three sections releases one, leaves two, and inserts at min(2, 2) =
  // 2, which is the end.
  std::unique_ptr<CSystemArray> section = release(from);
  insert(std::min(to, size()), std::move(section));
  Renumber();
}

void CSectionArray::ResetSections() {
  clear();
  activeSection = -1;
}

// A line deletes its chords with itself: deleting the sections deletes all their music.
void CSectionArray::DeleteAllSections() { ResetSections(); }

void CSectionArray::ApplyCommandToAllSections(ClearCommand command) {
  for (auto& section : items()) {
    if (section != nullptr) section->ApplyCommandToAllLines(command);
  }
}

void CSectionArray::Renumber(size_t from) {
  for (size_t position = from; position < size(); ++position) {
    // Null entries are skipped and keep whatever index they had.
    if (CSystemArray* section = at(position)) section->index = static_cast<int32_t>(position);
  }
}

void CSectionArray::ClampActiveSection() {
  // With two sections, -1 becomes 0 and 7 becomes 1.
  activeSection = empty() ? -1 : std::clamp(activeSection, 0, static_cast<int32_t>(size()) - 1);
}

void CSectionArray::HoldReadActiveSection() {
  const int32_t written = activeSection;
  ClampActiveSection();
  // A stored 5 with three sections is held at 2 and noted. A stored -1 with an empty list stays
  // -1, and nothing is noted.
  if (activeSection != written) NoteOutOfRange("active-section", written, "held at " + std::to_string(activeSection));
}

void CSectionArray::Store(ArchiveWriter& ar) const {
  ar.WriteObjectArray(items());
  ar.WriteI32(activeSection);
}

void CSectionArray::Load(ArchiveReader& ar) {
  OwnedArray<CSystemArray> read;
  // The sections are read into a separate list first, so this list stays as it was if the read
  // throws before the move below.
  LoadArrayOfParts(ar, read);
  const int32_t active = ar.ReadI32();
  static_cast<OwnedArray<CSystemArray>&>(*this) = std::move(read);
  activeSection = active;
  HoldReadActiveSection();
  Renumber();
}

tinyxml2::XMLElement* CSectionArray::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

void CSectionArray::WriteXml(XmlSink& out) const {
  out.Open("sections");
  out.Int("count", static_cast<int32_t>(size()));
  out.Int("active-section", activeSection);
  int32_t position = 0;
  // Each section is written with its position in the list as its index.
  for (const auto& section : items()) section->WriteXml(out, position++);
  out.Close();
}

const tinyxml2::XMLElement* CSectionArray::ReadXml(const tinyxml2::XMLElement* element) {
  // Cleared first, so a null element leaves an empty list with no active section.
  ResetSections();
  if (element == nullptr) return nullptr;
  const int32_t count = ReadIntAttribute(element, "count");
  activeSection = ReadIntAttribute(element, "active-section");
  const tinyxml2::XMLElement* child = element->FirstChildElement();
  // Stops at whichever runs out first, the count or the child elements. Any children left over are
  // noted after the loop.
  for (int32_t i = 0; i < count && child != nullptr; ++i) {
    auto section = std::make_unique<CSystemArray>();
    child = section->ReadXml(child);
    push_back(std::move(section));
  }
  NoteChildrenLeftOut(element, child, "section");
  HoldReadActiveSection();
  Renumber();
  return element->NextSiblingElement();
}

tinyxml2::XMLElement* CSectionArray::WriteMetadataXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("sections");
  SetIntAttribute(element, "count", static_cast<int32_t>(size()));
  for (const auto& section : items()) element->InsertEndChild(section->WriteMetadataXml(doc));
  return element;
}

}  // namespace vornel
