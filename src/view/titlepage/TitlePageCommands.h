#pragma once
// "Edit title page" (32966), a command of the document: the page zoom goes back to 100, the
// document's title-page view opens beside its score through the main frame (FramePanes) and
// the document counts as changed.

#include "view/commands/CommandTable.h"

namespace vornel {

class CBriotabDoc;

namespace view {

// `doc` must outlive the table's use of the entry.
void RegisterTitlePageCommands(CommandTable& table, CBriotabDoc& doc);

// "Edit preface" (33425) and "Document formatted title" (33426): the rich-text editor on the
// title page's preface or formatted title; OK keeps the text and repaints, Cancel changes
// nothing. The texts belong to the document, not to a section, so there is no undo step. Both
// the score view and the title-page view carry them.
void AddTitlePageTextCommands(CommandTable& table, CBriotabDoc& doc);

}  // namespace view
}  // namespace vornel
