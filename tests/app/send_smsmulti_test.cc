// The composer Send_SMSMulti headless: gathering recipients from typed
// numbers, the contact picker (Insert) and the group picker (F6) with their
// questions, removing one, the character and SMS counts, the tick boxes and
// their rules, the checks and their texts, drafts written and rewritten,
// the key entry and the enciphered-text viewer.
#include "send_smsmulti.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAccessible>
#include <QCheckBox>
#include <set>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "cifra/cifra.h"
#include "drafts.h"
#include "encryption_key.h"
#include "framework/help.h"
#include "framework/open_files.h"
#include "framework/scripted_answers.h"
#include "framework/record_list_view.h"
#include "recipients.h"
#include "send_test_support.h"
#include "support/contact_records.h"
#include "support/file_size_limit.h"
#include "support/gui.h"

namespace {

namespace glo = ledra::glo;
using ledra::FileId;
using testsupport::addContact;
using testsupport::addGroup;
using sendtest::pickRowWhenShown;
using sendtest::pressWhenActive;
using testsupport::child;
using testsupport::clickButton;
using testsupport::runWhenModal;
using testsupport::typeInto;

// Reads one column of every top-level row of the recipient list "LOC:STR_HANDPHONE", or nothing if
// that list is missing. The tests read column 0 as the number, column 1 as the contact name and
// column 3 as the group name.
std::vector<std::string> rows(QWidget* composer, int column = 0) {
  std::vector<std::string> out;
  auto* list = child<QTreeWidget>(composer, "LOC:STR_HANDPHONE");
  for (int i = 0; list && i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(column).toStdString());
  return out;
}

// An empty QString when no such label exists, so a missing label fails the comparison instead of
// crashing the test.
QString label(QWidget* w, const char* name) {
  QLabel* l = child<QLabel>(w, name);
  return l ? l->text() : QString();
}

// Each test starts with group 1 "Kantor" and three contacts: Ani outside any group, Budi and Citra
// in group 1. folder_ is built with the fixture, so it already exists when SetUp adds these
// records.
class ComposerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureApp();
    addGroup(1, "Kantor");
    addContact(1, "Ani", "+6281100001", 0, "Jl. Mawar 1");
    addContact(2, "Budi", "+6281100002", 1, "Jl. Melati 2");
    addContact(3, "Citra", "+6281100003", 1);
    // No key in memory at the start; the tests that need one set it themselves.
    glo::KODE_ENKRIPSI = "";
  }
  sendtest::ProgramFolder folder_;
};

