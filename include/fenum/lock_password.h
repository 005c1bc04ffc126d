// The program-lock password: how it is stored and how an entry is checked.
//
// The configuration key "PWD" never holds the password in clear. It holds
//   - "" when there is no password (an empty or all-blank entry matches it),
//   - or a libsodium password hash (crypto_pwhash_str, Argon2id, salted) of
//     the password with its trailing blanks removed.
// Settings files written before hashing was introduced hold the clear
// password itself (at most 10 characters); such a value is still accepted
// and compared as text, so an old settings file keeps working. It is
// replaced by a hash the next time the configuration window saves the
// password (that window saves through hashLockPassword).
//
// At run time the stored form lives in ledra::glo::PASSWORD (254 characters
// wide, enough for a hash). Start-up reads it there from GET_KONFIGURASI("PWD")
// when "PROTEKPWD" is "Y", before calling LOCK_PROGRAM(0); the configuration
// window puts hashLockPassword(newPassword) there and into "PWD" when it
// saves. The global never holds a clear password typed by the user.
//
// Blanks are the space character: "abc  " and "abc" are the same password,
// " abc" is not. Letter case counts.
//
// Neither function logs or shows anything; the caller must not either.
#pragma once

#include <string>
#include <string_view>

namespace fenum {

// The stored form of `plain`: "" when `plain` is empty or all blanks, else
// a password hash of `plain` without its trailing blanks (about 100 ASCII
// characters starting with "$argon2id$"). Each call uses a fresh salt, so
// two hashes of one password differ. The work limits are libsodium's
// "interactive" ones: checking an entry takes a fraction of a second.
// Throws std::bad_alloc when the memory for hashing cannot be had.
std::string hashLockPassword(std::string_view plain);

// True when `entry` (trailing blanks removed) is the password whose stored
// form is `stored`: a hash is verified; the empty text is matched by an
// empty entry; any other text is an old clear-text password, cut to 10
// characters and compared without its trailing blanks, case-sensitively.
bool lockPasswordMatches(std::string_view entry, std::string_view stored);

// True when `stored` is a password hash as made by hashLockPassword (and
// not an empty or clear-text value).
bool isLockPasswordHash(std::string_view stored);

}  // namespace fenum
