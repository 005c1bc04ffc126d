// Child process of the store tests.
//
//   records_child hold DIR LABEL SECONDS   open LABEL in DIR, print "ready", sleep
//   records_child batch DIR                write batches to INBOX and DRAFT_MULTI
//                                          until killed; prints "ready" once open,
//                                          then "INBOX n" / "DRAFT_MULTI n" after
//                                          each flush of batch n returned
//
// A batch n adds kBatch records to INBOX (INB:INDEX = n) and kBatch recipients
// to DRAFT_MULTI (DRFMUL:ID = its own batch number), each file in one batch ended by flush.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ledra/layout.h"
#include "ledra/module.h"

using namespace ledra;

constexpr int kBatch = 40;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  if (chdir(argv[2]) != 0) return 2;
  if (mode == "hold" && argc >= 5) {
    const FileDecl* d = declarationByLabel(argv[3]);
    if (!d) return 2;
    FileManager& f = access(d->id);
    if (f.open() != 0 || f.useFile() != 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    sleep(static_cast<unsigned>(std::atoi(argv[4])));
    return 0;
  }
  if (mode != "batch") return 2;
  FileManager& inbox = access(FileId::INBOX);
  FileManager& multi = access(FileId::DRAFT_MULTI);
  if (inbox.open() != 0 || multi.open() != 0 || inbox.useFile() != 0 || multi.useFile() != 0) return 1;
  // Each file numbers its own batches: a kill between the two flushes leaves
  // one file a batch ahead of the other.
  long n = 0, m = 0;
  if (inbox.positionStart().ok() && inbox.previous().ok()) n = inbox.buffer().number(INB::INDEX) + 1;
  if (multi.positionStart().ok() && multi.previous().ok()) m = multi.buffer().number(DRFMUL::ID) + 1;
  std::printf("ready\n");
  std::fflush(stdout);
  const std::string text(160, 'x');  // short texts keep the checks after each kill quick
  for (;; ++n, ++m) {
    if (!inbox.beginBatch().ok() || !multi.beginBatch().ok()) return 1;
    for (int k = 0; k < kBatch; ++k) {
      RecordBuffer& b = inbox.buffer();
      b.blank();
      b.setNumber(INB::ID, n * kBatch + k + 1);
      b.setNumber(INB::INDEX, n);
      b.setText(INB::TEXT, text);
      if (!inbox.add().ok()) return 1;
      RecordBuffer& r = multi.buffer();
      r.setNumber(DRFMUL::ID, m);
      r.setNumber(DRFMUL::NO, k + 1);
      r.setText(DRFMUL::NO_HANDPHONE, "0812" + std::to_string(k));
      if (!multi.add().ok()) return 1;
    }
    // Each flush that returned is reported at once, so the test can check
    // that the batch survives the kill.
    if (!inbox.flush().ok()) return 1;
    std::printf("INBOX %ld\n", n);
    std::fflush(stdout);
    if (!multi.flush().ok()) return 1;
    std::printf("DRAFT_MULTI %ld\n", m);
    std::fflush(stdout);
  }
}
