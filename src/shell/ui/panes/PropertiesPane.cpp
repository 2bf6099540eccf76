/*
 * Builds the properties pane: a chooser of three groups, a command tool bar and a property grid
 * whose rows come once from the property table. Each grid row is tracked two ways: properties_
 * maps a row number to its grid property, and numbers_ maps a grid property back to its number.
 * UpdatePropList copies a document and section's values from model_ into those rows with filling_
 * set, so that the resulting change events are not written back; with no document it empties and
 * disables the pane. A user edit reaches OnPropertyChanged, then StoreFromGrid, and then
 * model_.Store, whose effect calls for a layout reset or a document refresh. The instrument rows
 * are rebuilt on every fill.
 */
#include "shell/ui/panes/PropertiesPane.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "document/CBriotabDoc.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/commands/DocumentLibraryCommands.h"
#include "shell/ui/panes/PaneTools.h"

namespace vornel {

using properties::PropertyKind;
using properties::PropertyRow;
using properties::PropertyValue;

namespace {

// The tools of this pane's bar, in the order they appear.
constexpr int kPropertiesTools[] = {cmd::kDocumentProperties,  cmd::kSectionSettings,       cmd::kPageLayout,
                                    cmd::kReformatAllSections, cmd::kViewSectionFacsimiles, cmd::kSortProperties,
                                    cmd::kExpandAllProperties};

wxString Utf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }
std::string Text(const wxString& text) { return std::string(text.utf8_str()); }

// A font of the grid from a stored logical font: the height is the em in pixels.
wxFont ToFont(const LogFont& f) {
  // The sign of lfHeight is dropped and a height of 0 becomes 1, giving a pixel height: lfHeight
  // -16 gives a 16-pixel font.
  wxFontInfo info(wxSize(0, std::max(1, std::abs(f.lfHeight))));
  info.FaceName(Utf8(f.lfFaceName)).Italic(f.lfItalic != 0).Underlined(f.lfUnderline != 0).Strikethrough(f.lfStrikeOut != 0);
  wxFont font(info);
  // A weight of 0 or less leaves the toolkit's default weight; any other weight is clamped to
  // 1..1000.
  if (f.lfWeight > 0) font.SetNumericWeight(std::clamp(f.lfWeight, 1, 1000));
  return font;
}

// Starts from base, so the stored fields the grid cannot edit keep their values.
LogFont FromFont(const wxFont& font, LogFont base) {
  base.lfFaceName = Text(font.GetFaceName());
  const int pixels = font.GetPixelSize().y;
  // The stored height is negative. The pixel size is used when the font has one; otherwise points
  // are converted at 96 pixels per inch, so 12 points gives 16 and lfHeight becomes -16. The
  // height is never below 1 pixel.
  base.lfHeight = -(pixels > 0 ? pixels : std::max(1, font.GetPointSize() * 96 / 72));
  base.lfWeight = font.GetNumericWeight();
  // Any style other than normal, slant included, is stored as italic.
  base.lfItalic = font.GetStyle() == wxFONTSTYLE_NORMAL ? 0 : 1;
  base.lfUnderline = font.GetUnderlined() ? 1 : 0;
  base.lfStrikeOut = font.GetStrikethrough() ? 1 : 0;
  return base;
}

// "Family": its button opens the instrument sheet of the definition.
class InstrumentFamilyProperty : public wxEditorDialogProperty {
 public:
  InstrumentFamilyProperty(const wxString& value, std::function<bool(wxString&)> edit)
      : wxEditorDialogProperty("Family", wxPG_LABEL), edit_(std::move(edit)) {
    SetValue(value);
    SetHelpString("Edit instrument definition");
  }
  // The value is kept as a plain string in both directions, with no parsing or validation.
  wxString ValueToString(wxVariant& value, int) const override { return value.GetString(); }
  bool StringToValue(wxVariant& variant, const wxString& text, int) const override {
    variant = text;
    return true;
  }

 protected:
  // The edit callback receives the family text by reference. Returning false leaves the grid's
  // value untouched; returning true hands the grid the edited text.
  bool DisplayEditorDialog(wxPropertyGrid*, wxVariant& value) override {
    wxString family = value.GetString();
    bool edited = false;
    // edited stays false unless edit_ actually runs and returns true.
    RunGuarded([&] { edited = edit_(family); });
    if (!edited) return false;
    value = family;
    return true;
  }

 private:
  std::function<bool(wxString&)> edit_;
};

}  // namespace