// Answers are consumed in order. The second argument picks the button: 2 is "&Tidak" (refuse) and
// 1 accepts. Trace: Ani comes from the number argument; "0812345" is typed twice; Insert on Ani is
// refused; the first F6 adds Budi and Citra; the second F6 accepts Budi again and refuses Citra,
// giving six rows.
TEST_F(ComposerTest, GathersTypedNumbersContactsAndGroupsAndHandsThemOver) {
  testsupport::Answers answers;
  answers.expect("Kontak sudah terdapat dalam daftar.\nApakah anda hendak menambahkan lagi?", 2)
      .buttons = QStringLiteral("&Ya|&Tidak");
  answers.expect("Budi sudah terdapat dalam daftar.\nApakah anda menambahkan ?", 1);
  answers.expect("Citra sudah terdapat dalam daftar.\nApakah anda menambahkan ?", 2);
  // Queued before Send_SMSMulti is called, because that call only returns once the composer
  // closes.
  runWhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Kirim SMS");
    EXPECT_EQ(rows(w), (std::vector<std::string>{"+6281100001"}));
    EXPECT_EQ(rows(w, 1), (std::vector<std::string>{"Ani"}));
    // A typed number, twice: two rows, no question.
    for (int i = 0; i < 2; ++i) {
      // Typed numbers are added without asking, even a repeat, and the entry is emptied after each
      // add.
      typeInto(w, "LOC:NOMOR_HANDPHONE", "0812345");
      clickButton(w, "&Tambahkan");
    }
    EXPECT_EQ(child<QLineEdit>(w, "LOC:NOMOR_HANDPHONE")->text(), "");
    // Insert: Ani again is asked about and refused.
    pickRowWhenShown(0);
    pressWhenActive(w, Qt::Key_Insert);
    EXPECT_EQ(rows(w).size(), 3u);
    // F6: the group's members with its name; again: asked member by member.
    pickRowWhenShown(0);
    pressWhenActive(w, Qt::Key_F6);
    pickRowWhenShown(0);
    pressWhenActive(w, Qt::Key_F6);
    EXPECT_EQ(rows(w), (std::vector<std::string>{"+6281100001", "0812345", "0812345", "+6281100002", "+6281100003",
                                                 "+6281100002"}));
    EXPECT_EQ(rows(w, 3), (std::vector<std::string>{"", "", "", "Kantor", "Kantor", "Kantor"}));
    // Hapus removes the first row with the selected row's number.
    auto* list = child<QTreeWidget>(w, "LOC:STR_HANDPHONE");
    // Row 2 is the second "0812345", but Hapus removes the first row with that number (row 1). The
    // list becomes Ani, 0812345, Budi, Citra, Budi.
    list->setCurrentItem(list->topLevelItem(2));
    clickButton(w, "&Hapus");
    EXPECT_EQ(rows(w).size(), 5u);
    EXPECT_EQ(label(w, "LOC:JUMLAH_RECORD_PENERIMA"), "Jumlah Penerima SMS : 5 orang");

    typeInto(w, "LOC:PESAN_SMS", "Halo #NAMA# {x}");
    // "Halo " is 5 characters, "#NAMA#" 6, the space 1 and "{x}" 3: 15 in all. Placeholders are
    // counted as typed.
    EXPECT_EQ(label(w, "PROMPT_KARAKTER"), "15 karakter");
    EXPECT_EQ(label(w, "PROMPT_SMS"), "1 SMS");
    // Ctrl+S sends, so the call below returns a message.
    pressWhenActive(w, Qt::Key_S, Qt::ControlModifier);
  });
  // The padded number is matched to Ani's contact, which is why row 0 carries her name and
  // address.
  const std::optional<tirva::OutgoingMessage> sent = tirva::Send_SMSMulti("", " +6281100001 ");
  testsupport::expectNoModalLeft();
  ASSERT_TRUE(sent.has_value());
  ASSERT_EQ(sent->recipients.size(), 5u);
  EXPECT_EQ(sent->recipients[0].KONTAK, "Ani");
  EXPECT_EQ(sent->recipients[0].ALAMAT, "Jl. Mawar 1");
  EXPECT_EQ(sent->recipients[1].NO_HANDPHONE, "0812345");
  EXPECT_EQ(sent->recipients[2].KONTAK, "Budi");
  EXPECT_EQ(sent->recipients[2].NAMA_GRUP, "Kantor");
  EXPECT_EQ(sent->text, "Halo #NAMA# {x}");
  // With no enciphering, the text sent is the plain text.
  EXPECT_EQ(sent->sentText(), "Halo #NAMA# {x}");
  EXPECT_FALSE(sent->flash);
  EXPECT_FALSE(sent->enciphered);
}

