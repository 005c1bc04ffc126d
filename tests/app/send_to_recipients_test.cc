// SendToRecipients against the virtual phone through the real modem
// component: what the phone received (decoded), what was filed in Sent Item
// and Outbox and when, the sources' records removed, the status texts and
// the busy marker, the sounds and messages, Esc between recipients, a
// refusing phone and a phone that disappears mid-list.
#include "send_to_recipients.h"

#include <gtest/gtest.h>

#include "phone/call_texts.h"
#include "cifra/cifra.h"
#include "drafts.h"
#include "framework/open_files.h"
#include "recipients.h"
#include "send_test_support.h"
#include "text/utf8.h"
#include "support/gui.h"

namespace {

namespace glo = ledra::glo;
using ledra::FileId;
using sendtest::addRecipient;
using sendtest::Filed;
using sendtest::received;
using sendtest::records;
using tirva::SendRequest;
using tirva::SendSource;
using tirva::SendToRecipients;

// The members are built in declaration order and destroyed in reverse, so folder_ comes first:
// config.dat and the data folder exist before the phone is made, and the temporary program folder
// stays the working directory until the phone and the message are gone.
class SendTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureApp(); }
  sendtest::ProgramFolder folder_;
  // The phone is only named here; each test starts it itself, some with options such as
  // --fail-send, so one fixture serves both a normal and a refusing phone.
  testing_modem::PhoneSim phone_{apptest::testFolderName("send-")};
  sendtest::RecordingUi ui_;
  // One message is reused across calls within a test, so tests that send twice clear recipients
  // before adding new ones.
  tirva::OutgoingMessage msg_;
};

TEST_F(SendTest, FillsPlaceholdersSendsEachRecipientAndFilesEachInSentItem) {
  ASSERT_TRUE(phone_.start());
  auto sms = sendtest::connectedComponent(phone_.link());
  ASSERT_TRUE(sms);
  // #NAMA#, #ALAMAT# and #NOHP# are filled per recipient, as the expected texts show: Budi has no
  // address, so "di #ALAMAT#" becomes "di ,".
  msg_.text = "Yth. \"#NAMA#\" di #ALAMAT#, nomor #NOHP#.";
  addRecipient(msg_, "+6281100001", "Ani", "Jl. Mawar 1", "Kantor");
  addRecipient(msg_, "+6281100002", "Budi");
  // A group with no name: the expected status shows "(Kantor)" alone, with no empty name brackets.
  addRecipient(msg_, "+6281100003", "", "", "Kantor");
  addRecipient(msg_, "081100004");

  // The empty source means no stored record is removed afterwards. pauseMs reaches ui_.pause once
  // per recipient, and RecordingUi only records it unless realPauses is set.
  const tirva::SendTally tally = SendToRecipients(sms.get(), ui_, msg_, {}, {.pauseMs = 1500});

  EXPECT_EQ(tally.sent, 4);
  EXPECT_EQ(tally.failed, 0);
  const std::vector<std::string> texts = {
      "Yth. \"Ani\" di Jl. Mawar 1, nomor +6281100001.", "Yth. \"Budi\" di , nomor +6281100002.",
      "Yth. \"\" di , nomor +6281100003.", "Yth. \"\" di , nomor 081100004."};
  const auto got = received(phone_);
  ASSERT_EQ(got.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].text, texts[i]);  // each quote once
    EXPECT_EQ(got[i].messageClass, -1);
  }
  EXPECT_EQ(got[3].number, "081100004");
  const std::vector<Filed> sent = records(FileId::SENT_ITEM);
  ASSERT_EQ(sent.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // Sent Item ids start at 1 in the fresh folder and follow send order.
    EXPECT_EQ(sent[i].id, static_cast<long>(i + 1));
    EXPECT_EQ(sent[i].text, texts[i]);
  }
  EXPECT_TRUE(records(FileId::OUTBOX).empty());
  // In these expected lines a name with no group is followed by a space before the dots, while a
  // group or a bare number runs straight into them.
  EXPECT_EQ(ui_.statuses, (std::vector<std::string>{
                              "Mengirim SMS 1 dari 4 Ke Nomor +6281100001 (Ani) (Kantor).......",
                              "Mengirim SMS 2 dari 4 Ke Nomor +6281100002 (Budi) .......",
                              "Mengirim SMS 3 dari 4 Ke Nomor +6281100003 (Kantor).......",
                              "Mengirim SMS 4 dari 4 Ke Nomor 081100004.......",
                          }));
  EXPECT_EQ(ui_.activities, (std::vector<int>{2, 2, 2, 2}));
  EXPECT_EQ(glo::AKTIFITAS, 0);
  EXPECT_EQ(ui_.pauses, (std::vector<int>{1500, 1500, 1500, 1500}));
  // A single ok sound for the whole run, not one per recipient.
  EXPECT_EQ(folder_.sounds, (std::vector<std::string>{"suara/sms_ok.wav"}));
  EXPECT_TRUE(ui_.messages.empty());
  // The message itself is left as the user wrote it, placeholders and all.
  EXPECT_EQ(msg_.text, "Yth. \"#NAMA#\" di #ALAMAT#, nomor #NOHP#.");
}

