// The settings commands open their dialog on the document's settings; OK marks the document
// changed, Cancel does not, except that fonts chosen before a Cancel stay chosen.

#include <gtest/gtest.h>

#include "document/CVornelTabDoc.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/settings/SettingsCommands.h"

namespace vornel::view {
namespace {

// Stands in for the settings dialogs: each edit records its command id in `opened`, in call order,
// and returns `answer`, so false plays Cancel and true plays OK.
struct FakeDialogs : SettingsDialogs {
  bool answer = false;
  bool changeFont = false;
  std::vector<int> opened;
  bool EditPageSettings(CPageDlg& page) override {
    opened.push_back(cmd::kPageLayout);
    if (answer) page.topMargin = 300;
    return answer;
  }
  bool EditDocumentFonts(CPageDlg& page) override {
    opened.push_back(cmd::kDocumentFonts);
    // The font changes before the answer is returned, so with `answer` false this is a font chosen
    // and then cancelled.
    if (changeFont) page.DocumentFont(kFontTitles).logFont.lfWeight = 700;
    return answer;
  }
  bool EditDocumentInformation(CDocumentSettings&) override {
    opened.push_back(cmd::kViewDocumentSettings);
    return answer;
  }
  bool EditTitlePage(CTitlePage&, const Rect&) override {
    opened.push_back(cmd::kTitlePageSettings);
    return answer;
  }
};

TEST(SettingsCommands, OkChangesTheDocumentCancelDoesNot) {
  CVornelTabDoc doc;
  doc.OnNewDocument();
  CommandTable table;
  RegisterSettingsCommands(table, doc);
  FakeDialogs dialogs;
  ScopedSettingsDialogs scoped(dialogs);
  for (int id : {cmd::kPageLayout, cmd::kDocumentFonts, cmd::kViewDocumentSettings, cmd::kTitlePageSettings}) {
    // Cleared before each command so that each check sees only that command's effect.
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(table.Execute(CommandEvent{id, std::nullopt, {}}));
    EXPECT_FALSE(doc.IsModified()) << id;
  }
  EXPECT_EQ(dialogs.opened, (std::vector<int>{cmd::kPageLayout, cmd::kDocumentFonts, cmd::kViewDocumentSettings,
                                              cmd::kTitlePageSettings}));

  // `answer` is still false, so this Cancel would leave the document unchanged but for the font.
  dialogs.changeFont = true;  // a font chosen, then Cancel
  EXPECT_TRUE(table.Execute(CommandEvent{cmd::kDocumentFonts, std::nullopt, {}}));
  EXPECT_TRUE(doc.IsModified());

  dialogs.answer = true;
  // Clears the mark the cancelled font choice left, so the check below sees only the OK.
  doc.SetModifiedFlag(false);
  EXPECT_TRUE(table.Execute(CommandEvent{cmd::kPageLayout, std::nullopt, {}}));
  EXPECT_TRUE(doc.IsModified());
  // The margin the fake wrote into its page settings is now in the document's settings.
  EXPECT_EQ(doc.settings.pageSettings.topMargin, 300u);
}

}  // namespace
}  // namespace vornel::view
