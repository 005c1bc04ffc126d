// Start and stop entries of the search module quira.
#pragma once

namespace ledra {
class ErrorClass;
class IniFile;
}  // namespace ledra

namespace quira {

// QUIRA:INIT: starts the module once; later calls do nothing. Uses the given
// error and INI objects (nullptr: the module's own error object and its own
// INI object over "quira.INI"), hands the error object to the access objects
// of CONTACT, GRUP_KONTAK, CONTACT_ALIAS, INBOX, TRASH, SENT_ITEM, DRAFT,
// HASIL_PENCARIAN and OUTBOX, then starts the data module (ledra::init).
void init(ledra::ErrorClass* errors, ledra::IniFile* ini);
// QUIRA:KILL: stops the module once: ledra::kill.
void kill();
bool started();
bool stopped();

// MAIN_QUIRA: the module's entry routine; does nothing.
void MAIN_QUIRA();

// The error and INI objects in use (the given ones after init, else the
// module's own).
ledra::ErrorClass& errors();
ledra::IniFile& ini();

}  // namespace quira
