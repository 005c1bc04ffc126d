// QUIRA:INIT / QUIRA:KILL / MAIN_QUIRA: start and stop of the search
// module. Each entry acts once however often it is called.
#include "quira/module.h"

#include "ledra/module_entry.h"

namespace quira {
namespace {

// Made when the library is loaded, as the module's own objects must be.
ledra::ModuleEntry entry("quira.INI");

}  // namespace

void init(ledra::ErrorClass* errors, ledra::IniFile* ini) {
  // The search module starts only the data module.
  (void)entry.start(errors, ini,
                    {ledra::FileId::CONTACT, ledra::FileId::GRUP_KONTAK, ledra::FileId::CONTACT_ALIAS,
                     ledra::FileId::INBOX, ledra::FileId::TRASH, ledra::FileId::SENT_ITEM, ledra::FileId::DRAFT,
                     ledra::FileId::HASIL_PENCARIAN, ledra::FileId::OUTBOX});
}

void kill() { (void)entry.stop(); }

bool started() { return entry.started(); }
bool stopped() { return entry.stopped(); }

void MAIN_QUIRA() {}

ledra::ErrorClass& errors() { return entry.errors(); }
ledra::IniFile& ini() { return entry.ini(); }

}  // namespace quira
