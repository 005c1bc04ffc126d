// What the SMS modem library exports for hosts that load it at run time.
//
// The automation host (automation_host.cc) is compiled into this same
// library and creates the component directly; a program that would rather
// load the component with dlopen() looks up tirva_create_object.
#pragma once

#include "modem/automation.h"

extern "C" {
// An opaque handle that is an automation::Object*. Released with delete
// through the Object interface (the library and the host share one C++
// runtime).
struct tirva_automation_object;

// Creates the component registered for progId ("SMS_Project.SMS"), or null.
tirva_automation_object* tirva_create_object(const char* progId);
}
