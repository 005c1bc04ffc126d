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

int RelationManager::open(int flag) { return openInPass(++passCounter, flag == 0); }

int RelationManager::openInPass(long pass, bool physical) {
  lastPass_ = pass;
  int level = me_->open();
  if (level == 0 && physical) level = me_->useFile();
  if (!filled_) fill();
  std::vector<int> added;
  for (std::size_t i = 0; i < relations_.size(); ++i) {
    RelationManager& other = relate(relations_[i].file);
    if (other.lastPass_ == pass) continue;
    (void)other.openInPass(pass, false);
    added.push_back(static_cast<int>(i));
  }
  added_.push_back(std::move(added));
  return level;
}

int RelationManager::close(int) {
  (void)me_->close();
  if (added_.empty()) return 0;
  std::vector<int> added = std::move(added_.back());
  added_.pop_back();
  for (int i : added) (void)relate(relations_[i].file).close(1);
  return 0;
}

}  // namespace ledra
