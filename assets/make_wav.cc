// make_wav OUTPUT FREQUENCY:MILLISECONDS... writes a short sound as a PCM
// WAV file (22050 Hz, 16-bit, mono): one sine tone per argument, in order,
// each faded in and out over 5 ms so that it does not click. The build
// makes the two sounds played after sending with it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_wav OUTPUT FREQUENCY:MILLISECONDS...\n";
    return 2;
  }
  std::vector<std::int16_t> samples;
  for (int i = 2; i < argc; ++i) {
    double hz = 0;
    int ms = 0;
    if (std::sscanf(argv[i], "%lf:%d", &hz, &ms) != 2 || hz <= 0 || ms <= 0 || ms > 10000) {
      std::cerr << "make_wav: bad tone \"" << argv[i] << "\"\n";
      return 2;
    }
    const int n = kRate * ms / 1000;
    const int fade = kRate * 5 / 1000;
    for (int k = 0; k < n; ++k) {
      double gain = 0.5;
      if (k < fade) gain *= static_cast<double>(k) / fade;
      if (n - k < fade) gain *= static_cast<double>(n - k) / fade;
      samples.push_back(static_cast<std::int16_t>(std::lround(32767.0 * gain * std::sin(2 * kPi * hz * k / kRate))));
    }
  }
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string wav = "RIFF";
  put32(wav, 36 + dataBytes);
  wav += "WAVEfmt ";
  put32(wav, 16);
  put16(wav, 1);  // PCM
  put16(wav, 1);  // mono
  put32(wav, kRate);
  put32(wav, kRate * 2);
  put16(wav, 2);
  put16(wav, 16);
  wav += "data";
  put32(wav, dataBytes);
  for (std::int16_t s : samples) put16(wav, static_cast<std::uint16_t>(s));

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
  if (!out) {
    std::cerr << "make_wav: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
