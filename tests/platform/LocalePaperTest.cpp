// The paper of the user's locale: by the locale's own paper where the machine has the
// locale, else by the territory its name gives.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/LocalePaper.h"
#include "support/ScopedEnvironment.h"

namespace vornel {
namespace {

TEST(LocalePaper, TheTerritoryOfALocaleNameGivesItsPaper) {
  struct Case {
    const char* name;
    int32_t code;
  };
  for (const Case& c : {Case{"en_US.UTF-8", kLetterPaperCode}, Case{"en_CA", kLetterPaperCode},
                        Case{"fr_CA.UTF-8@euro", kLetterPaperCode}, Case{"es_MX@euro", kLetterPaperCode},
                        Case{"en_GB.UTF-8", kA4PaperCode}, Case{"de_DE", kA4PaperCode}, Case{"en_USA", kA4PaperCode},
                        Case{"C", kA4PaperCode}, Case{"C.UTF-8", kA4PaperCode}, Case{"POSIX", kA4PaperCode},
                        Case{"", kA4PaperCode}, Case{"_", kA4PaperCode}}) {
    EXPECT_EQ(PaperCodeOfLocaleName(c.name), c.code) << c.name;
  }
}

// LC_ALL before LC_PAPER before LANG, as the C library takes them; a locale the machine lacks
// (en_US is not always generated) by its name.
TEST(LocalePaper, TheLocaleInForceForPaperIsRead) {
  struct Case {
    std::optional<std::string> all, paper, lang;
    int32_t code;
  };
  for (const Case& c : {Case{std::nullopt, std::nullopt, "en_US.UTF-8", kLetterPaperCode},
                        Case{std::nullopt, "en_US.UTF-8", "C.UTF-8", kLetterPaperCode},
                        Case{std::nullopt, "de_DE.UTF-8", "en_US.UTF-8", kA4PaperCode},
                        Case{"C.UTF-8", "en_US.UTF-8", "en_US.UTF-8", kA4PaperCode},
                        Case{"", "en_CA", "", kLetterPaperCode},
                        Case{std::nullopt, std::nullopt, std::nullopt, kA4PaperCode}}) {
    testing::ScopedEnvironment environment;
    environment.Set("LC_ALL", c.all).Set("LC_PAPER", c.paper).Set("LANG", c.lang);
    EXPECT_EQ(LocalePaperCode(), c.code) << c.all.value_or("-") << " " << c.paper.value_or("-") << " "
                                         << c.lang.value_or("-");
  }
}

}  // namespace
}  // namespace vornel
