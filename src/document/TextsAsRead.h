#pragma once
// What reading a document settles in the texts its pages draw as plain texts (the metadata
// texts, the title page's title, author and publisher, each section's headings and end text,
// the systems' captions), so that drawing only reads them: offsets a drag left pending in
// device pixels become tenths of a millimetre at the resolution of the editing screen, and the
// stored alignment follows the centred flag. Only a visible text with content is touched:
// the others are never drawn and keep what was read.

#include "platform/draw/DrawTypes.h"

namespace vornel {

class CDocumentSettings;
class CSectionArray;
class CSystemArray;

// Settles the texts of a whole document, its pending offsets converted at the screen
// resolution its page settings record (96 pixels an inch when none is).
void SettleTextsAsRead(CDocumentSettings& settings, CSectionArray& sections);
// Settles the texts of one section, pending offsets converted at `screenDpi`.
void SettleTextsAsRead(CSystemArray& section, Size screenDpi);

}  // namespace vornel