TEST_F(SendTest, ALongTextWithQuotesEmojiAndExtensionCharactersArrivesExactly) {
  ASSERT_TRUE(phone_.start());
  auto sms = sendtest::connectedComponent(phone_.link());
  ASSERT_TRUE(sms);
  const std::string unit = "Kata \"kutip\" {}[]~^|\\€ 😀 \"\" ";  // 30 characters
  std::string text;
  while (text::countChars(text) + 30 <= 1590) text += unit;
  text += std::string(1600 - text::countChars(text), 'z');
  ASSERT_EQ(text::countChars(text), 1600u);
  msg_.text = text;
  addRecipient(msg_, "+6281100001");
  const std::string gsmOnly = "Harga {10}€ [promo] ~^|\\ \"spesial\"";
  SendToRecipients(sms.get(), ui_, msg_, {}, {.pauseMs = 0});
  msg_.recipients.clear();
  msg_.text = gsmOnly;
  addRecipient(msg_, "+6281100002");
  // flash is set only after the first send, so only the second message arrives with class 0.
  msg_.flash = true;
  SendToRecipients(sms.get(), ui_, msg_, {}, {.pauseMs = 0});

  const auto got = received(phone_);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, text);
  EXPECT_EQ(got[1].text, gsmOnly);
  EXPECT_EQ(got[1].messageClass, 0);  // flash
  const std::vector<Filed> sent = records(FileId::SENT_ITEM);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, text);
  EXPECT_EQ(sent[1].text, gsmOnly);
}

TEST_F(SendTest, TheSecondOfThreeRefusedGoesToOutboxAndTheOthersToSentItem) {
  ASSERT_TRUE(phone_.start());
  std::vector<std::string> calls;
  // The wrapped real component does the work, and the canned ERROR answer matches exactly the send
  // call for the second number, so only that recipient is refused.
  auto sms = std::make_unique<apptest::RecordingObject>(
      sendtest::connectedComponent(phone_.link()), &calls,
      std::map<std::string, std::string>{{tirva::sendSmsCallText("+6281100002", "Halo", false), "ERROR"}});
  msg_.text = "Halo";
  for (const char* n : {"+6281100001", "+6281100002", "+6281100003"}) addRecipient(msg_, n);

  SendToRecipients(sms.get(), ui_, msg_, {}, {.pauseMs = 0});

  // Sent Item ids stay consecutive (1, 2): the refused recipient takes no id there, and the Outbox
  // numbers its own records from 1.
  EXPECT_EQ(records(FileId::SENT_ITEM),
            (std::vector<Filed>{{1, "+6281100001", "Halo"}, {2, "+6281100003", "Halo"}}));
  EXPECT_EQ(records(FileId::OUTBOX), (std::vector<Filed>{{1, "+6281100002", "Halo"}}));
  EXPECT_EQ(folder_.sounds, (std::vector<std::string>{"suara/sms_gagal.wav"}));
  EXPECT_EQ(ui_.messages, (std::vector<std::string>{tirva::kOneRefused}));
  // The refusal is logged with the component's answer inside the log text.
  EXPECT_EQ(ui_.log, (std::vector<std::string>{"SendSMS() gagal. loc:msg_reference = ERROR"}));
}

