#include "ledra/access.h"
#include "ledra/module.h"

namespace ledra {
namespace {
// Open passes are numbered per thread, like the objects they walk.
thread_local long passCounter = 0;
}  // namespace

RelationManager::RelationManager(FileManager& me, FileId id) : me_(&me), id_(id) {}

void RelationManager::fill() {
  for (const RelationDecl& r : declaration(id_).relations) relations_.push_back({r.related, r.relatedKey, r.links});
  filled_ = true;
}

int RelationManager::open(int flag) {
  std::vector<FileManager*> counted;
  const int level = openInPass(++passCounter, flag == 0, counted);
  opens_.push_back(std::move(counted));
  return level;
}

int RelationManager::openInPass(long pass, bool physical, std::vector<FileManager*>& counted) {
  lastPass_ = pass;
  int level = me_->open();
  counted.push_back(me_);
  if (level == 0 && physical) level = me_->useFile();
  if (!filled_) fill();
  for (const Related& r : relations_) {
    RelationManager& other = relate(r.file);
    if (other.lastPass_ != pass) (void)other.openInPass(pass, false, counted);
  }
  return level;
}

// The uses an open counted are kept with the object that was opened, so a
// close gives back exactly what one of its own opens took, however the opens
// and closes of different objects interleave.
int RelationManager::close(int) {
  if (opens_.empty()) return me_->close();
  const std::vector<FileManager*> counted = std::move(opens_.back());
  opens_.pop_back();
  for (FileManager* f : counted) (void)f->close();
  return 0;
}

}  // namespace ledra
