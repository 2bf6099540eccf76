/*
 * Defines the shell's fixed set of toolbars and keeps each bar's user state: which buttons it
 * shows, in what order, and its icon and text options. Button lists are built once from ribbon
 * panels, the palette selectors and the console's buttons. A menu-only button is stored as the
 * negative of its menu number. ToolbarStateText and ReadToolbarState turn a state into one line of
 * text and back, and the reader checks each entry against the buttons the bar offers.
 * ToolbarCustomizer edits one bar's state in place, and Reset returns it to the bar's default
 * buttons.
 */
#include "shell/bars/ToolbarTable.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "platform/commands/CommandCatalogue.h"
#include "shell/bars/RibbonTable.h"
#include "shell/console/ConsoleTable.h"

namespace vornel::bars {

namespace {

// The palette selectors of the palette bar, with their names.
constexpr std::pair<int, const char*> kPaletteSelectors[] = {
    {cmd::kFlagsPalette, "Flags"},     {cmd::kBarLinesPalette, "Bar lines"},  {cmd::kMetaeventsPalette, "Metaevents"}, {cmd::kNotationPalette, "Notation"},
    {cmd::kChordsPalette, "Chords"},    {cmd::kDynamicsPalette, "Dynamics"},   {cmd::kPhrasingPalette, "Phrasing"},   {cmd::kFingeringsPalette, "Fingerings"},
    {cmd::kOrnamentsPalette, "Ornaments"}, {cmd::kDiapasonsPalette, "Diapasons"},  {cmd::kPedalsPalette, "Pedals"},     {cmd::kBracketsPalette, "Brackets"},
};

// A stored bar holds at most this many entries per button it offers (separators repeat).
constexpr size_t kEntriesPerButton = 2;

// The buttons of a ribbon panel, in order: group buttons and buttons, a separator between
// groups, a menu-only button as minus its menu.
std::vector<ToolbarButton> PanelButtons(std::string_view page, std::string_view panel) {
  std::vector<ToolbarButton> buttons;
  // Every category and panel whose labels match contributes, so the labels must match exactly,
  // including their trailing parts.
  for (const RibbonCategory& category : RibbonCategories()) {
    if (category.label != page) continue;
    for (const RibbonPanel& p : category.panels) {
      if (p.label != panel) continue;
      for (const RibbonElement& element : p.elements) {
        // A separator goes before every element but the first, and never twice in a row. An
        // element that adds nothing leaves its separator pending for the next element to reuse,
        // and one can still end the list.
        if (!buttons.empty() && buttons.back().id != kSeparator) buttons.push_back({kSeparator});
        if (element.kind == RibbonKind::kButtonGroup) {
          for (const RibbonItem& item : element.items) buttons.push_back({item.id});
        } else if (element.id != 0) {
          buttons.push_back({element.id});
        } else if (element.menu != 0) {
          // The negated menu number marks a menu-only button, and ToolbarButtonLabel recovers the
          // menu through MenuOfButton.
          buttons.push_back({-element.menu});
        }
      }
    }
  }
  return buttons;
}

std::vector<ToolbarDefinition> BuildBars() {
  std::vector<ToolbarDefinition> bars;
  // Editing options joins two panels of the same page, with a separator between them.
  std::vector<ToolbarButton> editing = PanelButtons("&Editing", "Clipboard\nzc");
  editing.push_back({kSeparator});
  for (const ToolbarButton& button : PanelButtons("&Editing", "Editing modes\nzc")) editing.push_back(button);
  bars.push_back({kEditingOptionsBar, "Editing options", editing, 0, BarKind::kCommands, IconOption::kSmallIcons, true});
  // The "Play" panel shows its buttons one below the other; on a bar they stand in one row.
  std::vector<ToolbarButton> play;
  for (const ToolbarButton& button : PanelButtons("&MIDI play bar", "Play\nzc")) {
    if (button.id != kSeparator) play.push_back(button);
  }
  bars.push_back({kMidiPlayBar, "MIDI Play Bar", play, 0, BarKind::kCommands, IconOption::kSmallIcons, true});
  std::vector<ToolbarButton> palettes;
  for (const auto& [id, name] : kPaletteSelectors) {
    // One separator splits the twelve selectors into the six before Phrasing and the six from
    // Phrasing on.
    if (id == cmd::kPhrasingPalette) palettes.push_back({kSeparator});
    palettes.push_back({id});
  }
  // The palette bar is mostly seen as the menu the view pops up from it.
  bars.push_back({kPaletteBar, "Palettes", palettes, 28, BarKind::kCommands, IconOption::kSmallIcons, false});
  bars.push_back({kAlfabetoBar, "Alfabeto toolbar", PanelButtons("&Chords", "Manage alfabeto"), 0,
                  BarKind::kCommands, IconOption::kSmallIcons, false});
  // The zoom bar's only entry is the zoom combo, and its kZoom kind sets it apart from the command
  // bars.
  bars.push_back({kZoomBar, "Zoom", {{cmd::kZoomCombo}}, 0, BarKind::kZoom, IconOption::kSmallIcons, true});
  std::vector<ToolbarButton> consoleButtons;
  for (const console::ConsoleCommand& command : console::ConsoleButtons()) consoleButtons.push_back({command.id});
  bars.push_back({kConsoleBar, "Keyboard console", consoleButtons, 0, BarKind::kCommands, IconOption::kLargeIcons, true});
  return bars;
}

// Succeeds only when the whole text is one decimal integer that fits in int. from_chars rejects
// empty text, leading spaces, a plus sign and out-of-range values, and the end check rejects
// trailing characters such as "12x".
bool ReadInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

IconSize IconSizeOf(IconOption option) {
  return option == IconOption::kLargeIcons ? IconSize{24, 24} : IconSize{16, 15};
}

const std::vector<ToolbarDefinition>& ToolbarDefinitions() {
  // Built on the first call and kept for the rest of the run, so references and pointers into it,
  // such as FindToolbar's result, stay valid.
  static const std::vector<ToolbarDefinition> bars = BuildBars();
  return bars;
}

// Returns the first bar with that number, or nullptr when no bar has it.
const ToolbarDefinition* FindToolbar(int number) {
  for (const ToolbarDefinition& bar : ToolbarDefinitions()) {
    if (bar.number == number) return &bar;
  }
  return nullptr;
}

const ToolbarDefinition& QuickAccessBar() {
  // Built once, like ToolbarDefinitions, from the tab row buttons and the quick-access buttons as
  // they stand at the first call.
  static const ToolbarDefinition bar = [] {
    ToolbarDefinition quick;
    quick.name = "Quick Access";
    for (const QuickButton& button : TabRowButtons()) {
      if (button.id == cmd::kToggleRibbon || button.id == cmd::kAbout) continue;  // the ribbon's own buttons
      // A tab row button without a command id stands for its menu, which is stored negated like
      // the ribbon's menu-only buttons.
      quick.buttons.push_back({button.id != 0 ? button.id : -button.menu});
    }
    // The separator parts the tab row's buttons from the shown quick-access commands;
    // QuickAccessOverflow lists the hidden ones.
    quick.buttons.push_back({kSeparator});
    for (const QuickButton& button : QuickAccessButtons()) {
      if (button.shown) quick.buttons.push_back({button.id});
    }
    return quick;
  }();
  return bar;
}

std::vector<int> QuickAccessOverflow() {
  std::vector<int> ids;
  for (const QuickButton& button : QuickAccessButtons()) {
    if (!button.shown) ids.push_back(button.id);
  }
  return ids;
}

std::vector<int> ToolbarCommandIds() {
  std::vector<int> ids;
  for (const ToolbarDefinition& bar : ToolbarDefinitions()) {
    for (const ToolbarButton& button : bar.buttons) {
      // Only positive ids are kept, so negated menu buttons drop out. The Quick Access bar is not
      // included, and sort plus unique removes ids that several bars share.
      if (button.id > 0) ids.push_back(button.id);
    }
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::string ToolbarButtonLabel(int id) {
  // A menu button is named by the first ribbon element that has no command id and opens the same
  // menu, then by the tab row's menu buttons. If neither has it, the label is empty.
  if (IsMenuButton(id)) {
    for (const RibbonCategory& page : RibbonCategories()) {
      for (const RibbonPanel& panel : page.panels) {
        for (const RibbonElement& element : panel.elements) {
          if (element.id == 0 && element.menu == MenuOfButton(id)) return DisplayLabel(element.label);
        }
      }
    }
    for (const QuickButton& button : TabRowButtons()) {
      if (button.id == 0 && button.menu == MenuOfButton(id)) return DisplayLabel(button.label);
    }
    return {};
  }
  // Other ids try the zoom combo, then the palette names, then the console's labels, and only then
  // the command catalogue.
  if (id == cmd::kZoomCombo) return "Zoom";
  for (const auto& [selector, name] : kPaletteSelectors) {
    if (selector == id) return name;
  }
  if (const std::string_view console = console::ConsoleCommandLabel(id); !console.empty()) return std::string(console);
  return CommandLabel(id);
}

ToolbarState DefaultToolbarState(const ToolbarDefinition& bar) {
  ToolbarState state;
  for (const ToolbarButton& button : bar.buttons) {
    // Only buttons marked byDefault start on the bar, in the bar's order. The icon and text
    // options keep ToolbarState's own defaults.
    if (button.byDefault) state.buttons.push_back(button.id);
  }
  return state;
}

ToolbarState InitialToolbarState(const ToolbarDefinition& bar) {
  ToolbarState state = DefaultToolbarState(bar);
  state.icons = bar.initialIcons;
  return state;
}

std::string ToolbarStateText(const ToolbarState& state) {
  // For icons 1, text 2 and buttons 101 and 102 this gives "icons=1 text=2 buttons=101,102". A
  // state with no buttons ends in "buttons=".
  std::string text = "icons=" + std::to_string(static_cast<int>(state.icons)) +
                     " text=" + std::to_string(static_cast<int>(state.text)) + " buttons=";
  for (size_t i = 0; i < state.buttons.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(state.buttons[i]);
  }
  return text;
}

std::optional<ToolbarState> ReadToolbarState(std::string_view text, const ToolbarDefinition& bar) {
  // The options come first, so that they are in place before the buttons are laid out.
  constexpr std::string_view kIcons = "icons=";
  constexpr std::string_view kText = " text=";
  constexpr std::string_view kButtons = " buttons=";
  if (!text.starts_with(kIcons)) return std::nullopt;
  const size_t textAt = text.find(kText);
  const size_t buttonsAt = text.find(kButtons);
  // Each marker is found at its first occurrence, and both must be present with buttons after
  // text.
  if (textAt == std::string_view::npos || buttonsAt == std::string_view::npos || buttonsAt < textAt) return std::nullopt;
  int icons = -1;
  int textOption = -1;
  if (!ReadInt(text.substr(kIcons.size(), textAt - kIcons.size()), icons) ||
      !ReadInt(text.substr(textAt + kText.size(), buttonsAt - textAt - kText.size()), textOption)) {
    return std::nullopt;
  }
  // The accepted ranges match the enumerator numbers ToolbarStateText writes: icons 0 or 1, and
  // text 0 to 2.
  if (icons < 0 || icons > 1 || textOption < 0 || textOption > 2) return std::nullopt;
  ToolbarState state;
  state.icons = static_cast<IconOption>(icons);
  state.text = static_cast<TextOption>(textOption);

  // Accepted entries are capped at twice the offered buttons, so a bar offering 8 takes at most
  // 16. Tokens left once the cap is reached are never read, even malformed ones.
  const size_t limit = bar.buttons.size() * kEntriesPerButton;
  std::set<int> seen;
  std::string_view list = text.substr(buttonsAt + kButtons.size());
  // A trailing comma leaves an empty rest and ends the loop. An empty token between two commas
  // fails ReadInt instead and rejects the whole text.
  while (!list.empty() && state.buttons.size() < limit) {
    const size_t comma = list.find(',');
    const std::string_view token = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    int id = 0;
    if (!ReadInt(token, id)) return std::nullopt;
    const bool offered = std::any_of(bar.buttons.begin(), bar.buttons.end(),
                                     [id](const ToolbarButton& button) { return button.id == id; });
    if (id == kSeparator) {
      // Two separators in a row, or one at the start, separate nothing.
      if (!state.buttons.empty() && state.buttons.back() != kSeparator) state.buttons.push_back(id);
    } else if (offered && seen.insert(id).second) {
      state.buttons.push_back(id);
    }
  }
  // A separator can remain last, and an empty list yields a valid state with no buttons.
  return state;
}

// Bar 5, for example, is stored under "ToolBarEx5".
std::string ToolbarStateKey(int number) { return "ToolBarEx" + std::to_string(number); }

ToolbarCustomizer::ToolbarCustomizer(const ToolbarDefinition& bar, ToolbarState state)
    : bar_(bar), state_(std::move(state)) {}

// True for any id in the bar's list, including the separator when the bar lists one.
bool ToolbarCustomizer::Offers(int id) const {
  return std::any_of(bar_.buttons.begin(), bar_.buttons.end(),
                     [id](const ToolbarButton& button) { return button.id == id; });
}

std::vector<int> ToolbarCustomizer::Available() const {
  std::vector<int> ids;
  for (const ToolbarButton& button : bar_.buttons) {
    // Lists offered commands not yet on the bar, in the bar's order. The separator is appended
    // once at the end, since it may be added any number of times.
    if (button.id == kSeparator) continue;
    if (std::find(state_.buttons.begin(), state_.buttons.end(), button.id) == state_.buttons.end()) {
      ids.push_back(button.id);
    }
  }
  ids.push_back(kSeparator);
  return ids;
}

bool ToolbarCustomizer::Add(int id, size_t position) {
  // Separators skip both checks, so Add places them anywhere, even next to one another. A command
  // must be offered and not already shown.
  if (id != kSeparator) {
    if (!Offers(id)) return false;
    if (std::find(state_.buttons.begin(), state_.buttons.end(), id) != state_.buttons.end()) return false;
  }
  // A position past the end appends: with three buttons, Add(id, 10) inserts at index 3.
  position = std::min(position, state_.buttons.size());
  state_.buttons.insert(state_.buttons.begin() + static_cast<std::ptrdiff_t>(position), id);
  return true;
}

bool ToolbarCustomizer::Remove(size_t position) {
  // An out-of-range position returns false and leaves the state unchanged.
  if (position >= state_.buttons.size()) return false;
  state_.buttons.erase(state_.buttons.begin() + static_cast<std::ptrdiff_t>(position));
  return true;
}

bool ToolbarCustomizer::Move(size_t position, int step) {
  // Only one step toward a neighbour is allowed. With buttons a, b, c, Move(2, 1) finds no index 3
  // and fails, and Move(0, -1) fails before the subtraction could wrap the size_t.
  if (position >= state_.buttons.size() || (step != -1 && step != 1)) return false;
  if (step < 0 && position == 0) return false;
  const size_t other = step < 0 ? position - 1 : position + 1;
  if (other >= state_.buttons.size()) return false;
  std::swap(state_.buttons[position], state_.buttons[other]);
  return true;
}

// The whole state is replaced, so the icon and text options take the values DefaultToolbarState
// leaves, not the bar's initialIcons.
void ToolbarCustomizer::Reset() { state_ = DefaultToolbarState(bar_); }

}  // namespace vornel::bars