PropertiesPane::PropertiesPane(wxWindow* parent, std::function<void(int)> send, std::function<void()> layoutReset)
    : wxPanel(parent, wxID_ANY), send_(std::move(send)), layoutReset_(std::move(layoutReset)) {
  SetName("Properties");
  // The function-local static makes RegisterAdditionalEditors run once per process, however many
  // panes are built. The spin editor that the integer rows use depends on it.
  static const bool registered = [] {
    wxPropertyGrid::RegisterAdditionalEditors();
    return true;
  }();
  (void)registered;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  combo_ = new wxChoice(this, 994);
  combo_->Append("Current Document");
  combo_->Append("Current Section");
  combo_->Append("Current Instruments");
  // Starts on "Current Section". A programmatic SetSelection raises no wxEVT_CHOICE, so
  // ShowGroupsOf is not run here.
  combo_->SetSelection(1);
  // The selection index picks the group that ShowGroupsOf expands.
  combo_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { ShowGroupsOf(event.GetSelection()); });
  sizer->Add(combo_, 0, wxEXPAND);
  // Every tool of the bar, whatever its command, is handled by OnTool.
  toolBar_ = MakeCommandToolBar(this, kPropertiesTools, [this](int command) { OnTool(command); });
  sizer->Add(toolBar_, 0, wxEXPAND);
  // The grid lays its description box out at its first size before it knows its width, and
  // hands the toolkit a negative width then: the box comes once that first size is taken.
  manager_ = new wxPropertyGridManager(this, 2, wxDefaultPosition, wxSize(240, 400),
                                       wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER);
  manager_->SendSizeEvent();
  manager_->SetWindowStyleFlag(manager_->GetWindowStyleFlag() | wxPG_DESCRIPTION);
  grid_ = manager_->GetGrid();
  // The names are the longer texts: they take three fifths of a narrow pane.
  grid_->SetColumnProportion(0, 3);
  grid_->SetColumnProportion(1, 2);
  grid_->SetCellBackgroundColour(wxColour(228, 243, 254));
  grid_->SetCellTextColour(wxColour(46, 70, 165));
  grid_->SetCaptionBackgroundColour(wxColour(200, 206, 239));
  grid_->SetCaptionTextColour(wxColour(33, 102, 49));
  grid_->SetLineColour(wxColour(159, 159, 159));
  grid_->SetMarginColour(wxColour(200, 206, 239));
  manager_->SetBackgroundColour(wxColour(200, 229, 216));
  manager_->SetForegroundColour(wxColour(128, 0, 0));
  sizer->Add(manager_, 1, wxEXPAND);
  SetSizer(sizer);
  // The rows must exist before the change handler is bound and before UpdatePropList, because both
  // look rows up through properties_ and numbers_.
  InitPropList();
  grid_->Bind(wxEVT_PG_CHANGED, &PropertiesPane::OnPropertyChanged, this);
  // The pane starts empty and disabled until a document and section are shown.
  UpdatePropList(nullptr, nullptr);
}

// Rows are created in table order. properties_.at throws for a parent number not yet created, so
// the table has to list each parent before its children.
void PropertiesPane::InitPropList() {
  for (const PropertyRow& row : properties::PropertyTable()) {
    const wxString name = Utf8(row.name);
    wxPGProperty* property = nullptr;
    switch (row.kind) {
      case PropertyKind::kGroup:
        // A category's internal name is "group" plus its row number, for example "group3".
        property = new wxPropertyCategory(name, wxString::Format("group%d", row.number));
        break;
      case PropertyKind::kText:
        // A text row with options becomes an editable combo that still takes free text.
        if (row.options.empty()) {
          property = new wxStringProperty(name, wxPG_LABEL, Utf8(row.initial));
        } else {
          wxArrayString options;
          for (std::string_view option : row.options) options.Add(Utf8(option));
          property = new wxEditEnumProperty(name, wxPG_LABEL, options, wxArrayInt(), Utf8(row.initial));
        }
        break;
      case PropertyKind::kInteger:
        // Integers use a spin editor limited to the row's minimum and maximum; the value is 0
        // until UpdatePropList fills it.
        property = new wxIntProperty(name, wxPG_LABEL, 0);
        property->SetEditor(wxPGEditor_SpinCtrl);
        property->SetAttribute(wxPG_ATTR_MIN, row.minimum);
        property->SetAttribute(wxPG_ATTR_MAX, row.maximum);
        break;
      case PropertyKind::kCheck:
        // The initial text "1" checks the box; any other text leaves it clear.
        property = new wxBoolProperty(name, wxPG_LABEL, row.initial == "1");
        property->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
        break;
      case PropertyKind::kFont:
        property = new wxFontProperty(name, wxPG_LABEL, wxFont(wxFontInfo(12).FaceName(Utf8(row.initial))));
        break;
    }
    // Group rows take no help text.
    if (row.kind != PropertyKind::kGroup) property->SetHelpString(Utf8(row.description));
    if (row.parent < 0) {
      grid_->Append(property);
    } else {
      grid_->AppendIn(properties_.at(row.parent), property);
    }
    // Both maps are filled, so events can be resolved from a property to its number and fills from
    // a number to its property.
    properties_[row.number] = property;
    numbers_[property] = row.number;
  }
}

