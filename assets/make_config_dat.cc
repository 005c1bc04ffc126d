// make_config_dat OUTPUT: builds the shipped "config.dat" at build time.
//
// The file holds one CONFIG record per setting of the program's key table
// (fenum::kSettings in fenum/config.h), each with its first-run value, made
// through the record layer so that the file has exactly the layout and
// owner password the program opens. OUTPUT is replaced as a whole: the file
// is made in a fresh folder beside it and renamed into place.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "fenum/config.h"
#include "ledra/layout.h"
#include "ledra/module.h"
#include "ledra/store.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_config_dat OUTPUT\n";
    return 2;
  }
  const fs::path output = fs::absolute(argv[1]);
  const fs::path work = output.parent_path() / (output.filename().string() + ".work");
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  if (ec || ::chdir(work.c_str()) != 0) {
    std::cerr << "make_config_dat: cannot use " << work << "\n";
    return 1;
  }

  // CONFIG is the one record file the program never creates; make it here.
  if (ledra::Status s = ledra::createRecordFile(ledra::FileId::CONFIG, "config.dat"); !s.ok()) {
    std::cerr << "make_config_dat: " << s.text << " " << s.fileText << "\n";
    return 1;
  }
  ledra::FileManager& config = ledra::access(ledra::FileId::CONFIG);
  if (config.open() != 0) return 1;  // the record layer has said why
  if (ledra::Status s = config.beginBatch(); !s.ok()) {
    std::cerr << "make_config_dat: " << s.text << "\n";
    return 1;
  }
  ledra::RecordBuffer& record = config.buffer();
  for (const fenum::Setting* setting : fenum::kSettings) {
    record.blank();
    record.setText(ledra::CONF::ID_CON, setting->key);
    record.setText(ledra::CONF::ID_VALUE, setting->firstRun);
    if (ledra::Status s = config.add(); !s.ok()) {
      std::cerr << "make_config_dat: adding " << setting->key << ": " << s.text << " " << s.fileText << "\n";
      return 1;
    }
  }
  if (ledra::Status s = config.flush(); !s.ok()) {
    std::cerr << "make_config_dat: " << s.text << " " << s.fileText << "\n";
    return 1;
  }
  (void)config.close();

  fs::rename(work / "config.dat", output, ec);
  if (ec) {
    std::cerr << "make_config_dat: cannot write " << output << ": " << ec.message() << "\n";
    return 1;
  }
  fs::remove_all(work, ec);
  return 0;
}
