// QUIRA:INIT / QUIRA:KILL / MAIN_QUIRA: start and stop of the search
// module. Each entry acts once however often it is called.
#include "quira/module.h"

#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"

namespace quira {
namespace {

struct ModuleState {
  ledra::ErrorClass ownErrors;
  ledra::IniFile ownIni{"quira.INI"};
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
  for (ledra::FileId id :
       {ledra::FileId::CONTACT, ledra::FileId::GRUP_KONTAK, ledra::FileId::CONTACT_ALIAS, ledra::FileId::INBOX,
        ledra::FileId::TRASH, ledra::FileId::SENT_ITEM, ledra::FileId::DRAFT, ledra::FileId::HASIL_PENCARIAN,
        ledra::FileId::OUTBOX}) {
    ledra::access(id).setErrors(state.errors);
  }
  ledra::init(errors, ini);  // the search module starts only the data module
}

void kill() {
  if (state.stopped) return;
  state.stopped = true;
  ledra::kill();
}

bool started() { return state.started; }
bool stopped() { return state.stopped; }

void MAIN_QUIRA() {}

ledra::ErrorClass& errors() { return *state.errors; }
ledra::IniFile& ini() { return *state.ini; }

}  // namespace quira
