#pragma once
// The document's settings dialogs as commands: 33294 "Page layout" (the page settings),
// 33407 "Document fonts", 33059 "Book settings" (the document information) and 32970 "Title
// page settings". The dialogs
// are reached through an interface the window layer installs; until it does, each says that
// none is installed. OK marks the document changed and redraws its views (the page layout and
// the book settings the properties window too); the settings dialogs change no section, so
// they take no undo snapshot.

#include "platform/draw/DrawTypes.h"
#include "view/commands/CommandTable.h"

namespace vornel {

class CBriotabDoc;
class CDocumentSettings;
class CPageDlg;
class CTitlePage;
class nTuning;
struct CBourdonTuningDlg;

class SettingsDialogs {
 public:
  virtual ~SettingsDialogs() = default;
  virtual bool EditPageSettings(CPageDlg& page);
  virtual bool EditDocumentFonts(CPageDlg& page);
  virtual bool EditDocumentInformation(CDocumentSettings& settings);
  // Texts placed for the first time are centred on `shownFrame`, the title page's frame as a
  // view last drew it.
  virtual bool EditTitlePage(CTitlePage& page, const Rect& shownFrame);
  // "Modify string tuning" on the courses of a tuning.
  virtual bool ChangeCourseTuning(const nTuning& tuning, CBourdonTuningDlg& choice);
};

SettingsDialogs& CurrentSettingsDialogs();

class ScopedSettingsDialogs {
 public:
  explicit ScopedSettingsDialogs(SettingsDialogs& dialogs);
  ~ScopedSettingsDialogs();
  ScopedSettingsDialogs(const ScopedSettingsDialogs&) = delete;
  ScopedSettingsDialogs& operator=(const ScopedSettingsDialogs&) = delete;

 private:
  SettingsDialogs* previous_;
};

namespace view {

// `doc` must outlive the table's use of these entries.
void RegisterSettingsCommands(CommandTable& table, CBriotabDoc& doc);

// The document's paper as the score view shows it: at the page zoom and the resolution of the
// screen it last drew on.
Rect ShownPaper(const CPageDlg& page);
// "Title page settings": texts placed for the first time are centred on `shownFrame`, the title
// page's frame as the view that shows it last drew it; on the paper as the score view shows it
// when that view never drew it (an empty frame). OK marks the document changed and redraws.
void EditTitlePageSettings(CBriotabDoc& doc, const Rect& shownFrame);

}  // namespace view

}  // namespace vornel
