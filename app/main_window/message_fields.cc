/*
 * Looks up, once per folder, the field and key indices the message files share. Callers then name
 * ID, TEXT and the rest through one MessageFields value instead of per-file constants. A
 * declaration lacking any of them throws std::out_of_range.
 */
#include "message_fields.h"

#include <array>
#include <optional>
#include <stdexcept>

namespace tirva {
namespace {

ledra::Field resolve(const ledra::FileDecl& file, const char* name) {
  const int index = file.fieldIndex(name);
  if (index < 0) throw std::out_of_range(file.label + " has no field " + name);
  return ledra::Field{index};
}

ledra::Key resolveKey(const ledra::FileDecl& file, const char* name) {
  // Key names are looked up with the file's prefix, as in INB:ITANGGAL_JAM, while field names are
  // looked up bare.
  const int index = file.keyIndex(file.prefix + ':' + name);
  if (index < 0) throw std::out_of_range(file.label + " has no key " + name);
  return ledra::Key{index};
}

}  // namespace

const MessageFields& messageFields(ledra::FileId folder) {
  // Filled on first use; the declarations never change while running.
  static std::array<std::optional<MessageFields>, ledra::kFileCount> resolved;
  std::optional<MessageFields>& slot = resolved[static_cast<std::size_t>(folder)];
  // If a lookup throws, the slot stays empty, so the next call tries the resolution again.
  if (!slot) {
    const ledra::FileDecl& f = ledra::declaration(folder);
    slot = MessageFields{&f,
                         resolve(f, "ID"),
                         resolve(f, "TANGGAL"),
                         resolve(f, "JAM"),
                         resolve(f, "NO_HANDPHONE"),
                         resolve(f, "TEXT"),
                         resolve(f, "TD"),
                         resolveKey(f, "ITANGGAL_JAM"),
                         resolveKey(f, "INO_HANDPHONE")};
  }
  return *slot;
}

}  // namespace tirva
