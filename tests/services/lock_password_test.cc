// The stored form of the lock password and the check of an entry against it.
#include "fenum/lock_password.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fenum::hashLockPassword;
using fenum::isLockPasswordHash;
using fenum::lockPasswordMatches;

TEST(LockPasswordHash, IsAnArgon2idHashNeverTheClearText) {
  const std::string stored = hashLockPassword("rahasia");
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << "unexpected format";
  EXPECT_EQ(stored.find("rahasia"), std::string::npos);
  EXPECT_TRUE(isLockPasswordHash(stored));
}

TEST(LockPasswordHash, EachHashHasItsOwnSalt) {
  const std::string a = hashLockPassword("rahasia");
  const std::string b = hashLockPassword("rahasia");
  EXPECT_NE(a, b);
  EXPECT_TRUE(lockPasswordMatches("rahasia", a));
  EXPECT_TRUE(lockPasswordMatches("rahasia", b));
}

TEST(LockPasswordHash, EmptyAndAllBlankPasswordsAreStoredAsEmptyText) {
  EXPECT_EQ(hashLockPassword(""), "");
  EXPECT_EQ(hashLockPassword("     "), "");
}

TEST(LockPasswordHash, TrailingBlanksAreNotPartOfThePassword) {
  const std::string stored = hashLockPassword("abc  ");
  EXPECT_TRUE(lockPasswordMatches("abc", stored));
  EXPECT_TRUE(lockPasswordMatches("abc       ", stored));
}

// Entries checked against a hash of "Tirva 2010" (a blank inside counts).
TEST(LockPasswordMatches, AgainstAHash) {
  const std::string stored = hashLockPassword("Tirva 2010");
  struct Row {
    const char* entry;
    bool matches;
  } rows[] = {
      {"Tirva 2010", true},   {"Tirva 2010 ", true}, {"tirva 2010", false}, {"TIRVA 2010", false},
      {" Tirva 2010", false}, {"Tirva2010", false},  {"Tirva 201", false},  {"", false},
      {"          ", false},
  };
  for (const Row& r : rows) EXPECT_EQ(lockPasswordMatches(r.entry, stored), r.matches) << "row " << (&r - rows);
}

TEST(LockPasswordMatches, NonAsciiPassword) {
  const std::string stored = hashLockPassword("kunci\xC3\xA9");  // "kuncié"
  EXPECT_TRUE(lockPasswordMatches("kunci\xC3\xA9", stored));
  EXPECT_FALSE(lockPasswordMatches("kunci\xC3\x89", stored));  // "kunciÉ"
}

// Stored values that are not hashes: no password, and clear passwords
// from settings files written before hashing.
TEST(LockPasswordMatches, EmptyOrClearTextStoredValue) {
  struct Row {
    const char* entry;
    const char* stored;
    bool matches;
  } rows[] = {
      {"", "", true},
      {"    ", "", true},
      {"x", "", false},
      {"abc", "abc", true},
      {"abc   ", "abc", true},
      {"abc", "abc   ", true},  // padded the way a fixed-width field keeps it
      {"ABC", "abc", false},
      {"ab", "abc", false},
      {" abc", "abc", false},
      {"", "abc", false},
      {"1234567890", "12345678901234", true},  // only 10 characters ever counted
      {"$argon2id$", "$argon2id$", true},      // 10 characters: a clear password, not a hash
  };
  for (const Row& r : rows)
    EXPECT_EQ(lockPasswordMatches(r.entry, r.stored), r.matches) << "row " << (&r - rows);
}

TEST(LockPasswordMatches, DamagedHashMatchesNothing) {
  std::string stored = hashLockPassword("rahasia");
  stored.resize(stored.size() - 5);
  EXPECT_TRUE(isLockPasswordHash(stored));
  EXPECT_FALSE(lockPasswordMatches("rahasia", stored));
  EXPECT_FALSE(lockPasswordMatches(stored, stored));
}

TEST(LockPasswordHash, RecognisesOnlyHashes) {
  EXPECT_FALSE(isLockPasswordHash(""));
  EXPECT_FALSE(isLockPasswordHash("rahasia"));
  EXPECT_FALSE(isLockPasswordHash("$argon2id$"));
  EXPECT_TRUE(isLockPasswordHash(hashLockPassword("x")));
}

}  // namespace
