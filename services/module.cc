// FENUM:INIT / FENUM:KILL / MAIN_PROGRAM: start and stop of the program
// services module. Each entry acts once however often it is called: the
// program calls them and so does its own start-up sequence.
#include "fenum/module.h"

#include "cifra/cifra.h"
#include "ledra/module_entry.h"

namespace fenum {
namespace {

// Made when the library is loaded, as the module's own objects must be.
ledra::ModuleEntry entry("fenum.INI");

}  // namespace

void init(ledra::ErrorClass* errors, ledra::IniFile* ini) {
  if (entry.start(errors, ini,
                  {ledra::FileId::CONTACT, ledra::FileId::LOG_PROGRAM, ledra::FileId::CONFIG, ledra::FileId::INBOX,
                   ledra::FileId::SENT_ITEM, ledra::FileId::EXPORT_TEXT}))
    cifra::init(errors, ini);  // after the data module
}

void kill() {
  if (entry.stop()) cifra::kill();  // after the data module
}

bool started() { return entry.started(); }
bool stopped() { return entry.stopped(); }

int MAIN_PROGRAM() { return 0; }

ledra::ErrorClass& errors() { return entry.errors(); }
ledra::IniFile& ini() { return entry.ini(); }

}  // namespace fenum
