// FENUM:INIT / FENUM:KILL / MAIN_PROGRAM: start and stop of the program
// services module. Each entry acts once however often it is called: the
// program calls them and so does its own start-up sequence.
#include "fenum/module.h"

#include "cifra/cifra.h"
#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"

namespace fenum {
namespace {

struct ModuleState {
  ledra::ErrorClass ownErrors;
  ledra::IniFile ownIni{"fenum.INI"};
  ledra::ErrorClass* errors = &ownErrors;
  ledra::IniFile* ini = &ownIni;
  bool started = false;
  bool stopped = false;
};

// Made when the library is loaded, as the module's own objects must be.
ModuleState state;

}  // namespace

void init(ledra::ErrorClass* errors, ledra::IniFile* ini) {
  if (state.started) return;
  state.started = true;
  if (errors) state.errors = errors;
  if (ini) state.ini = ini;
  for (ledra::FileId id : {ledra::FileId::CONTACT, ledra::FileId::LOG_PROGRAM, ledra::FileId::CONFIG,
                           ledra::FileId::INBOX, ledra::FileId::SENT_ITEM, ledra::FileId::EXPORT_TEXT}) {
    ledra::access(id).setErrors(state.errors);
  }
  ledra::init(errors, ini);
  cifra::init(errors, ini);
}

void kill() {
  if (state.stopped) return;
  state.stopped = true;
  ledra::kill();
  cifra::kill();
}

bool started() { return state.started; }
bool stopped() { return state.stopped; }

int MAIN_PROGRAM() { return 0; }

ledra::ErrorClass& errors() { return *state.errors; }
ledra::IniFile& ini() { return *state.ini; }

}  // namespace fenum
