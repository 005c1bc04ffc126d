/*
 * Ties a randomly named temporary record file to a scope: the constructor names it into `name`,
 * and the destructor deletes it with its -wal, -shm and -journal side files.
 */
#include "ledra/temporary_record_file.h"

#include "ledra/system_helpers.h"

namespace ledra {

TemporaryRecordFile::TemporaryRecordFile(BoundedText& name, const std::string& folder, std::string_view prefix,
                                         int highest) {
  name = temporaryRecordName(folder, prefix, highest);
  path_ = name.value();
}

TemporaryRecordFile::~TemporaryRecordFile() { removeTemporaryRecordFile(path_); }

}  // namespace ledra
