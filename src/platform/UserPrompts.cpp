/*
 * Supplies the console fallback for prompts and the global slot that says which prompts are in
 * force. Prompts returns the installed implementation or a function-local ConsolePrompts.
 * ScopedPrompts installs one and, when destroyed, puts back whatever was there before, so nested
 * scopes have to end in reverse order.
 */
#include "platform/UserPrompts.h"

#include <cstdio>
#include <string>

#include "platform/text/FormatText.h"

namespace vornel {

namespace {

// A plain global, not per thread: the prompts of the innermost live ScopedPrompts, null while the
// console ones serve.
UserPrompts* g_current = nullptr;

const char* KindLabel(MessageKind kind) {
  switch (kind) {
    case MessageKind::kWarning: return "warning: ";
    case MessageKind::kError: return "error: ";
    default: return "";
  }
}

}  // namespace

void ConsolePrompts::ShowMessage(std::string_view text, MessageKind kind, std::string_view) {
  // The text passes through PrintableText before it goes to standard error; the caption is
  // dropped.
  const std::string shown = PrintableText(text);
  std::fprintf(stderr, "%s%s\n", KindLabel(kind), shown.c_str());
}

Answer ConsolePrompts::Ask(std::string_view text, Buttons buttons, MessageKind kind, std::string_view caption) {
  // No one is there to answer: the question is told with the answer taken for it, never left
  // on the screen as if it waited for one.
  const bool ok = buttons == Buttons::kOk || buttons == Buttons::kOkCancel;
  ShowMessage(std::string(text) + (ok ? "\n(answered OK: nobody is asked here)" : "\n(answered Yes: nobody is asked here)"),
              kind, caption);
  return ok ? Answer::kOk : Answer::kYes;
}

void ConsolePrompts::Beep(BeepKind) {}

std::optional<std::string> ConsolePrompts::PromptOpenFile(std::string_view, std::string_view, std::string_view) {
  return std::nullopt;
}

std::optional<std::string> ConsolePrompts::PromptSaveFile(std::string_view, std::string_view, std::string_view,
                                                          std::string_view) {
  return std::nullopt;
}

std::optional<std::string> ConsolePrompts::PromptFolder(std::string_view, std::string_view) { return std::nullopt; }

std::optional<std::string> ConsolePrompts::PromptText(std::string_view, std::string_view, std::string_view) {
  return std::nullopt;
}

std::optional<long> ConsolePrompts::PromptNumber(std::string_view, std::string_view, long, long, long) {
  return std::nullopt;
}

UserPrompts& Prompts() {
  static ConsolePrompts console;
  return g_current != nullptr ? *g_current : console;
}

ScopedPrompts::ScopedPrompts(UserPrompts& prompts) : previous_(g_current) { g_current = &prompts; }

ScopedPrompts::~ScopedPrompts() { g_current = previous_; }

}  // namespace vornel