// 161 plain characters need 2 SMS. The emoji takes two UTF-16 units, yet the count is 6, so
// characters are counted rather than units, and the message is marked Unicode. Text beyond 1600
// characters is cut off.
TEST_F(ComposerTest, CountsCharactersAndSmsPartsAndCutsAt1600) {
  runWhenModal([](QWidget* w) {
    auto* message = child<QPlainTextEdit>(w, "LOC:PESAN_SMS");
    message->setPlainText(QString(161, 'a'));
    EXPECT_EQ(label(w, "PROMPT_KARAKTER"), "161 karakter");
    EXPECT_EQ(label(w, "PROMPT_SMS"), "2 SMS");
    message->setPlainText(QStringLiteral("Halo 😀"));
    EXPECT_EQ(label(w, "PROMPT_KARAKTER"), "6 karakter");
    EXPECT_EQ(label(w, "PROMPT_SMS"), "1 SMS (Unicode)");
    message->setPlainText(QString(1700, 'b'));
    EXPECT_EQ(message->toPlainText().size(), 1600);
    message->setFocus();
    // While the message has focus, the spaces are counted; leaving it trims the count to 2.
    message->setPlainText(QStringLiteral("  ab  "));
    EXPECT_EQ(label(w, "PROMPT_KARAKTER"), "6 karakter");
    child<QLineEdit>(w, "LOC:NOMOR_HANDPHONE")->setFocus();  // leaving the message counts it trimmed
    EXPECT_EQ(label(w, "PROMPT_KARAKTER"), "2 karakter");
    clickButton(w, " &Keluar");
  });
  // Closing with " &Keluar" yields no message.
  EXPECT_FALSE(tirva::Send_SMSMulti("", ""));
}

TEST_F(ComposerTest, FlashLocksDraftAndEncryptionDraftRenamesTheSendButtonF1OpensHelp) {
  // A flash send: the next composer starts with the tick as it was.
  runWhenModal([](QWidget* w) {
    child<QCheckBox>(w, "LOC:SEND_AS_FLASH_SMS")->setChecked(true);
    typeInto(w, "LOC:PESAN_SMS", "Kilat");
    clickButton(w, " &Kirim");
  });
  // The flash tick is remembered and read back by lastFlashChoice for the next composer.
  const std::optional<tirva::OutgoingMessage> flashed = tirva::Send_SMSMulti("", "0812");
  ASSERT_TRUE(flashed.has_value());
  EXPECT_TRUE(flashed->flash);
  EXPECT_TRUE(tirva::lastFlashChoice());
  runWhenModal([](QWidget* w) {
    auto* flash = child<QCheckBox>(w, "LOC:SEND_AS_FLASH_SMS");
    auto* draft = child<QCheckBox>(w, "LOC:OPTDRAFT");
    auto* encrypt = child<QCheckBox>(w, "LOC:OPTENKRIPSISMS");
    auto* kirim = child<QPushButton>(w, "KIRIM");
    EXPECT_TRUE(flash->isChecked());  // as at the last send
    // While flash is ticked, both the draft tick and the encryption tick are locked.
    EXPECT_FALSE(draft->isEnabled());
    EXPECT_FALSE(encrypt->isEnabled());
    flash->setChecked(false);
    EXPECT_TRUE(draft->isEnabled());
    EXPECT_EQ(kirim->text(), " &Kirim");
    draft->setChecked(true);
    // Ticking the draft box turns the send button into a draft button.
    EXPECT_EQ(kirim->text(), "&Draft");
    draft->setChecked(false);
    EXPECT_EQ(kirim->text(), "&Kirim");
    // The cipher viewer button stays disabled while encryption is unticked.
    EXPECT_FALSE(child<QPushButton>(w, "SHOW_ENKRIPSI_SMS")->isEnabled());
    pressWhenActive(w, Qt::Key_F1);
    testsupport::pressKey(w, Qt::Key_Escape);
  });
  QStringList topics;
  // The help handler is swapped only around the blocking call and then restored, so later tests
  // keep the old one. F1 must ask for topic "Kirim_SMS.htm".
  framework::HelpHandler old = framework::setHelpHandler([&](const QString& topic) { topics << topic; });
  EXPECT_FALSE(tirva::Send_SMSMulti("", ""));
  framework::setHelpHandler(old);
  EXPECT_EQ(topics, QStringList{"Kirim_SMS.htm"});
}

// label names the case in failure output, number is passed to Send_SMSMulti, message is typed,
// encrypt ticks encryption, and shown is the text the check must display.
struct CheckCase {
  const char* label;
  const char* number;
  const char* message;
  bool encrypt;
  const char* shown;
};

