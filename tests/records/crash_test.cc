// A process killed in the middle of a batch leaves every file openable, with
// each batch stored entirely or not at all. The child (records_child batch)
// writes batches of 40 records to INBOX (exclusive) and DRAFT_MULTI (shared)
// and is killed with SIGKILL at a random moment, many times over; after each
// kill the test opens both files and checks every batch, and that every
// batch whose flush had returned before the kill is there.
#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "record_test_support.h"

namespace ledra {
namespace {

using testing::Child;
using testing::WorkFolder;

constexpr int kBatch = 40;  // as in record_child.cc
constexpr int kRounds = 200;

class Crash : public WorkFolder {};

// Counts the records of each batch number held in `field`; every batch from
// 0 to the highest must be complete.
void expectWholeBatches(FileManager& f, Field field, const char* what, int round, long& batches) {
  ASSERT_EQ(f.open(), 0) << what;
  ASSERT_TRUE(f.positionStart().ok()) << what << " round " << round;
  std::map<long, int> perBatch;
  Status s;
  while ((s = f.next()).ok()) perBatch[static_cast<long>(f.buffer().number(field))]++;
  EXPECT_EQ(s.code, kRecordNotAvailable) << what << " round " << round << ": " << s.fileText;
  long expect = 0;
  for (auto [batch, n] : perBatch) {
    EXPECT_EQ(batch, expect++) << what << " round " << round;
    EXPECT_EQ(n, kBatch) << what << " batch " << batch << " round " << round;
  }
  batches = static_cast<long>(perBatch.size());
  (void)f.close();
}

TEST_F(Crash, KilledBatchesAreAllOrNothing) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayMs(0, 60);
  long inboxBatches = 0, multiBatches = 0, lastInbox = 0;
  int killsMidWrite = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::map<std::string, long> flushed{{"INBOX", -1}, {"DRAFT_MULTI", -1}};  // last batch reported flushed
    {
      Child child({testing::childProgram(), "batch", dir_});
      ASSERT_TRUE(child.started());
      // Half the rounds kill as soon as the child runs (during its open or
      // the file's creation), the rest once it is writing.
      if (round % 2) {
        ASSERT_TRUE(child.ready()) << "round " << round;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
      child.kill(SIGKILL);
      std::istringstream reports(child.rest());
      for (std::string line; std::getline(reports, line);) {
        std::istringstream words(line);
        std::string file;
        long batch;
        if (words >> file >> batch) flushed[file] = batch;  // "ready" has no number
      }
    }
    if (!std::filesystem::exists("data/inbox.dat")) continue;
    expectWholeBatches(access(FileId::INBOX), INB::INDEX, "INBOX", round, inboxBatches);
    expectWholeBatches(access(FileId::DRAFT_MULTI), DRFMUL::ID, "DRAFT_MULTI", round, multiBatches);
    EXPECT_GT(inboxBatches, flushed["INBOX"]) << "round " << round;  // batches 0..n are n + 1
    EXPECT_GT(multiBatches, flushed["DRAFT_MULTI"]) << "round " << round;
    if (inboxBatches > lastInbox) ++killsMidWrite;
    lastInbox = inboxBatches;
    if (HasFailure()) break;
  }
  EXPECT_TRUE(titles().empty());  // no open ever needed a repair
  // Creations cut short leave nothing behind once a file has been made.
  for (const auto& e : std::filesystem::directory_iterator("data"))
    EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path();
  EXPECT_GT(killsMidWrite, kRounds / 4);  // the children did get to write
  std::printf("batches stored: INBOX %ld, DRAFT_MULTI %ld\n", inboxBatches, multiBatches);
}

}  // namespace
}  // namespace ledra
