#pragma once
// The title of a document that an import makes, whatever the format, so that its pages'
// headers and footers read well. An import into an open document leaves its titles alone.

#include <cstddef>
#include <string>

namespace vornel {

class CBriotabDoc;

// When the new document's title text is empty, it becomes the title of the first of the `added`
// sections at the end of the list, else the name of the file or folder at `path` without its
// extension. Nothing happens when nothing was added.
void TitleImportedDocument(CBriotabDoc& doc, size_t added, const std::string& path);

}  // namespace vornel
