// What the virtual phone says about itself: fixed identity and radio values
// that tests and users can rely on.
#pragma once

namespace phonesim::profile {

inline constexpr const char* kManufacturer = "Tirva";
inline constexpr const char* kModel = "Virtual Phone";
inline constexpr const char* kRevision = "TVP 1.0";
inline constexpr const char* kImei = "356938035643809";
// The test network (MCC 001, MNC 01): no real operator is named.
inline constexpr const char* kImsi = "001010123456789";
inline constexpr const char* kOwnNumber = "+6281234500001";
inline constexpr const char* kServiceCentre = "+6281100000";
inline constexpr const char* kOperator = "Tirva Cell";
inline constexpr const char* kOperatorNumeric = "00101";
inline constexpr int kRssi = 20;          // +CSQ: 20 = -73 dBm
inline constexpr int kBatteryPercent = 80;
inline constexpr int kCapacitySM = 500;   // slots per memory
inline constexpr int kCapacityME = 1000;

}  // namespace phonesim::profile