TEST_F(SendTest, ARefusingPhoneFilesOutboxOnceAndResendingNeverDuplicates) {
  // --fail-send makes the phone refuse every send, so both recipients go to the Outbox and the
  // plural refusal text is shown.
  ASSERT_TRUE(phone_.start({"--fail-send"}));
  {
    auto sms = sendtest::connectedComponent(phone_.link());
    ASSERT_TRUE(sms);
    msg_.text = "Rapat \"jam 9\"";
    addRecipient(msg_, "+6281100001");
    addRecipient(msg_, "+6281100002");
    SendToRecipients(sms.get(), ui_, msg_, {}, {.pauseMs = 0});
    EXPECT_EQ(ui_.messages, (std::vector<std::string>{tirva::kSeveralRefused}));
    ASSERT_EQ(records(FileId::OUTBOX).size(), 2u);

    // Resent from the Outbox and refused again: the record stays, once.
    ui_.messages.clear();
    msg_.recipients.clear();
    addRecipient(msg_, "+6281100001");
    // {Outbox, 1} names Outbox record 1 as the source; a second refusal must leave that record in
    // place rather than file a new one.
    SendToRecipients(sms.get(), ui_, msg_, {SendSource::Outbox, 1}, {.pauseMs = 0});
    EXPECT_EQ(ui_.messages, (std::vector<std::string>{tirva::kOneRefused}));
    EXPECT_EQ(records(FileId::OUTBOX), (std::vector<Filed>{{1, "+6281100001", "Rapat \"jam 9\""},
                                                             {2, "+6281100002", "Rapat \"jam 9\""}}));
    // The component is shut down before its block ends, so the phone can be stopped and restarted
    // without --fail-send.
    sms->call("killSMS()");
  }
  phone_.stop();
  ASSERT_TRUE(phone_.start());
  auto sms = sendtest::connectedComponent(phone_.link());
  ASSERT_TRUE(sms);
  msg_.recipients.clear();
  addRecipient(msg_, "+6281100001");
  // The same Outbox record now succeeds: it leaves the Outbox, is filed in Sent Item, and record 2
  // stays untouched.
  SendToRecipients(sms.get(), ui_, msg_, {SendSource::Outbox, 1}, {.pauseMs = 0});
  EXPECT_EQ(records(FileId::OUTBOX), (std::vector<Filed>{{2, "+6281100002", "Rapat \"jam 9\""}}));
  EXPECT_EQ(records(FileId::SENT_ITEM), (std::vector<Filed>{{1, "+6281100001", "Rapat \"jam 9\""}}));
  ASSERT_EQ(received(phone_).size(), 1u);
  EXPECT_EQ(received(phone_)[0].text, "Rapat \"jam 9\"");
}

// No phone is started; with a null component the routine must count the recipient as failed and
// file it in the Outbox only.
TEST_F(SendTest, WithoutAComponentEveryRecipientIsRefusedNeverReportedSent) {
  msg_.text = "Halo";
  addRecipient(msg_, "+6281100001");
  const tirva::SendTally tally = SendToRecipients(nullptr, ui_, msg_, {}, {.pauseMs = 0});
  EXPECT_EQ(tally.sent, 0);
  EXPECT_EQ(tally.failed, 1);
  EXPECT_TRUE(records(FileId::SENT_ITEM).empty());
  EXPECT_EQ(records(FileId::OUTBOX).size(), 1u);
}

TEST_F(SendTest, APhoneThatDisappearsMidListLeavesEachMessageFiledOnce) {
  // The phone is started with an option that makes it disappear partway through the list; the test
  // only asserts that some messages, but not all 8, arrive.
  ASSERT_TRUE(phone_.start({"--vanish-after", "8"}));
  auto sms = sendtest::connectedComponent(phone_.link());
  ASSERT_TRUE(sms);
  msg_.text = "Pesan #NOHP#";
  for (int i = 1; i <= 8; ++i) addRecipient(msg_, "+628110000" + std::to_string(i));
  const tirva::SendTally tally = SendToRecipients(sms.get(), ui_, msg_, {}, {.pauseMs = 0});

  const auto got = received(phone_);
  const std::vector<Filed> sent = records(FileId::SENT_ITEM);
  const std::vector<Filed> outbox = records(FileId::OUTBOX);
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), 8u);
  // What went out is in Sent Item once; everything else is in Outbox once.
  ASSERT_EQ(sent.size(), got.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(sent[i].text, got[i].text);
  EXPECT_EQ(sent.size() + outbox.size(), 8u);
  // The Outbox must hold exactly the tail of the list: with 3 sent, outbox[0] is "Pesan
  // +6281100004", the recipient at index sent.size()+i+1.
  for (std::size_t i = 0; i < outbox.size(); ++i)
    EXPECT_EQ(outbox[i].text, "Pesan +628110000" + std::to_string(sent.size() + i + 1));
  EXPECT_EQ(tally.sent + tally.failed, 8);
  // A single closing message whose wording depends on how many were refused.
  EXPECT_EQ(ui_.messages, (std::vector<std::string>{outbox.size() == 1 ? tirva::kOneRefused : tirva::kSeveralRefused}));
}

