// The record files of the data module: labels, prefixes, record layouts,
// keys, disk names, storage kinds, per-file access settings and relations.
//
// This is the single description every other part works from: the record
// store builds its SQLite schema from it, the CSV and line-file drivers take
// their fields from it, the record buffers size themselves by it, and the
// relation objects walk its relation lists. Declarations are immutable and
// live for the whole process.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledra {

// The declarations in declaration order (the order the per-thread access
// and relation objects are created and destroyed in): the nineteen of the
// described system, then the files of our own additions.
enum class FileId : int {
  CONTACT,
  CONTACT_CSV,
  LOG_PROGRAM,
  CONTACT_TMP,
  CONFIG,
  CONTACT_CSV_BROWSE,
  GRUP_KONTAK,
  CONTACT_ALIAS,
  INBOX,
  TRASH,
  DRAFT_MULTI,
  SENT_ITEM,
  DRAFT,
  INBOX_TMP,
  HASIL_PENCARIAN,
  DBSMS,
  OUTBOX,
  SENT_ITEM_TMP,
  EXPORT_TEXT,
  LAPORAN_KIRIM,  // delivery reports of sent messages, one record per part
};
inline constexpr int kFileCount = 20;

enum class FieldType : std::uint8_t {
  Long,     // signed 32-bit
  Byte,     // unsigned 8-bit flag
  Date,     // runtime day number (1 Jan 1801 = 4)
  Time,     // hundredths of a second since midnight + 1
  Decimal,  // packed decimal without places; `digits` bounds it
  CString,  // zero-terminated text: at most width-1 characters
  String,   // blank-padded text: at most width characters
};

struct FieldDecl {
  std::string name;    // with prefix: "INB:TEXT"
  std::string column;  // without prefix: "TEXT" (the SQLite column)
  FieldType type;
  int width;     // bytes in the record layout
  int maxChars;  // texts: longest value in characters; decimals: digits
  bool isText() const { return type == FieldType::CString || type == FieldType::String; }
};

struct KeyComponent {
  int field;  // index into FileDecl::fields
  bool descending;
};

struct KeyDecl {
  std::string name;         // "CON:PRIMARYKEY"
  std::string description;  // "CON:PrimaryKey"
  std::vector<KeyComponent> components;
  bool unique;       // false: duplicates allowed
  bool ignoreCase;   // text components compare without letter case/accents
  bool primary;
  std::string indexName;  // SQLite index name: "CONTACT_PRIMARYKEY"
};

enum class StorageKind : std::uint8_t { RecordStore, Delimited, LineFile };

// Access modes of an open: access in the two low bits, sharing above.
inline constexpr int kOpenReadOnly = 0x00;
inline constexpr int kOpenReadWrite = 0x02;
inline constexpr int kDenyAll = 0x10;
inline constexpr int kDenyNone = 0x40;
inline constexpr int kOpenExclusive = kOpenReadWrite | kDenyAll;  // 0x12
inline constexpr int kOpenShared = kOpenReadWrite | kDenyNone;    // 0x42

struct RelationDecl {
  FileId related;
  int relatedKey;  // key index in the related file, -1 when declared without one
  std::vector<std::pair<int, int>> links;  // (own field, related field)
};

struct FileDecl {
  FileId id;
  std::string label;   // "CONTACT_ALIAS"
  std::string prefix;  // "CONALIAS"
  StorageKind kind;
  std::string diskName;    // fixed name ("data/contact.dat"), empty when bound to a global
  std::string nameGlobal;  // "GLO:CONTACT_TMP" for name-bound files, else empty
  std::string table;       // table of the disk file: label of its first declaration
  int recordSize;
  std::vector<FieldDecl> fields;
  std::vector<KeyDecl> keys;
  int primaryKey;  // 1-based position of the primary key, 0 when none
  bool create;     // create the file when an open finds it missing
  int openMode;    // kOpenExclusive or kOpenShared
  int lockRecover; // seconds
  bool lazyOpen;
  std::string driverOptions;  // "/QUICKSCAN=ON" for the line files
  std::vector<RelationDecl> relations;  // in declaration order

  // Field index by name, with or without prefix ("INB:TEXT" or "TEXT"); -1 if none.
  int fieldIndex(std::string_view name) const;
  // Key index by name or description, case-insensitive; -1 if none.
  int keyIndex(std::string_view name) const;
};

const FileDecl& declaration(FileId id);
const std::array<FileDecl, kFileCount>& declarations();
// Lookup by label ("INBOX"); nullptr when unknown.
const FileDecl* declarationByLabel(std::string_view label);

// Typed handles for the system's field and key names, e.g. INB::TEXT,
// INB::ITANGGAL_JAM. A handle is an index into the file's fields or keys.
struct Field {
  int index;
};
struct Key {
  int index;
};

}  // namespace ledra

#include "ledra/field_names.h"
