// Every number a stored document keeps, written "-1" and past 32 bits, one at a time in the
// documents that hold every setting: the reading keeps it as written (a signed setting holding
// -1), or holds or refuses it and names it in its warning; it never wraps it. A switch keeps
// "-1" as "on", the word stored files write for it.

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentDump.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

// Attributes the readers pass over: what they say is said again by what the element holds.
const std::set<std::string> kNotRead = {
    "index",  // a position in its list, which the reading counts itself
    "major", "minor",  // the writer's version, told apart by its text
    "word",  // a note's spelled name as text, which its "name" number holds
};

struct Attribute {
  tinyxml2::XMLElement* element;
  std::string name;
};

bool IsWholeNumber(std::string_view text) {
  const size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string_view::npos;
}

// The first attribute of each name on each element name that holds a whole number.
void CollectNumbers(tinyxml2::XMLElement* element, std::map<std::string, Attribute>& found) {
  for (; element != nullptr; element = element->NextSiblingElement()) {
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
      if (IsWholeNumber(a->Value()) && kNotRead.count(a->Name()) == 0) {
        found.emplace(std::string(element->Name()) + " " + a->Name(), Attribute{element, a->Name()});
      }
    }
    CollectNumbers(element->FirstChildElement(), found);
  }
}

std::string Printed(const tinyxml2::XMLDocument& xml) {
  tinyxml2::XMLPrinter printer;
  xml.Print(&printer);
  return printer.CStr();
}

// The dump's lines that differ from `base`'s, at the same places (the dump keeps its shape while
// only a value changes; a longer or shorter dump gives all its lines from the first that differs).
std::vector<std::string> Changed(const std::string& base, const std::string& dump) {
  std::vector<std::string> a;
  std::vector<std::string> b;
  std::istringstream ia(base);
  std::istringstream ib(dump);
  for (std::string line; std::getline(ia, line);) a.push_back(line);
  for (std::string line; std::getline(ib, line);) b.push_back(line);
  std::vector<std::string> changed;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i >= a.size() || a[i] != b[i]) changed.push_back(b[i]);
  }
  if (a.size() > b.size()) changed.push_back("(lines left out)");
  return changed;
}

struct Reading {
  std::string dump;
  std::string warning;
  bool read = false;
};

Reading Read(const std::string& text) {
  testing::ScriptedPrompts prompts;
  CVornelTabDoc doc;
  Reading reading;
  reading.read = doc.ReadXmlText(text, "numbers.btxml");
  reading.dump = DumpDocument(doc);
  for (const std::string& message : prompts.messages) reading.warning += message + "\n";
  return reading;
}

class StoredNumbers : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredNumbers, MinusOneAndPastThirtyTwoBitsAreKeptOrNamedNeverWrapped) {
  tinyxml2::XMLDocument xml;
  const std::string source = testing::ReadText(std::string(VORNEL_SOURCE_DIR) + "/" + GetParam());
  ASSERT_EQ(xml.Parse(source.c_str(), source.size()), tinyxml2::XML_SUCCESS);
  const Reading base = Read(Printed(xml));
  ASSERT_TRUE(base.read);
  ASSERT_EQ(base.warning, "");
  std::map<std::string, Attribute> numbers;
  CollectNumbers(xml.RootElement(), numbers);
  ASSERT_GT(numbers.size(), 100u);

  for (const auto& [where, attribute] : numbers) {
    const std::string was = attribute.element->Attribute(attribute.name.c_str());
    for (const std::string written : {"-1", "4294967296"}) {
      SCOPED_TRACE(where + "=\"" + written + "\"");
      attribute.element->SetAttribute(attribute.name.c_str(), written.c_str());
      const Reading reading = Read(Printed(xml));
      attribute.element->SetAttribute(attribute.name.c_str(), was.c_str());
      // Named: held or refused, as the warning says; or the whole document refused with its message.
      if (reading.warning.find(attribute.name + "=\"" + written + "\"") != std::string::npos) continue;
      if (!reading.read && !reading.warning.empty()) continue;
      EXPECT_EQ(reading.warning, "");
      const std::vector<std::string> changed = Changed(base.dump, reading.dump);
      if (written != "-1") {
        // Past 32 bits nothing holds it as written.
        EXPECT_TRUE(changed.empty()) << "changed without a word: " << ::testing::PrintToString(changed);
        continue;
      }
      for (const std::string& line : changed) {
        // A signed setting holds -1; a switch holds "on" for it, the word stored files write
        // (a model field that keeps it the other way round, "hidden" as "visible", holds 0).
        const bool kept = line.ends_with(" -1");
        const bool switched = line.ends_with(" 1") || line.ends_with(" 0");
        EXPECT_TRUE(kept || switched) << "changed without a word: " << line;
        if (switched && !kept) {
          // Only a switch: any other number than 0, 1 and -1 is named as held at 1.
          attribute.element->SetAttribute(attribute.name.c_str(), "2");
          const Reading two = Read(Printed(xml));
          attribute.element->SetAttribute(attribute.name.c_str(), was.c_str());
          EXPECT_NE(two.warning.find(attribute.name + "=\"2\" (held at 1)"), std::string::npos)
              << "-1 read as 1 by a reader that is no switch: " << line << "\n" << two.warning;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, StoredNumbers,
                         ::testing::Values("tests/document/golden/every-setting.btxml",
                                           "tests/document/golden/every-page-setting.btxml"));

}  // namespace
}  // namespace vornel
