#include "import/ImportWarnings.h"

#include <filesystem>
#include <iostream>
#include <utility>

#include "platform/text/FormatText.h"

namespace vornel {

namespace {

std::ostream*& Sink() {
  static std::ostream* sink = &std::cerr;
  return sink;
}

// The outermost report of the import that runs.
ImportReport*& Running() {
  static ImportReport* running = nullptr;
  return running;
}

ImportWarningLimit*& Limit() {
  static ImportWarningLimit* limit = nullptr;
  return limit;
}

// A file's name as its warnings give it.
std::string SourceName(std::string_view source) {
  std::string name = std::filesystem::path(source).filename().string();
  return name.empty() ? std::string(source) : name;
}

}  // namespace

std::ostream& ImportWarnings() { return *Sink(); }

void ImportWarning(std::string_view text) {
  if (ImportWarningLimit* limit = Limit()) {
    limit->Take(PrintableText(text));
    return;
  }
  ImportWarnings() << PrintableText(text) << '\n';
}

ImportWarningLimit::ImportWarningLimit(std::string_view source) : source_(SourceName(source)), outer_(Limit()) {
  if (outer_ == nullptr) Limit() = this;
}

ImportWarningLimit::~ImportWarningLimit() {
  if (outer_ != nullptr) return;
  Limit() = nullptr;
  try {
    Tell();
    if (hidden_ > 0) {
      ImportWarning("warning: " + source_ + ": " + std::to_string(hidden_) +
                    (hidden_ == 1 ? " more warning is not shown" : " more warnings are not shown"));
    }
  } catch (...) {
    // Warnings are told on the way out of a failed import too; a stream that fails then
    // loses them rather than the import's own error.
  }
}

void ImportWarningLimit::Take(std::string line) {
  if (repeats_ > 0 && line == held_) {
    ++repeats_;
    return;
  }
  Tell();
  held_ = std::move(line);
  repeats_ = 1;
}

void ImportWarningLimit::Tell() {
  if (repeats_ == 0) return;
  const size_t repeats = std::exchange(repeats_, 0);
  if (shown_ == kShownLines) {
    hidden_ += repeats;
    return;
  }
  ++shown_;
  ImportWarnings() << held_;
  if (repeats > 1) ImportWarnings() << " (" << repeats << " times)";
  ImportWarnings() << '\n';
}

ScopedImportWarnings::ScopedImportWarnings(std::ostream& stream) : previous_(Sink()) { Sink() = &stream; }

ScopedImportWarnings::~ScopedImportWarnings() { Sink() = previous_; }

void CountImportLoss(const ImportLoss& cause, size_t count) {
  ImportReport* report = Running();
  if (report == nullptr || count == 0) return;
  for (ImportReport::Counted& counted : report->counts_) {
    if (counted.cause.one == cause.one) {
      counted.count += count;
      return;
    }
  }
  report->counts_.push_back({cause, count});
}

ImportReport::ImportReport(std::string_view source) : source_(SourceName(source)), outer_(Running()) {
  if (outer_ == nullptr) Running() = this;
}

ImportReport::~ImportReport() {
  if (outer_ != nullptr) return;
  Running() = nullptr;
  const std::string summary = Summary();
  if (!summary.empty()) ImportWarning(summary);
}

size_t ImportReport::Count(const ImportLoss& cause) const {
  const ImportReport* report = outer_ != nullptr ? outer_ : this;
  for (const Counted& counted : report->counts_) {
    if (counted.cause.one == cause.one) return counted.count;
  }
  return 0;
}

std::string ImportReport::Summary() const {
  const ImportReport* report = outer_ != nullptr ? outer_ : this;
  if (report->counts_.empty()) return {};
  std::string text = "warning: " + report->source_ + ": not imported: ";
  for (size_t i = 0; i < report->counts_.size(); ++i) {
    const Counted& counted = report->counts_[i];
    if (i > 0) text += ", ";
    text += std::to_string(counted.count);
    text += ' ';
    text += counted.count == 1 ? counted.cause.one : counted.cause.many;
  }
  return text;
}

}  // namespace vornel
