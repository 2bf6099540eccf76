/*
 * Finds and builds the help pages of the Documentation menu. A command id maps to a page file name
 * through a fixed table, and FindHelpPage joins that name to the documentation folder, telling the
 * user when the folder or the file is missing. Two pages are generated rather than shipped. Their
 * bodies come from the program's accelerator and entry-key tables, grouped under headings by
 * Tables and wrapped in the shared frame by Page. WriteGeneratedHelpPages then writes both into
 * the folder.
 */
#include "shell/commands/HelpPages.h"

#include <array>
#include <utility>

#include <filesystem>
#include <span>
#include <utility>

#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/io/FileIO.h"
#include "shell/files/PathHelpers.h"
#include "view/commands/Accelerators.h"
#include "view/entry/EntryKeys.h"

namespace vornel {

std::optional<std::string_view> HelpPageName(int command) {
  // Seven fixed pairs, searched linearly. An id not listed, such as a menu entry that opens no
  // page, gives nothing.
  static constexpr std::array<std::pair<int, std::string_view>, 7> kPages = {{
      {cmd::kHelpAccelerators, "accelerators.html"},
      {cmd::kHelpKeyboardInput, "keyboard.html"},
      {cmd::kHelpVornelTab, "software.html"},
      {cmd::kHelpDocument, "documents.html"},
      {cmd::kHelpSections, "sections.html"},
      {cmd::kHelpInstruments, "instruments.html"},
      {cmd::kHelpEditing, "editing.html"},
  }};
  for (const auto& [id, page] : kPages) {
    if (id == command) return page;
  }
  return std::nullopt;
}

std::optional<std::string> FindHelpPage(int command, const std::string& documentationFolder) {
  const std::string folder = WithTrailingSeparator(documentationFolder);
  // The folder is checked before the page name. A missing folder therefore brings its error
  // message even for a command that opens no page.
  if (!FolderExists(folder)) {
    Prompts().ShowMessage("Cannot find documentation directory: " + folder, MessageKind::kError);
    return std::nullopt;
  }
  const std::optional<std::string_view> page = HelpPageName(command);
  if (!page) return std::nullopt;
  // The folder already ends in a separator, so the page name is appended directly.
  std::string path = folder + std::string(*page);
  if (!FileExists(path)) {
    Prompts().ShowMessage("Missing file: " + path, MessageKind::kError);
    return std::nullopt;
  }
  return path;
}

namespace {

// Replaces only &, < and >, which is enough for text inside elements: "a<b & c" becomes "a&lt;b
// &amp; c". Quotes pass unchanged, so the result is not for attribute values.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The frame every page of the "Documentation" folder shares, round `body`.
std::string Page(std::string_view title, std::string_view body) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  // The title goes in as given, both here and in the h1 below; the callers pass fixed text.
  page += title;
  page += " - Vornel Tablature Composer</title>\n<style>body { font-family: serif; max-width: 44em; margin: 2em auto; "
          "line-height: 1.4; } h1 { font-size: 1.5em; } h2 { font-size: 1.2em; } td { padding: 0.1em 1em 0.1em 0; "
          "vertical-align: top; } kbd { font-family: sans-serif; white-space: nowrap; }</style>\n</head>\n<body>\n<h1>";
  page += title;
  page += "</h1>\n";
  page += body;
  // The link bar at the foot is the same on every page, the generated ones included.
  page += "<p><a href=\"software.html\">Vornel Tablature Composer</a> &middot; <a href=\"edition.html\">Making an "
          "edition</a> &middot;\n<a href=\"documents.html\">Documents</a> &middot; <a href=\"sections.html\">Sections</a> "
          "&middot;\n<a href=\"instruments.html\">Instruments</a> &middot; <a href=\"editing.html\">Editing</a> "
          "&middot;\n<a href=\"keyboard.html\">Keyboard input</a> &middot; <a href=\"accelerators.html\">Accelerators</a></p>"
          "\n</body>\n</html>\n";
  return page;
}

// One table a heading, the rows in the order given.
template <typename Row, typename Group, typename Keys, typename What>
std::string Tables(std::span<const Row> rows, Group group, Keys keys, What what) {
  std::string body;
  std::string_view heading;
  for (const Row& row : rows) {
    // A new heading starts whenever a row's group differs from the previous row's, and the open
    // table is closed first. Rows of one group that are not adjacent therefore give two tables
    // under the same heading.
    if (group(row) != heading) {
      if (!heading.empty()) body += "</table>\n";
      heading = group(row);
      body += "<h2>" + Escaped(heading) + "</h2>\n<table>\n";
    }
    body += "<tr><td><kbd>" + Escaped(keys(row)) + "</kbd></td><td>" + Escaped(what(row)) + "</td></tr>\n";
  }
  // Closes the last table. With no rows, no heading was opened and the body stays empty.
  if (!heading.empty()) body += "</table>\n";
  return body;
}

}  // namespace

std::string AcceleratorsPage() {
  std::string body =
      "<p>The shortcut keys of the program's commands. They work wherever the main window has the keys; "
      "<kbd>{</kbd> and <kbd>}</kbd> are typed into the score. Menus and tool tips show the same keys.</p>\n";
  body += Tables(
      view::Accelerators(), [](const view::Accelerator& a) { return a.group; },
      [](const view::Accelerator& a) { return a.keys; }, [](const view::Accelerator& a) { return a.text; });
  return Page("Accelerators", body);
}

std::string KeyboardPage() {
  std::string body =
      "<p>The keys the score takes while it has the keyboard (click into the score, or choose its tab): notes are "
      "typed at the cursor of the active line, with the note value shown by the cursor. Keys that are not listed "
      "here or among the <a href=\"accelerators.html\">accelerators</a> change nothing.</p>\n";
  body += Tables(
      view::EntryKeys(), [](const view::EntryKey& k) { return k.group; }, [](const view::EntryKey& k) { return k.keys; },
      [](const view::EntryKey& k) { return k.what; });
  return Page("Keyboard input", body);
}

std::optional<std::vector<std::string>> WriteGeneratedHelpPages(const std::string& documentationFolder,
                                                                std::string* error) {
  std::error_code ec;
  // A failure to create the folder is only recorded in ec. It shows up as a failed write below,
  // which is what fills error.
  std::filesystem::create_directories(documentationFolder, ec);
  std::vector<std::string> written;
  const std::string folder = WithTrailingSeparator(documentationFolder);
  // Both pages are built before the first write. The loop stops at the first failed write and
  // returns nothing, even when an earlier page was already written.
  for (const auto& [name, text] : {std::pair{"accelerators.html", AcceleratorsPage()}, {"keyboard.html", KeyboardPage()}}) {
    const std::string path = folder + name;
    if (!WriteFileAtomically(path, std::string_view(text), error)) return std::nullopt;
    written.push_back(path);
  }
  return written;
}

}  // namespace vornel