wxPGProperty* PropertiesPane::Property(int number) const {
  const auto it = properties_.find(number);
  return it == properties_.end() ? nullptr : it->second;
}

void PropertiesPane::UpdatePropList(CBriotabDoc* document, CSystemArray* section) {
  // filling_ stays set while values are pushed in, so OnPropertyChanged ignores them; both return
  // paths clear it.
  filling_ = true;
  if (document == nullptr || section == nullptr) {
    grid_->ClearModifiedStatus();
    grid_->ClearSelection(false);
    model_.Show(nullptr, nullptr);
    // With nothing shown in model_, this removes the old instrument rows and rebuilds them from
    // the emptied model.
    FillInstruments();
    grid_->Enable(false);
    combo_->Enable(false);
    filling_ = false;
    return;
  }
  grid_->Enable(true);
  combo_->Enable(true);
  model_.Show(document, section);
  for (const PropertyRow& row : properties::PropertyTable()) {
    const std::optional<PropertyValue> value = model_.Value(row.number);
    wxPGProperty* property = Property(row.number);
    // A row the model gives no value for, or one without a grid property, keeps whatever it showed
    // before.
    if (!value || property == nullptr) continue;
    switch (row.kind) {
      case PropertyKind::kText:
        property->SetValue(Utf8(value->text));
        break;
      case PropertyKind::kInteger:
        // wxIntProperty holds its value as a long.
        property->SetValue(static_cast<long>(value->number));
        break;
      case PropertyKind::kCheck:
        property->SetValue(value->number != 0);
        break;
      case PropertyKind::kFont: {
        wxVariant font;
        // The font reaches the property through a variant.
        font << ToFont(value->font);
        property->SetValue(font);
        break;
      }
      case PropertyKind::kGroup:
        break;
    }
  }
  FillInstruments();
  // The instruments group is collapsed after every fill.
  if (wxPGProperty* instruments = Property(properties::kInstrumentsGroup)) grid_->Collapse(instruments);
  // Clearing the modified state after the fill means the bold-modified style marks only the user's
  // own edits.
  grid_->ClearModifiedStatus();
  grid_->Refresh();
  filling_ = false;
}

// Rebuilds the rows under the Instruments group from model_.Instruments().
void PropertiesPane::FillInstruments() {
  wxPGProperty* instruments = Property(properties::kInstrumentsGroup);
  if (instruments == nullptr) return;
  // Everything under "Instruments" goes, and with it the numbers the grid knew it by.
  std::vector<wxPGProperty*> gone;
  // All descendants are collected recursively before DeleteChildren frees them, so that their
  // pointers can first be removed as keys of numbers_.
  std::function<void(wxPGProperty*)> collect = [&](wxPGProperty* parent) {
    for (unsigned i = 0; i < parent->GetChildCount(); ++i) {
      gone.push_back(parent->Item(i));
      collect(parent->Item(i));
    }
  };
  collect(instruments);
  for (wxPGProperty* property : gone) numbers_.erase(property);
  // Every number from kFirstInstrumentGroup up is dropped from properties_; numbers below it keep
  // their rows.
  for (auto it = properties_.begin(); it != properties_.end();) {
    it = it->first >= properties::kFirstInstrumentGroup ? properties_.erase(it) : std::next(it);
  }
  instruments->DeleteChildren();
  for (const properties::InstrumentGroup& group : model_.Instruments()) {
    auto* category = new wxPropertyCategory(Utf8(group.name), wxString::Format("instrument%d", group.number));
    grid_->AppendIn(instruments, category);
    properties_[group.number] = category;
    numbers_[category] = group.number;
    // The model's instrument index is the group number less kFirstInstrumentGroup: number
    // kFirstInstrumentGroup + 2 is index 2.
    const size_t index = static_cast<size_t>(group.number - properties::kFirstInstrumentGroup);
    auto* family = new InstrumentFamilyProperty(Utf8(group.family), [this, index](wxString& value) {
      if (!model_.EditInstrument(index)) return false;
      const auto groups = model_.Instruments();
      // After an edit the family text is read back from the model. If the list has shrunk below
      // the index, the old text stays, but the edit still counts as done.
      if (index < groups.size()) value = Utf8(groups[index].family);
      return true;
    });
    family->SetName(wxString::Format("family%d", group.number));
    grid_->AppendIn(category, family);
    // All family rows share the number kFamilyProperty and have no entry in properties_;
    // StoreFromGrid passes that number to the model.
    numbers_[family] = properties::kFamilyProperty;
    // A Visible check is added only when the group carries a number for it.
    if (group.visibleNumber) {
      auto* visible = new wxBoolProperty("Visible", wxString::Format("visible%d", *group.visibleNumber), group.visible);
      visible->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
      visible->SetHelpString(wxString::Format("Show/hide instrument: %s", Utf8(group.name)));
      grid_->AppendIn(category, visible);
      properties_[*group.visibleNumber] = visible;
      numbers_[visible] = *group.visibleNumber;
    }
  }
}

