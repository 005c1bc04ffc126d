// The loadable extension libledra_nocase: with it the stock sqlite3 command
// line checks every record file and writes to a table with text keys, and
// the program reads what it wrote through those keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "ledra/store.h"
#include "record_test_support.h"

namespace ledra {
namespace {

using testing::WorkFolder;

struct ShellRun {
  int status;
  std::string output;
};

// The sqlite3 command line on `file` with the given dot-commands and SQL,
// each an argument of its own; standard error is kept with the output.
ShellRun sqliteShell(const std::string& file, const std::vector<std::string>& commands) {
  std::string line = "sqlite3 -bail '" + file + "'";
  for (const std::string& c : commands) line += " \"" + c + "\"";
  FILE* p = ::popen((line + " 2>&1").c_str(), "r");
  if (!p) return {-1, "popen failed"};
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return {::pclose(p), out};
}

const std::string kLoad = std::string(".load ") + LEDRA_NOCASE_EXTENSION;

class SqliteExtension : public WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    ASSERT_EQ(sqliteShell(":memory:", {"SELECT 1"}).output, "1\n") << "the sqlite3 command line is missing "
                                                                         "(scripts/install-deps installs it)";
  }
};

TEST_F(SqliteExtension, EveryRecordFilePassesTheIntegrityCheck) {
  std::set<std::string> files;
  for (int i = 0; i < kFileCount; ++i) {
    const FileDecl& d = declaration(static_cast<FileId>(i));
    if (d.kind != StorageKind::RecordStore) continue;
    const std::string path = d.diskName.empty() ? d.label + ".tmp" : d.diskName;
    ASSERT_TRUE(createRecordFile(d.id, path).ok()) << path;
    files.insert(path);
  }
  EXPECT_EQ(files.size(), 15u);
  for (const std::string& path : files) {
    EXPECT_EQ(sqliteShell(path, {kLoad, "PRAGMA integrity_check"}).output, "ok\n") << path;
  }
  // Without the extension the stock tool cannot check the text keys.
  EXPECT_NE(sqliteShell("data/contact.dat", {"PRAGMA integrity_check"}).output.find("no such collation sequence"),
            std::string::npos);
}

TEST_F(SqliteExtension, ContactInsertedByTheCommandLineIsFoundByTheProgramsKeys) {
  FileManager& contacts = access(FileId::CONTACT);
  ASSERT_EQ(contacts.open(), 0);
  contacts.buffer().setNumber(CON::NO, 1);
  contacts.buffer().setText(CON::NAMA, "Budi");
  ASSERT_TRUE(contacts.add().ok());
  (void)contacts.close();

  const ShellRun insert = sqliteShell("data/contact.dat", {kLoad,
                                                      "INSERT INTO CONTACT(NO, NAMA, NO_HANDPHONE) "
                                                      "VALUES(2, 'Émile Zola', '0812')",
                                                      "PRAGMA integrity_check", "SELECT NAMA FROM CONTACT ORDER BY NAMA"});
  EXPECT_EQ(insert.output, "ok\nBudi\nÉmile Zola\n");

  ASSERT_EQ(contacts.open(), 0);
  contacts.buffer().blank();
  contacts.buffer().setText(CON::NAMA, "EMILE");
  ASSERT_TRUE(contacts.positionKeyValue(CON::INAMA).ok());
  ASSERT_TRUE(contacts.next().ok());
  EXPECT_EQ(contacts.buffer().text(CON::NAMA), "Émile Zola");
  EXPECT_EQ(contacts.buffer().number(CON::NO), 2);
}

}  // namespace
}  // namespace ledra