TEST_F(ComposerTest, TheChecksStopSendingWithTheirTexts) {
  const CheckCase cases[] = {
      {"no message", "0812", "   ", false, "Pesan SMS tidak diisi.\nIsi terlebih dahulu."},
      {"no recipient", "", "Halo", false, "SMS tidak memiliki penerima.\nIsi nomor handphone penerima terlebih dahulu."},
      {"encryption without a key", "0812", "Halo", true,
       "Kata kunci untuk Enkripsi SMS belum diisi.\nIsi terlebih dahulu sebelum mengirim SMS.\n"
       "Lihat pada menu Edit - Konfigurasi pada Tab Enkripsi."},
  };
  for (const CheckCase& c : cases) {
    // A fresh Answers for each case, so an unanswered expectation cannot leak into the next one.
    testsupport::Answers answers;
    answers.expect(QString::fromUtf8(c.shown), 1).icon = framework::Icon::Information;
    runWhenModal([&c](QWidget* w) {
      typeInto(w, "LOC:PESAN_SMS", QString::fromUtf8(c.message));
      if (c.encrypt) {
        // The key entry opens on the tick; "   &OK" with an empty entry.
        runWhenModal([](QWidget* key) { clickButton(key, "   &OK"); });
        // Ticking opens the key entry, whose handler was queued just above; it is left with "
        // &OK" and no key, so sending must stop at the key check.
        child<QCheckBox>(w, "LOC:OPTENKRIPSISMS")->setChecked(true);
      }
      clickButton(w, " &Kirim");
      EXPECT_TRUE(w->isVisible()) << c.label;  // the window stays open
      clickButton(w, " &Keluar");
    });
    // Every check leaves the composer open; only " &Keluar" ends it, with no message.
    EXPECT_FALSE(tirva::Send_SMSMulti("", c.number)) << c.label;
  }
}

TEST_F(ComposerTest, TheKeyEntryStoresOrUsesTheKeyAndTheMessageGoesEnciphered) {
  testsupport::Answers answers;
  // Answers for the two " &Simpan " presses in order: the empty entry first, then the stored key.
  answers.expect("Masukkan kata kunci terlebih dahulu.", 1);
  answers.expect("Data telah disimpan.", 1);
  runWhenModal([](QWidget* w) {
    typeInto(w, "LOC:PESAN_SMS", "Rahasia \"kita\"");
    runWhenModal([](QWidget* key) {
      EXPECT_EQ(key->windowTitle(), "Enkripsi SMS");
      EXPECT_EQ(child<QLineEdit>(key, "LOC:KATA_KUNCI_ENKRIPSI")->echoMode(), QLineEdit::Password);
      clickButton(key, " &Simpan ");  // empty: asked to type one, stays open
      typeInto(key, "LOC:KATA_KUNCI_ENKRIPSI", "kunci rahasia");
      clickButton(key, " &Simpan ");
      // Saving does not close the key window; only "   &OK" does.
      EXPECT_TRUE(key->isVisible());
      clickButton(key, "   &OK");
    });
    child<QCheckBox>(w, "LOC:OPTENKRIPSISMS")->setChecked(true);
    auto* show = child<QPushButton>(w, "SHOW_ENKRIPSI_SMS");
    EXPECT_TRUE(show->isEnabled());
    runWhenModal([](QWidget* viewer) {
      const QString hex = child<QPlainTextEdit>(viewer, "LOC:ENKRIPSI_SMS")->toPlainText();
      // The viewer counts the hex text against the 1600 limit, and the hex must decipher with the
      // stored key to the typed text.
      EXPECT_EQ(label(viewer, "PROMPT_KARAKTER"), QString::number(hex.size()) + " karakter. Maks 1600");
      EXPECT_EQ(cifra::DECRYPTHEX_SMS(hex.toStdString(), "kunci rahasia"), "Rahasia \"kita\"");
      clickButton(viewer, " &Keluar");
    }, 20000);
    show->click();
    clickButton(w, " &Kirim");
  }, 20000);
  const std::optional<tirva::OutgoingMessage> sent = tirva::Send_SMSMulti("", "0812");
  ASSERT_TRUE(sent.has_value());
  // The key is both written to the setting ENKRIPSISMS and held in memory.
  EXPECT_EQ(fenum::GET_KONFIGURASI("ENKRIPSISMS"), "kunci rahasia");
  EXPECT_EQ(glo::KODE_ENKRIPSI, "kunci rahasia");
  EXPECT_TRUE(sent->enciphered);
  EXPECT_EQ(sent->text, "Rahasia \"kita\"");  // the plain text travels beside the enciphered one
  // What goes out is the cipher text, while text keeps the plain one.
  EXPECT_EQ(sent->sentText(), sent->cipherText);
  EXPECT_EQ(cifra::DECRYPTHEX_SMS(sent->cipherText, "kunci rahasia"), "Rahasia \"kita\"");
}

