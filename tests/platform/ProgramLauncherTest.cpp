// Command lines of external programs and the programs they name.

#include <gtest/gtest.h>

#include "platform/io/ProgramLauncher.h"

namespace vornel {
namespace {

TEST(ProgramLauncherTest, CommandLinesAndPrograms) {
  EXPECT_EQ(SplitCommandLine("  timidity -c \"/etc/my config.cfg\"  -Ow \"\" x"),
            (std::vector<std::string>{"timidity", "-c", "/etc/my config.cfg", "-Ow", "", "x"}));
  EXPECT_TRUE(SplitCommandLine(" \t ").empty());
  // Quoted as a shell reads them.
  EXPECT_EQ(SplitCommandLine("'/opt/My Player/timidity' -c '/etc/a \"b\".cfg' -o \"{out}\" it\\'s My\\ File.mid"),
            (std::vector<std::string>{"/opt/My Player/timidity", "-c", "/etc/a \"b\".cfg", "-o", "{out}", "it's", "My File.mid"}));
  EXPECT_EQ(SplitCommandLine("\"say \\\"hi\\\"\" C:\\Players\\t.exe x''y"),
            (std::vector<std::string>{"say \"hi\"", "C:\\Players\\t.exe", "xy"}));
  EXPECT_TRUE(FindProgram("sh"));
  EXPECT_FALSE(FindProgram("no-such-program-here"));
  EXPECT_FALSE(FindProgram("/nonexistent/sh"));
}

}  // namespace
}  // namespace vornel