TEST_F(SendTest, EscBetweenRecipientsStopsAfterTheCurrentOneAndLeavesTheRestAlone) {
  ASSERT_TRUE(phone_.start());
  auto sms = sendtest::connectedComponent(phone_.link());
  ASSERT_TRUE(sms);
  msg_.text = "Halo";
  for (int i = 1; i <= 5; ++i) addRecipient(msg_, "+628110000" + std::to_string(i));
  // Stop is requested once the second status is shown; the second still goes out, so 2 are sent
  // and 3 are counted as unsent, not failed.
  ui_.stopWhen = [this] { return ui_.statuses.size() == 2; };  // Esc while the second is sent

  const tirva::SendTally tally = SendToRecipients(sms.get(), ui_, msg_, {}, {.pauseMs = 0});

  EXPECT_TRUE(tally.stopped);
  EXPECT_EQ(tally.sent, 2);
  EXPECT_EQ(tally.unsent, 3);
  EXPECT_EQ(received(phone_).size(), 2u);
  EXPECT_EQ(records(FileId::SENT_ITEM).size(), 2u);
  // Recipients skipped by Esc are not filed in the Outbox.
  EXPECT_TRUE(records(FileId::OUTBOX).empty());
  EXPECT_EQ(ui_.messages, (std::vector<std::string>{tirva::stoppedText(3, false)}));
}

// A multi-recipient draft and another draft in DRAFT (with DRAFT_MULTI).
std::int32_t saveDrafts(const std::vector<std::string>& numbers) {
  // saveDraft needs DRAFT and DRAFT_MULTI open; OpenFiles keeps them open for this scope.
  framework::OpenFiles files({FileId::DRAFT, FileId::DRAFT_MULTI});
  EXPECT_EQ(tirva::saveDraft(0, "Lain", {"+6289900001", "+6289900002"}).id, 1);
  const tirva::DraftWrite w = tirva::saveDraft(0, "Undangan #NAMA#", numbers);
  EXPECT_TRUE(w.status.ok());
  return w.id;
}

// Counts the DRAFT_MULTI rows that carry draft id `id`; each comparison adds 1 on a match and 0
// otherwise.
long multiRows(std::int32_t id) {
  long n = 0;
  ledra::FileManager& f = ledra::access(FileId::DRAFT_MULTI);
  EXPECT_EQ(f.open(), 0);
  if (f.positionStart().ok())
    while (f.next().ok()) n += f.buffer().number(ledra::DRFMUL::ID) == id;
  (void)f.close();
  return n;
}

TEST_F(SendTest, AMultiDraftSentToAllIsRemovedOnceWithItsRecipients) {
  ASSERT_TRUE(phone_.start());
  auto sms = sendtest::connectedComponent(phone_.link());
  ASSERT_TRUE(sms);
  const std::int32_t id = saveDrafts({"+6281100001", "+6281100002", "+6281100003"});
  ASSERT_EQ(id, 2);
  msg_.text = "Undangan #NAMA#";
  for (const char* n : {"+6281100001", "+6281100002", "+6281100003"}) addRecipient(msg_, n);
  SendToRecipients(sms.get(), ui_, msg_, {SendSource::Draft, id}, {.pauseMs = 0});

  EXPECT_EQ(records(FileId::SENT_ITEM).size(), 3u);
  EXPECT_EQ(records(FileId::SENT_ITEM)[0].text, "Undangan");  // a draft's recipient carries no address
  const std::vector<Filed> drafts = records(FileId::DRAFT);
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0].text, "Lain");
  // Sending to every recipient removes the draft and all of its DRAFT_MULTI rows, and nothing of
  // draft 1.
  EXPECT_EQ(multiRows(id), 0);
  EXPECT_EQ(multiRows(1), 2);
}

