// Field and key handles under the system's names: INB::TEXT is the field
// "INB:TEXT", INB::ITANGGAL_JAM the key "INB:ITANGGAL_JAM". Indexes follow the
// declaration order of layout.h. Included by ledra/layout.h.
#pragma once

namespace ledra {

namespace CON {
inline constexpr Field NO{0}, NAMA{1}, NO_HANDPHONE{2}, ALAMAT{3}, KODE_GRUP{4};
inline constexpr Key PRIMARYKEY{0}, INAMA{1}, IALAMAT{2}, INO_HANDPHONE{3}, IKODE_GRUP{4};
}  // namespace CON

namespace CONALIAS {
inline constexpr Field NO{0}, NAMA{1}, NO_HANDPHONE{2}, ALAMAT{3}, KODE_GRUP{4};
inline constexpr Key PRIMARYKEY{0}, INAMA{1}, IALAMAT{2}, INO_HANDPHONE{3}, IKODE_GRUP{4};
}  // namespace CONALIAS

namespace CONTMP {
inline constexpr Field NO{0}, NAMA{1}, NO_HANDPHONE{2}, ALAMAT{3}, KODE_GRUP{4};
inline constexpr Key PRIMARYKEY{0}, INAMA{1}, IALAMAT{2}, INO_HANDPHONE{3}, IKODE_GRUP{4};
}  // namespace CONTMP

namespace GRPKONT {
inline constexpr Field KODE_GRUP{0}, NAMA_GRUP{1}, KETERANGAN{2};
inline constexpr Key IKODE_GRUP{0}, INAMA_GRUP{1};
}  // namespace GRPKONT

namespace INB {
inline constexpr Field ID{0}, TANGGAL{1}, JAM{2}, NO_HANDPHONE{3}, SMSC{4}, TEXT{5}, INDEX{6}, TD{7};
inline constexpr Key PRIMARYKEY{0}, ITANGGAL_JAM{1}, INO_HANDPHONE{2};
}  // namespace INB

namespace INBTMP {
inline constexpr Field ID{0}, TANGGAL{1}, JAM{2}, NO_HANDPHONE{3}, SMSC{4}, TEXT{5}, INDEX{6}, TD{7};
inline constexpr Key PRIMARYKEY{0}, ITANGGAL_JAM{1}, INO_HANDPHONE{2};
}  // namespace INBTMP

namespace TRSH {
inline constexpr Field ID{0}, TANGGAL{1}, JAM{2}, NO_HANDPHONE{3}, SMSC{4}, TEXT{5}, TD{6};
inline constexpr Key PRIMARYKEY{0}, ITANGGAL_JAM{1}, INO_HANDPHONE{2};
}  // namespace TRSH

namespace SITEM {
inline constexpr Field ID{0}, TANGGAL{1}, JAM{2}, NO_HANDPHONE{3}, TEXT{4}, MSG_REFERENCE{5}, TD{6};
inline constexpr Key PRIMARYKEY{0}, ITANGGAL_JAM{1}, INO_HANDPHONE{2};
}  // namespace SITEM

namespace SITEMTMP {
inline constexpr Field ID{0}, TANGGAL{1}, JAM{2}, NO_HANDPHONE{3}, TEXT{4}, MSG_REFERENCE{5}, TD{6};
inline constexpr Key PRIMARYKEY{0}, ITANGGAL_JAM{1}, INO_HANDPHONE{2};
}  // namespace SITEMTMP

namespace DRF {
inline constexpr Field ID{0}, TANGGAL{1}, JAM{2}, NO_HANDPHONE{3}, TEXT{4}, TD{5};
inline constexpr Key PRIMARYKEY{0}, ITANGGAL_JAM{1}, INO_HANDPHONE{2};
}  // namespace DRF

namespace OUTB {
inline constexpr Field ID{0}, TANGGAL{1}, JAM{2}, NO_HANDPHONE{3}, TEXT{4}, TD{5};
inline constexpr Key PRIMARYKEY{0}, ITANGGAL_JAM{1}, INO_HANDPHONE{2};
}  // namespace OUTB

namespace DRFMUL {
inline constexpr Field ID{0}, NO{1}, NO_HANDPHONE{2};
inline constexpr Key PRIMARYKEY{0}, IID{1}, INO_HANDPHONE{2};
}  // namespace DRFMUL

namespace DBS {
inline constexpr Field TANGGAL{0}, JAM{1}, NO_HANDPHONE{2}, SMSC{3}, TEXT{4}, TD{5};
inline constexpr Key ITANGGAL_JAM{0}, INO_HANDPHONE{1};
}  // namespace DBS

namespace HSLPENC {
inline constexpr Field TANGGAL{0}, JAM{1}, NO_HANDPHONE{2}, SMSC{3}, TEXT{4};
inline constexpr Key ITANGGAL_JAM{0}, INO_HANDPHONE{1};
}  // namespace HSLPENC

namespace CONF {
inline constexpr Field ID_CON{0}, ID_VALUE{1};
inline constexpr Key PRIMARY{0};
}  // namespace CONF

namespace CONCSV {
inline constexpr Field NAMA{0}, ALAMAT{1}, NO_HP{2};
}  // namespace CONCSV

namespace CONCSVBRW {
inline constexpr Field NAMA{0}, ALAMAT{1}, NO_HP{2};
}  // namespace CONCSVBRW

namespace LOG {
inline constexpr Field BARIS{0};
}  // namespace LOG

namespace EXPTXT {
inline constexpr Field BARIS{0};
}  // namespace EXPTXT

namespace LAPKIR {
inline constexpr Field ID_SENT{0}, REFERENSI{1}, NO_HANDPHONE{2}, STATUS{3}, TANGGAL{4}, JAM{5}, STATUS_SMS{6};
inline constexpr Key IID_SENT{0}, IREFERENSI{1};
}  // namespace LAPKIR

}  // namespace ledra
