// make_config_dat SOURCE.ini OUTPUT: builds the shipped "config.dat" from its
// readable source at build time.
//
// SOURCE holds "KEY = value" lines (blanks around both are dropped); lines
// starting with ";" or "#" and "[section]" lines are skipped. Each pair
// becomes one CONFIG record made through the record layer, so the file has
// exactly the layout and owner password the program opens. OUTPUT is
// replaced as a whole: the file is made in a fresh folder beside it and
// renamed into place.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ledra/layout.h"
#include "ledra/module.h"
#include "ledra/store.h"
#include "text/ascii.h"

namespace fs = std::filesystem;

namespace {

bool readPairs(const std::string& path, std::vector<std::pair<std::string, std::string>>& pairs) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "make_config_dat: cannot read " << path << "\n";
    return false;
  }
  std::set<std::string> seen;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string t = text::trimmed(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') continue;
    const auto eq = t.find('=');
    if (eq == std::string::npos) {
      std::cerr << path << ":" << number << ": expected KEY = value\n";
      return false;
    }
    std::string key = text::trimmed(t.substr(0, eq));
    if (key.empty() || key.size() > 20 || !seen.insert(key).second) {
      std::cerr << path << ":" << number << ": empty, too long or repeated key \"" << key << "\"\n";
      return false;
    }
    pairs.emplace_back(std::move(key), text::trimmed(t.substr(eq + 1)));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_config_dat SOURCE.ini OUTPUT\n";
    return 2;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!readPairs(argv[1], pairs)) return 1;

  const fs::path output = fs::absolute(argv[2]);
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
  for (const auto& [key, value] : pairs) {
    record.blank();
    record.setText(ledra::CONF::ID_CON, key);
    record.setText(ledra::CONF::ID_VALUE, value);
    if (ledra::Status s = config.add(); !s.ok()) {
      std::cerr << "make_config_dat: adding " << key << ": " << s.text << " " << s.fileText << "\n";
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