TEST_F(SendTest, EscInAMultiDraftKeepsTheUnsentRecipientsInDraft) {
  ASSERT_TRUE(phone_.start());
  auto sms = sendtest::connectedComponent(phone_.link());
  ASSERT_TRUE(sms);
  const std::int32_t id = saveDrafts({"+6281100001", "+6281100002", "+6281100003", "+6281100004"});
  msg_.text = "Undangan #NAMA#";
  for (const char* n : {"+6281100001", "+6281100002", "+6281100003", "+6281100004"}) addRecipient(msg_, n);
  // Stop is requested at the first status, so only +6281100001 is sent.
  ui_.stopWhen = [this] { return ui_.statuses.size() == 1; };

  SendToRecipients(sms.get(), ui_, msg_, {SendSource::Draft, id}, {.pauseMs = 0});

  EXPECT_EQ(records(FileId::SENT_ITEM).size(), 1u);
  const std::vector<Filed> drafts = records(FileId::DRAFT);
  ASSERT_EQ(drafts.size(), 2u);
  // The re-saved draft holds kMultiDraft as its number and the text with its placeholders
  // unfilled.
  EXPECT_EQ(drafts[1].number, tirva::kMultiDraft);
  EXPECT_EQ(drafts[1].text, "Undangan #NAMA#");
  // draftNumbers reads DRAFT_MULTI, which must be open for this call.
  framework::OpenFiles files({FileId::DRAFT_MULTI});
  EXPECT_EQ(tirva::draftNumbers(static_cast<std::int32_t>(drafts[1].id)),
            (std::vector<std::string>{"+6281100002", "+6281100003", "+6281100004"}));
  EXPECT_EQ(ui_.messages, (std::vector<std::string>{tirva::stoppedText(3, true)}));
}

TEST_F(SendTest, EscInAnEncipheredDraftKeepsThePlainTextInDraft) {
  ASSERT_TRUE(phone_.start());
  auto sms = sendtest::connectedComponent(phone_.link());
  ASSERT_TRUE(sms);
  const std::int32_t id = saveDrafts({"+6281100001", "+6281100002", "+6281100003"});
  msg_.text = "Undangan #NAMA#";
  msg_.enciphered = true;
  // The enciphered text is what the routine sends and files in Sent Item; the test fails early if
  // enciphering produced nothing.
  msg_.cipherText = cifra::ENCRYPTHEX_SMS(msg_.text, "kunci").hex;
  ASSERT_FALSE(msg_.cipherText.empty());
  for (const char* n : {"+6281100001", "+6281100002", "+6281100003"}) addRecipient(msg_, n);
  ui_.stopWhen = [this] { return ui_.statuses.size() == 1; };

  SendToRecipients(sms.get(), ui_, msg_, {SendSource::Draft, id}, {.pauseMs = 0});

  // The phone and Sent Item got the enciphered text; the draft of the rest
  // holds the plain one, as every draft does.
  ASSERT_EQ(received(phone_).size(), 1u);
  EXPECT_EQ(received(phone_)[0].text, msg_.cipherText);
  EXPECT_EQ(records(FileId::SENT_ITEM), (std::vector<Filed>{{1, "+6281100001", msg_.cipherText}}));
  const std::vector<Filed> drafts = records(FileId::DRAFT);
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[1].text, "Undangan #NAMA#");
  framework::OpenFiles files({FileId::DRAFT_MULTI});
  // Stopping after the first recipient leaves the other two in the draft.
  EXPECT_EQ(tirva::draftNumbers(static_cast<std::int32_t>(drafts[1].id)),
            (std::vector<std::string>{"+6281100002", "+6281100003"}));
}

TEST_F(SendTest, TheSoundSwitchesAreHonoured) {
  struct Case {
    const char* ok;
    const char* failed;
    bool refuse;
    std::vector<std::string> sounds;
  };
  // "Y" turns a sound on and "T" off: in the third case the ok sound is off but the send is
  // refused and the failed sound is on, so only sms_gagal.wav plays.
  const Case cases[] = {
      {"T", "Y", false, {}},
      {"Y", "T", true, {}},
      {"T", "Y", true, {"suara/sms_gagal.wav"}},
      {"Y", "T", false, {"suara/sms_ok.wav"}},
  };
  for (const Case& c : cases) {
    // The switches are rewritten before each case, over the "Y","Y" that folder_ was created with.
    fenum::UPDATE_KONFIGURASI(c.ok, "WAVSMSOK");
    fenum::UPDATE_KONFIGURASI(c.failed, "WAVSMSGL");
    folder_.sounds.clear();
    ui_.messages.clear();
    msg_.recipients.clear();
    msg_.text = "Halo";
    addRecipient(msg_, "+6281100001");
    std::vector<std::string> calls;
    // With no inner component, the answers come only from the map: ERROR refuses the send, and the
    // other answer is one the routine counts as sent.
    apptest::RecordingObject answers(nullptr, &calls,
                                     {{tirva::sendSmsCallText("+6281100001", "Halo", false), c.refuse ? "ERROR" : "7"}});
    SendToRecipients(&answers, ui_, msg_, {}, {.pauseMs = 0});
    EXPECT_EQ(folder_.sounds, c.sounds) << c.ok << c.failed << c.refuse;
    // The refusal message does not depend on the sound.
    EXPECT_EQ(ui_.messages.size(), c.refuse ? 1u : 0u);
  }
}

}  // namespace
