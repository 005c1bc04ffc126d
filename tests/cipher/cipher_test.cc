// The SMS text cipher: round trips under every kind of key word and text,
// the hex layout and its length, and texts returned unchanged when they are
// not ours or the key word is wrong, and a failed encryption that gives no
// text at all.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "cifra/cifra.h"

namespace {

class Cipher : public ::testing::Test {
 protected:
  void SetUp() override { cifra::init(nullptr, nullptr); }
  static std::string encrypt(const std::string& keyWord, const std::string& text) {
    const cifra::Enciphered sealed = cifra::ENCRYPTHEX_SMS(text, keyWord);
    EXPECT_TRUE(sealed.ok());
    return sealed.hex;
  }
  static std::string decrypt(const std::string& keyWord, const std::string& text) {
    return cifra::DECRYPTHEX_SMS(text, keyWord);
  }
};

bool upperHexOnly(const std::string& s) {
  return s.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

TEST_F(Cipher, RoundTrips) {
  std::string long1600;
  while (long1600.size() < 1600) long1600 += "Rapat ditunda sampai hari Senin. ";
  long1600.resize(1600);
  struct Case {
    std::string keyWord;
    std::string text;
  };
  const Case cases[] = {
      {"kunci", "Hello, world!"},
      {"kunci", "Selamat pagi, Bu. Rapat jam 09.00 di kantor; bawa laporan Rp 1.500.000,-"},
      {"rahasia", "Ça coûte 5 € – naïve façade"},
      {"rahasia", "Sampai jumpa \xF0\x9F\x98\x8A\xF0\x9F\x93\xB1"},  // emoji
      {"kata kunci dengan spasi", long1600},
      {"kunci", ""},
      {"", "the empty key word is a key like any other"},
      {"", ""},
      {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x94\x91", "a key word with accents and an emoji"},
      {"kunci", "  leading blanks\nand a line break stay"},
      {std::string(30, 'k'), "the longest key word"},
  };
  for (const auto& c : cases) {
    const std::string sealed = encrypt(c.keyWord, c.text);
    EXPECT_TRUE(upperHexOnly(sealed)) << sealed;
    EXPECT_EQ(sealed.size(), 2 * c.text.size() + 114) << c.text;
    EXPECT_EQ(sealed.substr(0, 2), "01");  // format version
    EXPECT_NE(sealed, c.text);
    EXPECT_EQ(decrypt(c.keyWord, sealed), c.text) << c.text;
  }
}

TEST_F(Cipher, TrailingBlanksOfTheFieldAreNotEnciphered) {
  const std::string sealed = encrypt("kunci", "pesan   ");
  EXPECT_EQ(sealed.size(), 2 * 5 + 114u);
  EXPECT_EQ(decrypt("kunci", sealed), "pesan");
}

TEST_F(Cipher, LongestTextThatStillFitsOneSend) {
  // 1600 hex digits carry 743 bytes of text.
  EXPECT_EQ(encrypt("kunci", std::string(743, 'a')).size(), 1600u);
  EXPECT_GT(encrypt("kunci", std::string(744, 'a')).size(), 1600u);
}

TEST_F(Cipher, EveryResultIsFreshButOpensTheSame) {
  const std::string a = encrypt("kunci", "sama");
  const std::string b = encrypt("kunci", "sama");
  EXPECT_NE(a, b);  // a new random nonce each time
  EXPECT_EQ(decrypt("kunci", a), "sama");
  EXPECT_EQ(decrypt("kunci", b), "sama");
}

TEST_F(Cipher, EachKeyWordOpensOnlyItsOwnTexts) {
  const std::string sealedA = encrypt("satu", "untuk satu");
  const std::string sealedB = encrypt("dua", "untuk dua");
  EXPECT_EQ(decrypt("satu", sealedA), "untuk satu");
  EXPECT_EQ(decrypt("dua", sealedB), "untuk dua");
  EXPECT_EQ(decrypt("dua", sealedA), sealedA);  // wrong key word: unchanged
  EXPECT_EQ(decrypt("", sealedA), sealedA);
  EXPECT_EQ(decrypt("Satu", sealedA), sealedA);  // key words are case-sensitive
}

TEST_F(Cipher, TextsThatAreNotOursComeBackUnchanged) {
  const std::string sealed = encrypt("kunci", "asli");
  std::string tampered = sealed;
  tampered[tampered.size() - 1] = tampered.back() == '0' ? '1' : '0';
  std::string otherVersion = sealed;
  otherVersion[1] = '2';
  const std::string cases[] = {
      "",
      "Halo, ini SMS biasa.",
      "0123456789ABCDEF",  // hex, far too short
      sealed.substr(0, sealed.size() - 1),  // odd number of digits
      sealed.substr(0, 112),                // header and tag cut short
      sealed + "ZZ",
      tampered,
      otherVersion,
  };
  for (const auto& text : cases) EXPECT_EQ(decrypt("kunci", text), text) << text;
}

TEST_F(Cipher, DecipheringAcceptsLowerCaseAndSurroundingBlanks) {
  std::string sealed = encrypt("kunci", "pesan");
  std::string lower = sealed;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(decrypt("kunci", lower), "pesan");
  EXPECT_EQ(decrypt("kunci", "  " + sealed + "\r\n"), "pesan");
}

TEST_F(Cipher, InitAndKillActOnceAndCallsStillWorkAfterKill) {
  cifra::init(nullptr, nullptr);  // second call: no effect
  const std::string sealed = encrypt("kunci", "sebelum");
  cifra::kill();
  cifra::kill();
  // The cached key is gone; the key word derives it again.
  EXPECT_EQ(decrypt("kunci", sealed), "sebelum");
}

// The bytes of address space this process uses now.
long addressSpaceBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  return pages * ::sysconf(_SC_PAGESIZE);
}

TEST_F(Cipher, AKeyDerivationWithoutMemoryFailsAndGivesNoText) {
  // In a child whose address space cannot take the 64 MiB the key
  // derivation needs: the call says so instead of giving a text to send.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit limit{static_cast<rlim_t>(addressSpaceBytes() + 16L * 1024 * 1024),
                       static_cast<rlim_t>(addressSpaceBytes() + 16L * 1024 * 1024)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
    const cifra::Enciphered sealed = cifra::ENCRYPTHEX_SMS("pesan", "kunci yang belum dipakai");
    if (sealed.status != cifra::CipherStatus::OutOfMemory) ::_exit(11);
    if (!sealed.hex.empty()) ::_exit(12);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Here, with memory, the same call succeeds.
  EXPECT_EQ(decrypt("kunci yang belum dipakai", encrypt("kunci yang belum dipakai", "pesan")), "pesan");
}

}  // namespace