// A cipher that cannot start, as libsodium without memory.
cifra::Enciphered failingCipher(std::string_view, std::string_view) {
  // Same signature as the composer's cipher; it reports OutOfMemory with no output, so the failure
  // path runs without a real memory shortage.
  return {cifra::CipherStatus::OutOfMemory, {}};
}

TEST_F(ComposerTest, AFailedEncryptionRefusesTheSendAndKeepsTheText) {
  glo::KODE_ENKRIPSI = "kunci";
  // setComposerCipher returns the previous cipher, which is put back at the end.
  const tirva::ComposerCipher old = tirva::setComposerCipher(&failingCipher);
  testsupport::Answers answers;
  // The failure text is kEncryptionFailed followed by the status's own line, shown with a warning
  // icon.
  answers.expect(QString::fromUtf8(tirva::kEncryptionFailed) + "\nMemori tidak cukup untuk enkripsi.", 1).icon =
      framework::Icon::Warning;
  runWhenModal([](QWidget* w) {
    typeInto(w, "LOC:PESAN_SMS", "Rahasia");
    child<QCheckBox>(w, "LOC:OPTENKRIPSISMS")->setChecked(true);
    pressWhenActive(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(w->isVisible());  // nothing was sent, the text is still there
    EXPECT_EQ(child<QPlainTextEdit>(w, "LOC:PESAN_SMS")->toPlainText(), "Rahasia");
    EXPECT_EQ(rows(w), (std::vector<std::string>{"0812"}));
    testsupport::pressKey(w, Qt::Key_Escape);
  });
  // Escape closes the composer, so no message comes back.
  EXPECT_FALSE(tirva::Send_SMSMulti("", "0812").has_value());
  tirva::setComposerCipher(old);
}

TEST_F(ComposerTest, AnEncipheredTextOver1600IsNeitherSentNorChanged) {
  glo::KODE_ENKRIPSI = "kunci";
  testsupport::Answers answers;
  answers.expect("SMS yang dienkripsi lebih dari 1600 karakter.\nSMS tidak dapat dikirim.", 1);
  const QString plain(800, 'p');  // 2 x 800 + 114 hex digits
  runWhenModal([&plain](QWidget* w) {
    child<QPlainTextEdit>(w, "LOC:PESAN_SMS")->setPlainText(plain);
    child<QCheckBox>(w, "LOC:OPTENKRIPSISMS")->setChecked(true);
    // 1714 hex digits exceed 1600, so sending is refused and the plain text is left as typed.
    clickButton(w, " &Kirim");
    EXPECT_EQ(child<QPlainTextEdit>(w, "LOC:PESAN_SMS")->toPlainText(), plain);
    clickButton(w, " &Keluar");
  }, 20000);
  EXPECT_FALSE(tirva::Send_SMSMulti("", "0812"));
}

// The two answers belong to the first two draft saves; the rewrite further down must show no
// message.
TEST_F(ComposerTest, DraftsAreWrittenReopenedAndRewrittenInPlace) {
  testsupport::Answers answers;
  answers.expect("Pesan masuk ke Draft.", 1);
  answers.expect("Pesan masuk ke Draft.", 1);
  // A draft for one typed number, then one for several (enciphering ticked:
  // the draft still holds the plain text).
  glo::KODE_ENKRIPSI = "kunci";
  for (const char* number : {"0812", "+6281100001"}) {
    runWhenModal([number](QWidget* w) {
      // The second pass adds "0899" to the passed number, making a multi-number draft, and ticks
      // enciphering; the draft still keeps the plain text.
      if (std::string(number) != "0812") {
        typeInto(w, "LOC:NOMOR_HANDPHONE", "0899");
        clickButton(w, "&Tambahkan");
        child<QCheckBox>(w, "LOC:OPTENKRIPSISMS")->setChecked(true);
      }
      typeInto(w, "LOC:PESAN_SMS", "Draft #NAMA#");
      child<QCheckBox>(w, "LOC:OPTDRAFT")->setChecked(true);
      clickButton(w, "&Draft");
    });
    EXPECT_FALSE(tirva::Send_SMSMulti("", number));
  }
  std::vector<sendtest::Filed> drafts = sendtest::records(FileId::DRAFT);
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[0], (sendtest::Filed{1, "0812", "Draft #NAMA#"}));
  // A single-number draft files its number; one with several recipients files "Multi", and its
  // numbers go to DRAFT_MULTI under the draft's id.
  EXPECT_EQ(drafts[1], (sendtest::Filed{2, "Multi", "Draft #NAMA#"}));
  {
    // DRAFT_MULTI is held open only for draftNumbers, in a scope of its own.
    framework::OpenFiles files({FileId::DRAFT_MULTI});
    // Numbers come back in list order: the passed number first, then the typed one.
    EXPECT_EQ(tirva::draftNumbers(2), (std::vector<std::string>{"+6281100001", "0899"}));
  }

  // "&Edit SMS" on the multi draft: its recipients come back with their
  // names; saved again it is rewritten in place, without a message.
  runWhenModal([](QWidget* w) {
    EXPECT_EQ(rows(w), (std::vector<std::string>{"+6281100001", "0899"}));
    EXPECT_EQ(rows(w, 1), (std::vector<std::string>{"Ani", ""}));
    EXPECT_EQ(child<QPlainTextEdit>(w, "LOC:PESAN_SMS")->toPlainText(), "Draft #NAMA#");
    auto* list = child<QTreeWidget>(w, "LOC:STR_HANDPHONE");
    list->setCurrentItem(list->topLevelItem(0));
    clickButton(w, "&Hapus");
    typeInto(w, "LOC:NOMOR_HANDPHONE", "0877");
    clickButton(w, "&Tambahkan");
    typeInto(w, "LOC:PESAN_SMS", "Diubah");
    child<QCheckBox>(w, "LOC:OPTDRAFT")->setChecked(true);
    clickButton(w, "&Draft");
  });
  // The text, "Multi" and draft id 2 reopen draft 2 with its recipients, and Ani's name is looked
  // up again.
  EXPECT_FALSE(tirva::Send_SMSMulti("Draft #NAMA#", "Multi", 2));
  drafts = sendtest::records(FileId::DRAFT);
  ASSERT_EQ(drafts.size(), 2u);
  // Still two records: id 2 is overwritten rather than a third draft added.
  EXPECT_EQ(drafts[1], (sendtest::Filed{2, "Multi", "Diubah"}));
  framework::OpenFiles files({FileId::DRAFT_MULTI});
  EXPECT_EQ(tirva::draftNumbers(2), (std::vector<std::string>{"0899", "0877"}));
}

