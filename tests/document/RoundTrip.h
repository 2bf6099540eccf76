#pragma once
// Saving a document, opening what was written and saving that again: the second file must hold
// the bytes of the first.

#include <gtest/gtest.h>

#include <string>

#include "document/DocumentFiles.h"
#include "support/Bytes.h"

namespace vornel::testing {

// `extension` names the form (".btxml", ".btb").
inline void ExpectStableResave(CVornelTabDoc& doc, const std::string& extension) {
  TempDir dir;
  const std::string first = dir.File("first" + extension);
  const std::string second = dir.File("second" + extension);
  ASSERT_TRUE(SaveDocumentFile(doc, first)) << extension;
  OpenedDocument opened = OpenDocumentFile(first);
  ASSERT_NE(opened.document, nullptr) << extension << ": " << opened.message;
  ASSERT_TRUE(SaveDocumentFile(*opened.document, second)) << extension;
  EXPECT_TRUE(SameText(ReadText(second), ReadText(first))) << extension;
}

}  // namespace vornel::testing
