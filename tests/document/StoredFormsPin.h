#pragma once
// The pin of a document's stored forms: its dump as built, its XML file, its binary file as hex
// lines and the dumps of the document read back from each file, each against a golden file
// named by one stem ("tests/document/golden/every-setting" gives every-setting.dump,
// every-setting.btxml, every-setting.btb.hex, every-setting-from.btxml.dump ...).

#include <gtest/gtest.h>

#include <string>

#include "document/CVornelTabDoc.h"
#include "document/DocumentDump.h"
#include "document/DocumentFiles.h"
#include "support/Bytes.h"
#include "support/GoldenFile.h"

namespace vornel::testing {

inline void ExpectStoredFormsPinned(CVornelTabDoc& doc, const std::string& stem) {
  ExpectGoldenAt(stem + ".dump", DumpDocument(doc));
  TempDir dir;
  for (const std::string extension : {".btxml", ".btb"}) {
    const std::string path = dir.File("pinned" + extension);
    ASSERT_TRUE(SaveDocumentFile(doc, path)) << extension;
    const std::string bytes = ReadText(path);
    const bool xml = extension == ".btxml";
    ExpectGoldenAt(stem + (xml ? ".btxml" : ".btb.hex"), xml ? bytes : HexLines(bytes));
    OpenedDocument opened = OpenDocumentFile(path);
    ASSERT_NE(opened.document, nullptr) << extension << ": " << opened.message;
    ExpectGoldenAt(stem + "-from" + extension + ".dump", DumpDocument(*opened.document));
  }
}

}  // namespace vornel::testing