TEST_F(ComposerTest, AFailedDraftWriteKeepsTheComposerOpenWithItsText) {
  {
    // The draft files exist: a file that cannot be made or opened ends the
    // program, a write that fails does not.
    framework::OpenFiles files({FileId::DRAFT, FileId::DRAFT_MULTI});
    // Id 0 files a new draft; with two numbers it becomes record 1, numbered "Multi", as the final
    // check shows.
    ASSERT_TRUE(tirva::saveDraft(0, "Lama", {"0800", "0801"}).status.ok());
  }
  framework::ScriptedAnswers answers;
  runWhenModal([](QWidget* w) {
    typeInto(w, "LOC:PESAN_SMS", "Jangan hilang");
    child<QCheckBox>(w, "LOC:OPTDRAFT")->setChecked(true);
    // The composer's draft files in use (they open at their first use).
    long n = 0;
    // count() makes the composer's draft files open now, before the disk is made full, so the
    // failure falls on the write itself.
    ASSERT_TRUE(ledra::access(FileId::DRAFT).count(n).ok());
    ASSERT_TRUE(ledra::access(FileId::DRAFT_MULTI).count(n).ok());
    {
      // Inside this scope the Ctrl+S write fails; the window and its text must survive it.
      testsupport::DiskFull full;  // the draft cannot be written
      pressWhenActive(w, Qt::Key_S, Qt::ControlModifier);
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(child<QPlainTextEdit>(w, "LOC:PESAN_SMS")->toPlainText(), "Jangan hilang");
    // With room again, the same window writes it.
    pressWhenActive(w, Qt::Key_S, Qt::ControlModifier);
  });
  EXPECT_FALSE(tirva::Send_SMSMulti("", "0812").has_value());
  std::vector<QString> shown;
  for (const framework::MessageRequest& m : answers.shown()) shown.push_back(m.text);
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                          [](const QString& t) { return t.startsWith("Pesan tidak dapat ditulis ke Draft.\n"); }));
  // The retry after the scope succeeds, so the last message shown is the saved notice.
  EXPECT_EQ(shown.back(), "Pesan masuk ke Draft.");
  // The failed write left no record, so the retried draft takes id 2.
  EXPECT_EQ(sendtest::records(FileId::DRAFT),
            (std::vector<sendtest::Filed>{{1, "Multi", "Lama"}, {2, "0812", "Jangan hilang"}}));
}

