// Shared by the search benchmarks: SMS-like texts made of everyday words,
// and the real window "Mencari Data SMS" (offscreen) driven to a search.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <random>
#include <string>

#include "framework/record_list_view.h"
#include "quira/search.h"
#include "timed_run.h"

namespace benchsupport {

// A text of `length` characters from words of lowercase letters; `hit`
// puts `word` (10 characters) in the middle.
inline std::string makeText(std::mt19937& rng, int length, bool hit, const std::string& word) {
  static const char* const words[] = {"kabar", "besok", "rapat", "jam", "kantor", "tolong", "kirim", "data",
                                      "pesan", "terima", "kasih", "sudah", "sampai", "rumah", "nanti", "malam"};
  std::string t;
  while (static_cast<int>(t.size()) < length) {
    if (!t.empty()) t += ' ';
    t += words[rng() % 16];
  }
  t.resize(static_cast<std::size_t>(length));
  if (t.back() == ' ') t.back() = 'a';
  if (hit) t.replace(t.size() / 2 - std::min<std::size_t>(t.size() / 2, 5), std::min<std::size_t>(10, t.size()), word);
  return t;
}

struct SearchTiming {
  double window = 1e9;  // " &Cari" to the first page painted, best of the rounds
  double scan = 1e9;    // quira::searchMessages alone, best of the rounds
  long rows = -1;
};

// Opens "Mencari Data SMS", types `word`, ticks every folder, presses
// " &Cari" `rounds` times and paints the list after each; then times the
// scan alone as often.
inline SearchTiming searchInWindow(const std::string& word, int rounds, const char* bench) {
  SearchTiming t;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!w) fail(bench, "opening the search window");
    w->findChild<QLineEdit*>("LOC:DATA_DICARI")->setText(QString::fromStdString(word));
    for (QCheckBox* box : w->findChildren<QCheckBox*>()) box->setChecked(true);
    auto* cari = w->findChild<QAbstractButton*>("CARI");
    auto* list = w->findChild<framework::RecordListView*>("LIST");
    for (int i = 0; i < rounds; ++i) {
      const auto a = Clock::now();
      cari->click();
      (void)list->grab();
      t.window = std::min(t.window, ms(a, Clock::now()));
      QCoreApplication::processEvents();  // many hits: the rest are listed after the first paint
      t.rows = list->model()->rowCount();
    }
    quira::SearchFolders all;
    all.fill(true);
    for (int i = 0; i < rounds; ++i) {
      long hits = 0;
      const auto a = Clock::now();
      if (!quira::searchMessages(word, all, hits).ok()) fail(bench, "searching");
      t.scan = std::min(t.scan, ms(a, Clock::now()));
    }
    w->reject();
  });
  quira::MENCARI_DATA_SMS();
  return t;
}

}  // namespace benchsupport
