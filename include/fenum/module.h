// Start and stop entries of the program-services module fenum.
#pragma once

namespace ledra {
class ErrorClass;
class IniFile;
}  // namespace ledra

namespace fenum {

// FENUM:INIT: starts the module once; later calls do nothing. Uses the given
// error and INI objects (nullptr: the module's own error object and its own
// INI object over "fenum.INI"), hands the error object to the access objects
// of CONTACT, LOG_PROGRAM, CONFIG, INBOX, SENT_ITEM and EXPORT_TEXT, then
// starts the data module (ledra::init) and the cipher (cifra::init) with the
// same two arguments.
void init(ledra::ErrorClass* errors, ledra::IniFile* ini);
// FENUM:KILL: stops the module once: ledra::kill, then cifra::kill.
void kill();
bool started();
bool stopped();

// MAIN_PROGRAM: the module's entry routine; does nothing and returns 0.
int MAIN_PROGRAM();

// The error and INI objects in use (the given ones after init, else the
// module's own). Windows of the module report and keep state through them.
ledra::ErrorClass& errors();
ledra::IniFile& ini();

}  // namespace fenum