// Every entry of `w` is the buddy of a label (its mnemonic reaches it, a
// screen reader announces it) and every button says what it does.
void expectLabelledControls(QWidget* w) {
  // Line edits, plain text edits and trees must each be some label's buddy. Any button whose
  // accessible name is empty once '&' and spaces are removed fails.
  std::set<QWidget*> buddies;
  for (QLabel* l : w->findChildren<QLabel*>())
    if (l->buddy()) buddies.insert(l->buddy());
  for (QWidget* entry : w->findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(entry) || qobject_cast<QPlainTextEdit*>(entry) || qobject_cast<QTreeWidget*>(entry)) {
      EXPECT_TRUE(buddies.count(entry)) << entry->objectName().toStdString() << " has no label";
    }
  }
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).remove('&').trimmed().isEmpty()) << b->objectName().toStdString();
  }
}

TEST_F(ComposerTest, EveryControlIsLabelledForKeyboardAndScreenReader) {
  runWhenModal([](QWidget* w) {
    expectLabelledControls(w);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<QPushButton>(w, "SHOW_ENKRIPSI_SMS"))->text(QAccessible::Name),
              "Lihat SMS yang di enkripsi");
    runWhenModal([](QWidget* key) {
      expectLabelledControls(key);
      key->close();
    });
    // Ticking opens the key entry checked above; it is closed without a key, so one is set in
    // memory directly to let the viewer open.
    child<QCheckBox>(w, "LOC:OPTENKRIPSISMS")->setChecked(true);
    glo::KODE_ENKRIPSI = "k";
    runWhenModal([](QWidget* viewer) {
      expectLabelledControls(viewer);
      clickButton(viewer, " &Keluar");
    }, 20000);
    child<QPushButton>(w, "SHOW_ENKRIPSI_SMS")->click();
    clickButton(w, " &Keluar");
  }, 20000);
  // The result is not checked; the test only walks the three windows.
  tirva::Send_SMSMulti("", "");
}