// Looks the edited property up in numbers_ and ignores properties it does not know. FindProperty
// may return null, for instrument numbers for example.
void PropertiesPane::StoreFromGrid(wxPGProperty* property) {
  const auto found = numbers_.find(property);
  if (found == numbers_.end()) return;
  const int number = found->second;
  const PropertyRow* row = properties::FindProperty(number);
  PropertyValue value;
  const wxVariant variant = property->GetValue();
  // Numbers from kFirstVisibleCheck up are read as booleans before any row kind is consulted.
  if (number >= properties::kFirstVisibleCheck) {
    value.number = variant.GetBool() ? 1 : 0;
  } else if (row != nullptr && row->kind == PropertyKind::kFont) {
    wxFont font;
    font << variant;
    const std::optional<PropertyValue> shown = model_.Value(number);
    // The model's current font serves as the base, so the fields the grid cannot show survive;
    // with no current value, the defaults of LogFont are used.
    value.font = FromFont(font, shown ? shown->font : LogFont{});
  } else if (row != nullptr && row->kind == PropertyKind::kCheck) {
    value.number = variant.GetBool() ? 1 : 0;
  } else if (row != nullptr && row->kind == PropertyKind::kInteger) {
    value.number = static_cast<int32_t>(variant.GetLong());
  } else {
    // Text rows and any number without a table row, such as the family rows, are stored as the
    // property's string.
    value.text = Text(property->GetValueAsString());
  }
  // The model's answer says what else must follow the store: a layout reset through the callback,
  // or a refresh command.
  switch (model_.Store(number, value)) {
    case properties::StoreEffect::kLayoutReset:
      if (layoutReset_) layoutReset_();
      break;
    case properties::StoreEffect::kSectionLayout:
      if (send_) send_(cmd::kRefreshDocument);
      break;
    case properties::StoreEffect::kNothing:
      break;
  }
}

void PropertiesPane::OnPropertyChanged(wxPropertyGridEvent& event) {
  // Events raised while filling, or while no document is shown, are not stored.
  if (filling_ || !model_.Showing()) return;
  RunGuarded([&] { StoreFromGrid(event.GetProperty()); });
}

void PropertiesPane::ShowGroupsOf(int index) {
  // Category-hidden (sorted) mode is switched off first, because expanding a group needs the
  // categories shown.
  if (grid_->HasFlag(wxPG_HIDE_CATEGORIES)) grid_->SetWindowStyleFlag(grid_->GetWindowStyleFlag() & ~wxPG_HIDE_CATEGORIES);
  grid_->CollapseAll();
  // Index 0 is the document group, 1 the section group, and any other index the instruments group.
  const int group = index == 0 ? properties::kDocumentGroup
                    : index == 1 ? properties::kSectionGroup
                                 : properties::kInstrumentsGroup;
  if (wxPGProperty* top = Property(group)) {
    // Only the chosen group and its direct children are expanded; deeper levels stay collapsed.
    for (unsigned i = 0; i < top->GetChildCount(); ++i) grid_->Expand(top->Item(i));
    grid_->Expand(top);
  }
  grid_->Refresh();
}

void PropertiesPane::OnTool(int command) {
  switch (command) {
    case cmd::kExpandAllProperties:
      // Each press flips between expanding and collapsing every row.
      expanded_ = !expanded_;
      if (expanded_) {
        grid_->ExpandAll();
      } else {
        grid_->CollapseAll();
      }
      break;
    case cmd::kSortProperties: {
      // When categories are showing, the press switches to a flat alphabetical list; the next
      // press brings the categories back. The tool's toggle state follows the mode.
      const bool alphabetic = !grid_->HasFlag(wxPG_HIDE_CATEGORIES);
      long style = grid_->GetWindowStyleFlag();
      grid_->SetWindowStyleFlag(alphabetic ? (style | wxPG_HIDE_CATEGORIES) : (style & ~wxPG_HIDE_CATEGORIES));
      if (alphabetic) grid_->Sort();
      toolBar_->ToggleTool(cmd::kSortProperties, alphabetic);
      break;
    }
    case cmd::kDocumentProperties:
      // The document properties tool sends kViewDocumentSettings rather than its own id.
      if (send_) send_(cmd::kViewDocumentSettings);
      break;
    default:
      // Any other tool, such as the section settings, is forwarded with its own command.
      if (send_) send_(command);
      break;
  }
}

}  // namespace vornel
