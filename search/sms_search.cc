// The scan behind "Mencari Data SMS": every chosen folder read in file
// order, each hit copied into HASIL_PENCARIAN. The store picks the hits
// (ledra::Browse::eachHolding), so a folder of a million SMS costs one pass
// of SQLite over its texts rather than a million records read into buffers.
#include "ledra/browse.h"
#include "ledra/module.h"
#include "quira/search.h"

namespace quira {
namespace {

namespace HSLPENC = ledra::HSLPENC;

// The fields of one folder that a hit copies; `smsc` is -1 for the folders
// whose records have no service centre (Outbox, Draft, Sent Item).
struct FolderFields {
  ledra::Field date, time, number, text;
  int smsc;
};

FolderFields fieldsOf(ledra::FileId folder) {
  const ledra::FileDecl& d = ledra::declaration(folder);
  auto field = [&](const char* name) { return ledra::Field{d.fieldIndex(name)}; };
  return {field("TANGGAL"), field("JAM"), field("NO_HANDPHONE"), field("TEXT"), d.fieldIndex("SMSC")};
}

}  // namespace

ledra::Status searchMessages(std::string_view text, const SearchFolders& folders, long& hits) {
  hits = 0;
  ledra::FileManager& results = ledra::access(ledra::FileId::HASIL_PENCARIAN);
  ledra::Status s = results.empty();
  if (!s.ok()) return s;
  if (text.empty()) return ledra::Status::Ok();
  s = results.beginBatch();
  if (!s.ok()) return s;
  ledra::RecordBuffer& hit = results.buffer();
  for (std::size_t i = 0; i < kSearchOrder.size() && s.ok(); ++i) {
    if (!folders[i]) continue;
    const FolderFields f = fieldsOf(kSearchOrder[i]);
    const ledra::Browse folder(ledra::access(kSearchOrder[i]));
    s = folder.eachHolding(f.text.index, text, [&](const ledra::RecordBuffer& message) {
      hit.blank();
      hit.setDate(HSLPENC::TANGGAL, message.date(f.date));
      hit.setTime(HSLPENC::JAM, message.time(f.time));
      hit.setText(HSLPENC::NO_HANDPHONE, message.textRef(f.number));
      if (f.smsc >= 0) hit.setText(HSLPENC::SMSC, message.textRef(ledra::Field{f.smsc}));
      hit.setText(HSLPENC::TEXT, message.textRef(f.text));
      const ledra::Status added = results.add();
      if (added.ok()) ++hits;
      return added;
    });
  }
  const ledra::Status flushed = results.flush();
  return s.ok() ? flushed : s;
}

}  // namespace quira