TEST_F(ComposerTest, AMultiDraftWithoutRecipientsOpensWithAnEmptyList) {
  runWhenModal([](QWidget* w) {
    EXPECT_TRUE(rows(w).empty());
    clickButton(w, " &Keluar");
  });
  // Draft 7 has no numbers in DRAFT_MULTI, so the list opens empty.
  EXPECT_FALSE(tirva::Send_SMSMulti("Teks", "Multi", 7));
}

// " &Simpan " of the key window says "Data telah disimpan." only when the
// key is on disk; a full disk shows the store's error and keeps the old key.
TEST_F(ComposerTest, TheKeyWindowSaysSavedOnlyWhenTheKeyIsOnDisk) {
  const std::string before = fenum::GET_KONFIGURASI("ENKRIPSISMS");
  framework::ScriptedAnswers answers;
  bool open = false;
  runWhenModal([&open](QWidget* key) {
    typeInto(key, "LOC:KATA_KUNCI_ENKRIPSI", "kunci baru");
    {
      // "config.dat" stays open meanwhile: the disk fills up under the write.
      ledra::FileManager& config = ledra::access(FileId::CONFIG);
      // config.dat is opened and put in use before the size limit applies, so only the key write
      // meets the full disk.
      ASSERT_EQ(config.open(), 0);
      ASSERT_EQ(config.useFile(), 0);
      {
        testsupport::FileSizeLimit full(1);
        clickButton(key, " &Simpan ");
      }
      (void)config.close();
    }
    open = key->isVisible();
    QTest::keyClick(key, Qt::Key_Escape);
  });
  tirva::Input_Kata_Kunci_Enkripsi();
  // Exactly one message, a warning that is not the saved notice; the window stays open, and the
  // stored key and the key in memory both stay as they were.
  ASSERT_EQ(answers.shown().size(), 1u);
  EXPECT_EQ(answers.shown()[0].icon, framework::Icon::Warning);
  EXPECT_NE(answers.shown()[0].text, "Data telah disimpan.");
  EXPECT_TRUE(open);
  EXPECT_EQ(fenum::GET_KONFIGURASI("ENKRIPSISMS"), before);
  EXPECT_EQ(glo::KODE_ENKRIPSI.value(), "");
}

TEST_F(ComposerTest, KeysAloneAddANumberAndSend) {
  runWhenModal([](QWidget* w) {
    testsupport::tabTo(w, child<QWidget>(w, "LOC:NOMOR_HANDPHONE"));
    QTest::keyClicks(QApplication::focusWidget(), "0812345");
    testsupport::tabTo(w, child<QWidget>(w, "TAMBAHKAN"));
    // Return on the focused "&Tambahkan" adds the typed number, just as a click does.
    testsupport::pressOnFocused(Qt::Key_Return);
    EXPECT_EQ(rows(w), (std::vector<std::string>{"0812345"}));
    testsupport::tabTo(w, child<QWidget>(w, "LOC:PESAN_SMS"));
    QTest::keyClicks(QApplication::focusWidget(), "Halo");
    testsupport::tabTo(w, child<QWidget>(w, "KIRIM"));
    // Keypad Enter on the focused send button sends the message too.
    testsupport::pressOnFocused(Qt::Key_Enter, Qt::KeypadModifier);
  });
  const std::optional<tirva::OutgoingMessage> sent = tirva::Send_SMSMulti("", "");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->text, "Halo");
  ASSERT_EQ(sent->recipients.size(), 1u);
  EXPECT_EQ(sent->recipients[0].NO_HANDPHONE.value(), "0812345");
}

}  // namespace
