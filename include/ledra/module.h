// Start and stop of the data module and its shared and per-thread objects.
//
// At load the module makes its own error object (the first GlobalErrors) and
// its own INI object on "ledra.INI".
// Each thread gets, on its first use, one access object, one relation object
// and one record buffer per file, made in declaration order with the current
// GlobalErrors; none of them opens a file.
#pragma once

#include "ledra/access.h"
#include "ledra/layout.h"

namespace ledra {

class ErrorClass;
class IniFile;

// LEDRA:INIT: starts the module once; later calls do nothing. A given error
// object becomes GlobalErrors and a given INI object the current one (nullptr
// keeps the module's own); GlobalErrors is then handed to the calling
// thread's access objects (one per declaration).
void init(ErrorClass* errors, IniFile* ini);
// LEDRA:KILL: marks the module stopped, once. Files and objects stay as they are.
void kill();
// MAIN_LEDRA: the module's entry routine; does nothing.
void mainLedra();
bool started();
bool stopped();

// GlobalErrors: the error object the access objects report through.
ErrorClass& globalErrors();
// The module's own error object (GlobalErrors until init hands in another).
ErrorClass& ownErrors();
// The current INI object: the one handed to init, else the module's own on
// "ledra.INI".
IniFile* iniObject();
IniFile& ownIni();

// The exports of the module map onto these calls:
//   $<label>                       declaration(FileId::<label>)   (ledra/layout.h)
//   <label>$<prefix>:RECORD        buffer(FileId::<label>)
//   <label>$TYPE$<prefix>:RECORD   declaration(FileId::<label>).fields
//   <label>$<key name>             <prefix>::<key> handles, declaration(...).keys
//   $ACCESS:<label>                access(FileId::<label>)
//   $RELATE:<label>                relate(FileId::<label>)
// $ACCESS:<label> and $RELATE:<label> of the calling thread.
FileManager& access(FileId id);
RelationManager& relate(FileId id);
// <label>$<prefix>:RECORD: the calling thread's record buffer of the file.
RecordBuffer& buffer(FileId id);

}  // namespace ledra
