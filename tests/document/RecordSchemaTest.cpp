// The record schemas of every record with a field table: each field the XML form keeps is
// written exactly once, on one element, and each member an element's order lists is a field
// of that element. The check walks the owner's Fields() and XmlGroups() as the writers do
// (WalkXmlGroup), so a field left out of its element's order, or listed on the wrong element,
// is found here rather than lost from the files.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/CPageDlg.h"
#include "document/CTitlePage.h"
#include "model/FieldTable.h"
#include "model/events/MIDIControllers.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/text/dfLogFont.h"

namespace vornel {
namespace {

std::string ElementName(const char* element) { return element != nullptr ? element : "(own)"; }

// What is wrong with a record's schema, one line a fault; empty when it is sound.
template <typename Owner>
std::vector<std::string> SchemaFaults(FieldTable<Owner> fields, XmlGroupTable<Owner> groups) {
  std::vector<std::string> faults;

  std::set<std::string_view> names;
  for (const Field<Owner>& field : fields) {
    if (!names.insert(field.name).second) faults.push_back("two fields are named " + std::string(field.name));
  }

  // Every element in table order once: the writers that walk the table's runs open an element
  // per run, so an element's fields must stand together.
  std::vector<const char*> elements;
  for (const Field<Owner>& field : fields) {
    if (field.attribute == nullptr) continue;
    if (!elements.empty() && KeptOn(field, elements.back())) continue;
    for (const char* seen : elements) {
      if (KeptOn(field, seen)) faults.push_back(std::string(field.name) + " stands apart from the other fields of " +
                                                ElementName(field.element));
    }
    elements.push_back(field.element);
  }

  for (const char* element : elements) {
    std::map<std::string_view, int> written;  // field name → times written
    std::set<std::string> attributes;
    const auto attribute = [&](const std::string& name) {
      if (!attributes.insert(name).second) faults.push_back(ElementName(element) + " writes " + name + " twice");
    };
    WalkXmlGroup(
        fields, groups, element,
        [&](const Field<Owner>& field) {
          ++written[field.name];
          attribute(field.attribute);
        },
        [&](const char* own) { attribute(own); });
    for (const Field<Owner>& field : fields) {
      if (!KeptOn(field, element)) continue;
      const int times = written[field.name];
      if (times != 1) {
        faults.push_back(std::string(field.name) + " is written " + std::to_string(times) + " times on " +
                         ElementName(element));
      }
    }
  }

  std::set<std::string> ordered;
  for (const XmlGroup<Owner>& group : groups) {
    if (!ordered.insert(ElementName(group.element)).second) {
      faults.push_back("two orders for " + ElementName(group.element));
    }
    bool kept = false;
    for (const Field<Owner>& field : fields) kept = kept || KeptOn(field, group.element);
    if (!kept) faults.push_back("no field is kept on " + ElementName(group.element));
    for (const XmlAttribute<Owner>& listed : group.order) {
      const Slot<Owner>* slot = std::get_if<Slot<Owner>>(&listed.item);
      if (slot != nullptr && FieldOf(fields, group.element, *slot) == nullptr) {
        faults.push_back("the order of " + ElementName(group.element) + " lists a member that is no field of it");
      }
    }
  }
  return faults;
}

template <typename Owner>
class RecordSchema : public ::testing::Test {};

using Owners = ::testing::Types<LogFont, dfLogFont, MIDIControllers, CClef, CTabInstrument, CInstrumentDlg,
                              CStaveArray, CSystemArray, CPageDlg, CTitlePage>;
TYPED_TEST_SUITE(RecordSchema, Owners);

TYPED_TEST(RecordSchema, WritesEveryFieldOnceAndListsOnlyFields) {
  EXPECT_EQ(SchemaFaults<TypeParam>(TypeParam::Fields(), TypeParam::XmlGroups()), std::vector<std::string>{});
}

// The owners above are every record that defines Fields(): a new one joins the list.
TEST(RecordSchemaCheck, CoversEveryOwnerOfFields) {
  const std::set<std::string> checked = {"LogFont",        "dfLogFont",   "MIDIControllers", "CClef",    "CTabInstrument",
                                         "CInstrumentDlg", "CStaveArray", "CSystemArray",    "CPageDlg", "CTitlePage"};
  // "FieldTable<T> Owner::Fields()", found without std::regex, which the sanitizer build's
  // warnings refuse.
  const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  const auto definedOwner = [&](const std::string& source, size_t call) -> std::string {
    size_t start = call;
    while (start > 0 && word(source[start - 1])) --start;
    if (start == call || start < 2 || source[start - 1] != ' ' || source[start - 2] != '>') return {};
    size_t open = start - 2;
    while (open > 0 && word(source[open - 1])) --open;
    constexpr std::string_view kTable = "FieldTable<";
    if (open == start - 2 || open < kTable.size() || source.compare(open - kTable.size(), kTable.size(), kTable) != 0) {
      return {};
    }
    return source.substr(start, call - start);
  };
  std::set<std::string> owners;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VORNEL_SOURCE_DIR) + "/src")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    constexpr std::string_view kCall = "::Fields()";
    for (size_t at = source.find(kCall); at != std::string::npos; at = source.find(kCall, at + 1)) {
      if (std::string owner = definedOwner(source, at); !owner.empty()) owners.insert(owner);
    }
  }
  EXPECT_EQ(owners, checked);
}

// A small record with each kind of fault the check exists for.
struct Sample {
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
  int32_t inner = 0;
};

TEST(RecordSchemaCheck, FindsEachKindOfFault) {
  using S = Sample;
  constexpr Field<S> kSound[] = {
      {"first", &S::first, nullptr, "first"},
      {"second", &S::second, nullptr, "second"},
      {"third", &S::third, nullptr, "third"},
      {"inner", &S::inner, "child", "inner"},
  };
  const XmlGroup<S> kReordered[] = {{nullptr, {&S::third, OwnAttribute{"index"}, &S::first, &S::second}}};
  EXPECT_TRUE(SchemaFaults<S>(kSound, kReordered).empty());

  const XmlGroup<S> kLeftOut[] = {{nullptr, {&S::third, &S::first}}};
  EXPECT_EQ(SchemaFaults<S>(kSound, kLeftOut), std::vector<std::string>{"second is written 0 times on (own)"});

  const XmlGroup<S> kTwiceAndAstray[] = {{nullptr, {&S::first, &S::second, &S::third, &S::first, &S::inner}}};
  EXPECT_EQ(SchemaFaults<S>(kSound, kTwiceAndAstray),
            (std::vector<std::string>{"(own) writes first twice", "first is written 2 times on (own)",
                                      "the order of (own) lists a member that is no field of it"}));

  const XmlGroup<S> kOwnClash[] = {{nullptr, {&S::first, OwnAttribute{"second"}, &S::second, &S::third}}};
  EXPECT_EQ(SchemaFaults<S>(kSound, kOwnClash), std::vector<std::string>{"(own) writes second twice"});

  const XmlGroup<S> kNoSuchElement[] = {{"children", {}}};
  EXPECT_EQ(SchemaFaults<S>(kSound, kNoSuchElement), std::vector<std::string>{"no field is kept on children"});

  constexpr Field<S> kSplit[] = {
      {"first", &S::first, nullptr, "first"},
      {"inner", &S::inner, "child", "inner"},
      {"second", &S::second, nullptr, "second"},
  };
  EXPECT_EQ(SchemaFaults<S>(kSplit, {}), std::vector<std::string>{"second stands apart from the other fields of (own)"});
}

}  // namespace
}  // namespace vornel
