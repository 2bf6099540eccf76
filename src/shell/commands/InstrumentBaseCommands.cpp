/*
 * Acts on definitions of the configured instrument base. Each call opens its own fresh copy of the
 * base, so nothing is kept between calls and a deletion lasts only through the save. Adding a
 * definition to a section works by making it the application's default instrument and then sending
 * the import command.
 */
#include "shell/commands/InstrumentBaseCommands.h"

#include "document/instruments/CInstrumentTemplates.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/app/CVornelTabApp.h"

namespace vornel {

namespace {

// Bounds-checked lookup: an index of -1, or one equal to the list's size, gives nullptr instead of
// throwing.
CInstrumentDlg* At(CInstrumentTemplates& base, int index) {
  return index >= 0 && static_cast<size_t>(index) < base.instruments.size() ? base.instruments.at(static_cast<size_t>(index))
                                                                           : nullptr;
}

}  // namespace

std::vector<std::string> InstrumentBaseNames() {
  CInstrumentTemplates base;
  base.OpenConfiguredBase();
  std::vector<std::string> names;
  for (const auto& definition : base.instruments.items()) names.push_back(definition->nameText.text);
  return names;
}

void AddToCurrentSection(CVornelTabApp& app, const CInstrumentDlg& definition, const std::function<void(int)>& send) {
  // Creates the default instrument first when there is none, so CopyFrom always has a target.
  if (app.options.defaultInstrument == nullptr) app.options.ResetDefaultInstrument();
  app.options.defaultInstrument->CopyFrom(definition);
  app.options.defaultInstrument->EnsureStave();
  app.SaveSessionOptions();
  // An empty send skips the command; the options have been saved either way.
  if (send) send(cmd::kImportDefaultInstrument);
}

bool AddBaseInstrumentToSection(CVornelTabApp& app, int index, const std::function<void(int)>& send) {
  CInstrumentTemplates base;
  base.OpenConfiguredBase();
  const CInstrumentDlg* definition = At(base, index);
  if (definition == nullptr) return false;
  AddToCurrentSection(app, *definition, send);
  return true;
}

bool DeleteBaseInstrument(int index) {
  CInstrumentTemplates base;
  base.OpenConfiguredBase();
  return base.DeleteDefinition(At(base, index)) && base.SaveDatabase();
}

}  // namespace vornel
