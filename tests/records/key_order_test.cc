// Randomised check of the cursors against a model: contacts are added,
// changed and deleted at random, and every key is read forwards, backwards,
// from random key values and with turns, comparing with the model's order
// (key value under the text order, then storage order).
#include <algorithm>
#include <random>

#include "../../records/collation.h"
#include "record_test_support.h"

namespace ledra {
namespace {

using testing::WorkFolder;

struct Contact {
  long seq;  // storage order
  std::int64_t no;
  std::string nama, phone;
  std::int64_t group;
};

class KeyOrder : public WorkFolder {};

int compareBy(const Contact& a, const Contact& b, int key) {
  switch (key) {
    case 0: return a.no == b.no ? 0 : (a.no > b.no ? -1 : 1);  // descending
    case 1: return compareNoCase(a.nama, b.nama);
    case 3: return compareNoCase(a.phone, b.phone);
    default: return a.group == b.group ? 0 : (a.group < b.group ? -1 : 1);
  }
}

std::vector<long> modelOrder(std::vector<Contact> all, int key) {
  std::stable_sort(all.begin(), all.end(), [&](const Contact& a, const Contact& b) {
    int c = compareBy(a, b, key);
    return c != 0 ? c < 0 : a.seq < b.seq;
  });
  std::vector<long> out;
  for (const Contact& c : all) out.push_back(c.no);
  return out;
}

TEST_F(KeyOrder, CursorsFollowTheModel) {
  const std::vector<std::string> names = {"adi",  "Adi",    "ADI",          "\xC3\x81" "di", "budi", "B\xC3\xBC" "di",
                                          "citra", "\xC3\xA7itra", "dewi", "",      "zz",   "\xC5\xBD" "ofia"};
  std::mt19937 rng(2024);
  auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
  FileManager& f = access(FileId::CONTACT);
  ASSERT_EQ(f.open(), 0);
  std::vector<Contact> model;
  long seq = 0;
  std::int64_t nextNo = 1;
  auto fill = [&](const Contact& c) {
    RecordBuffer& b = f.buffer();
    b.blank();
    b.setNumber(CON::NO, c.no);
    b.setText(CON::NAMA, c.nama);
    b.setText(CON::NO_HANDPHONE, c.phone);
    b.setNumber(CON::KODE_GRUP, c.group);
  };
  auto readNo = [&] { return f.buffer().number(CON::NO); };
  auto find = [&](std::int64_t no) {
    return std::find_if(model.begin(), model.end(), [&](const Contact& c) { return c.no == no; });
  };

  for (int step = 0; step < 400; ++step) {
    const int action = static_cast<int>(rng() % 10);
    if (action < 6 || model.empty()) {
      Contact c{seq++, nextNo++, pick(names), "08" + std::to_string(rng() % 5), static_cast<std::int64_t>(rng() % 4)};
      fill(c);
      ASSERT_TRUE(f.add().ok());
      model.push_back(c);
    } else {
      // Reach a random record through the primary key, then change or delete it.
      const Contact target = model[rng() % model.size()];
      f.buffer().setNumber(CON::NO, target.no);
      ASSERT_TRUE(f.positionKeyValue(CON::PRIMARYKEY).ok());
      ASSERT_TRUE(f.next().ok());
      ASSERT_EQ(readNo(), target.no);
      if (action < 8) {
        f.buffer().setText(CON::NAMA, pick(names));
        f.buffer().setNumber(CON::KODE_GRUP, static_cast<std::int64_t>(rng() % 4));
        ASSERT_TRUE(f.change().ok());
        auto it = find(target.no);
        it->nama = f.buffer().text(CON::NAMA);
        it->group = f.buffer().number(CON::KODE_GRUP);
      } else {
        ASSERT_TRUE(f.remove().ok());
        model.erase(find(target.no));
      }
    }
    if (step % 50 != 49) continue;

    for (int key : {0, 1, 3, 4}) {
      SCOPED_TRACE("key " + std::to_string(key) + " step " + std::to_string(step));
      const std::vector<long> expect = modelOrder(model, key);
      std::vector<long> got;
      ASSERT_TRUE(f.positionKeyStart(Key{key}).ok());
      while (f.next().ok()) got.push_back(readNo());
      EXPECT_EQ(got, expect);
      got.clear();
      ASSERT_TRUE(f.positionKeyStart(Key{key}).ok());
      while (f.previous().ok()) got.push_back(readNo());
      EXPECT_EQ(got, std::vector<long>(expect.rbegin(), expect.rend()));

      // From a random record's key value: the first record at or after it.
      for (int probe = 0; probe < 10; ++probe) {
        const Contact& at = model[rng() % model.size()];
        fill(at);
        ASSERT_TRUE(f.positionKeyValue(Key{key}).ok());
        std::size_t first = 0;
        const std::vector<long>& order = expect;
        while (first < order.size() && compareBy(*find(order[first]), at, key) < 0) ++first;
        std::vector<long> tail;
        for (int k = 0; k < 3 && f.next().ok(); ++k) tail.push_back(readNo());
        std::vector<long> want(order.begin() + first, order.begin() + std::min(order.size(), first + 3));
        EXPECT_EQ(tail, want);
        // One back lands on the record before the last read; after running
        // off the end, on the last record read.
        if (!tail.empty()) {
          ASSERT_TRUE(f.previous().ok());
          EXPECT_EQ(readNo(), tail.size() == 3 ? tail[1] : tail.back());
        }
      }
    }
    // Natural order is storage order.
    std::vector<long> got, expect;
    for (const Contact& c : model) expect.push_back(c.no);
    ASSERT_TRUE(f.positionStart().ok());
    while (f.next().ok()) got.push_back(readNo());
    EXPECT_EQ(got, expect);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace ledra
