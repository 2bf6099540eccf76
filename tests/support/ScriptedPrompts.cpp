/*
 * Implements the scripted prompt double. Each prompt appends its arguments to a public vector,
 * then takes its answer from the front of the matching private queue that the Queue calls filled.
 * An empty queue adds a non-fatal gtest failure naming the prompt and returns no value, or Cancel
 * for a question, so the code under test carries on as if the user declined. Progress windows
 * write into this same object's progressSteps and read its cancelProgressAtStep through a
 * reference, so they must not outlive the ScriptedPrompts that made them.
 */
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace vornel::testing {

namespace {

// Answers come first in, first out. A queued empty optional is a scripted cancel; the caller gets
// the same value when the queue runs dry, and only the recorded failure tells the two apart.
template <typename T>
std::optional<T> Next(std::deque<std::optional<T>>& queue, std::string_view what, std::string_view title) {
  if (queue.empty()) {
    // The failure is non-fatal, so the test goes on and can still check what the code did after
    // the refusal.
    ADD_FAILURE() << "unexpected " << what << " prompt: " << title;
    return std::nullopt;
  }
  auto value = std::move(queue.front());
  queue.pop_front();
  return value;
}

}  // namespace

// Messages and questions share `messages` and `captions`, so index i of both vectors belongs to
// the same prompt; the kind is not recorded.
void ScriptedPrompts::ShowMessage(std::string_view text, MessageKind, std::string_view caption) {
  messages.emplace_back(text);
  captions.emplace_back(caption);
}

Answer ScriptedPrompts::Ask(std::string_view text, Buttons, MessageKind, std::string_view caption) {
  messages.emplace_back(text);
  questions.emplace_back(text);
  captions.emplace_back(caption);
  // A question nobody queued fails the test and is answered Cancel, the refusing answer.
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected question: " << text;
    return Answer::kCancel;
  }
  const Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedPrompts::Beep(BeepKind kind) { beeps.push_back(kind); }

std::optional<std::string> ScriptedPrompts::PromptOpenFile(std::string_view title, std::string_view pattern,
                                                           std::string_view initialFolder) {
  // Open prompts are recorded and answered as save prompts with an empty suggested name, so both
  // kinds draw from the one `files_` queue in call order.
  return PromptSaveFile(title, pattern, {}, initialFolder);
}

std::optional<std::string> ScriptedPrompts::PromptSaveFile(std::string_view title, std::string_view pattern,
                                                           std::string_view suggestedName,
                                                           std::string_view initialFolder) {
  // For example, title "Open", pattern "*.bttx", no suggested name and folder "/tmp" are recorded
  // as "Open|*.bttx||/tmp".
  filePrompts.push_back(std::string(title) + "|" + std::string(pattern) + "|" + std::string(suggestedName) + "|" +
                        std::string(initialFolder));
  return Next(files_, "file", title);
}

std::optional<std::string> ScriptedPrompts::PromptFolder(std::string_view title, std::string_view initialFolder) {
  folderPrompts.push_back(std::string(title) + "|" + std::string(initialFolder));
  return Next(folders_, "folder", title);
}

std::optional<std::string> ScriptedPrompts::PromptText(std::string_view prompt, std::string_view initial,
                                                       std::string_view) {
  // The caption is not recorded; only the prompt and its initial text are.
  textPrompts.push_back(std::string(prompt) + "|" + std::string(initial));
  return Next(texts_, "text", prompt);
}

std::optional<long> ScriptedPrompts::PromptNumber(std::string_view caption, std::string_view prompt, long minimum,
                                                  long maximum, long value) {
  // For example, caption "Bars", prompt "How many", range 1 to 99 and start 4 are recorded as
  // "Bars|How many|1|99|4"; the queued number is returned without checking it against the range.
  numberPrompts.push_back(std::string(caption) + "|" + std::string(prompt) + "|" + std::to_string(minimum) + "|" +
                          std::to_string(maximum) + "|" + std::to_string(value));
  return Next(numbers_, "number", prompt);
}

namespace {

class RecordingProgress : public BatchProgress {
 public:
  explicit RecordingProgress(ScriptedPrompts& prompts) : prompts_(prompts) {}
  void Start(int, const std::string& title) override { prompts_.progressSteps.push_back(title); }
  // Returns false, which reads as Cancel, only for the step whose number equals
  // cancelProgressAtStep.
  bool Step(int number, const std::string& status) override {
    prompts_.progressSteps.push_back(std::to_string(number) + "|" + status);
    return number != prompts_.cancelProgressAtStep;
  }
  void Finish() override {}

 private:
  ScriptedPrompts& prompts_;
};

}  // namespace

// Each call makes a fresh recorder bound to this object, so several runs append to the same
// progressSteps one after another.
std::unique_ptr<BatchProgress> ScriptedPrompts::ProgressWindow() { return std::make_unique<RecordingProgress>(*this); }

}  // namespace vornel::testing
