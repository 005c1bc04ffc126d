// The three initialisation strings handed to the SMS modem component with
// initSMS right after it is created.
//
// The strings are kept in the program only in obfuscated form: they are
// scrambled at compile time (consteval), so the plain texts never appear in
// the binary and `strings tirva` does not show them. This hides them from a
// casual look; it is no protection against someone who runs the program.
#pragma once

#include <array>
#include <string>

namespace tirva {

// The three strings in plain text (each at most 32 characters).
std::array<std::string, 3> initSmsStrings();

}  // namespace tirva
