// The built-in event sounds as the generator writes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "event_sounds.hpp"
#include "little_endian.hpp"

namespace {

using merovin::testing::little_endian;

using merovin::sounds::kSampleRate;

// An unknown id throws out_of_range, which the test reports as a failure.
const merovin::sounds::EventSound& sound(const std::string& id) {
  for (const auto& s : merovin::sounds::event_sounds()) {
    if (s.id == id) return s;
  }
  throw std::out_of_range(id);
}

// Samples of one sound, through its WAVE file: exactly RIFF, a 16-byte PCM
// format chunk (mono, 16-bit, 22,050 Hz) and one data chunk.
std::vector<int16_t> decoded(const std::string& id) {
  // Each call renders and encodes the sound anew.
  const auto wav = merovin::sounds::wav_file(merovin::sounds::render(sound(id)));
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  // The RIFF size counts everything after its 8-byte header.
  EXPECT_EQ(little_endian(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(&wav[8], "WAVEfmt ", 8), 0);
  EXPECT_EQ(little_endian(wav, 16, 4), 16u);
  EXPECT_EQ(little_endian(wav, 20, 2), 1u);  // PCM
  EXPECT_EQ(little_endian(wav, 22, 2), 1u);  // mono
  EXPECT_EQ(little_endian(wav, 24, 4), kSampleRate);
  // Byte rate is 22,050 * 2 = 44,100, since each mono 16-bit frame takes 2 bytes; the block align
  // below is those same 2 bytes.
  EXPECT_EQ(little_endian(wav, 28, 4), kSampleRate * 2);
  EXPECT_EQ(little_endian(wav, 32, 2), 2u);
  EXPECT_EQ(little_endian(wav, 34, 2), 16u);
  EXPECT_EQ(std::memcmp(&wav[36], "data", 4), 0);
  EXPECT_EQ(little_endian(wav, 40, 4), wav.size() - 44);  // nothing after the data
  // An odd final byte would be dropped.
  std::vector<int16_t> samples((wav.size() - 44) / 2);
  // The cast turns the unsigned value back into a signed sample: 0xFFFF becomes -1.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(little_endian(wav, 44 + 2 * i, 2));
  return samples;
}

TEST(EventSounds, LengthsAndPeaks) {
  struct Case {
    const char* id;
    size_t samples;
    double peak_dbfs;
  };
  // Counts follow from the length at 22,050 Hz: 0.25 s * 22,050 = 5512.5, stored as 5512.
  const Case cases[] = {
      {"ringtone", 134946, -9},  // 6.12 s
      {"outgoing", 112455, -17}, // 5.10 s
      {"message", 4079, -12},    // 0.185 s
      {"connect", 5512, -12},    // 0.25 s
      {"hangup", 7056, -14},     // 0.32 s
  };
  ASSERT_EQ(merovin::sounds::event_sounds().size(), std::size(cases));
  for (const auto& c : cases) {
    const auto samples = decoded(c.id);
    EXPECT_EQ(samples.size(), c.samples) << c.id;
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
    // Peak level relative to 32767, within 0.1 dB: -12 dBFS is a peak of about 8231.
    EXPECT_NEAR(20 * std::log10(peak / 32767.0), c.peak_dbfs, 0.1) << c.id;
    // The first and last samples must lie near zero, under 200 of 32767.
    EXPECT_LT(std::abs(samples.front()), 200) << c.id << " starts with a click";
    EXPECT_LT(std::abs(samples.back()), 200) << c.id << " ends with a click";
  }
}

// Pitch over a window, from the zero crossings (the harmonic adds none);
// 0 for silence.
double pitch(const std::vector<int16_t>& samples, int from_ms, int length_ms) {
  // Turns the window into sample indices: from 20 ms for 280 ms covers 441 up to 6615.
  const size_t begin = size_t(from_ms) * kSampleRate / 1000, end = begin + size_t(length_ms) * kSampleRate / 1000;
  int crossings = 0, loudest = 0;
  for (size_t i = begin + 1; i < end; ++i) {
    // Counts sign changes, with zero counted as positive.
    crossings += (samples.at(i - 1) < 0) != (samples.at(i) < 0);
    loudest = std::max(loudest, std::abs(int{samples[i]}));
  }
  // A silent window reports 0 whatever the count.
  if (loudest == 0) return 0;
  // Two crossings per cycle: 439 crossings over 0.28 s give about 784 Hz.
  return crossings / 2.0 / (length_ms / 1000.0);
}

TEST(EventSounds, TonesAndPauses) {
  struct Case {
    const char* id;
    int from_ms, length_ms;
    double hz;
  };
  const Case cases[] = {
      {"ringtone", 20, 280, 784},    {"ringtone", 325, 50, 0},     {"ringtone", 400, 280, 988},
      {"ringtone", 705, 270, 0},     {"ringtone", 1000, 280, 784}, {"ringtone", 1700, 1350, 0},
      {"ringtone", 3080, 280, 784},  {"outgoing", 20, 460, 440},   {"outgoing", 510, 1180, 0},
      {"outgoing", 1720, 460, 440},  {"outgoing", 3420, 460, 440}, {"message", 10, 60, 880},
      {"message", 90, 90, 1320},     {"connect", 10, 80, 660},     {"connect", 105, 140, 990},
      {"hangup", 10, 100, 660},      {"hangup", 125, 190, 440},
  };
  for (const auto& c : cases) {
    const double hz = pitch(decoded(c.id), c.from_ms, c.length_ms);
    if (c.hz == 0) {
      EXPECT_EQ(hz, 0) << c.id << " at " << c.from_ms << " ms";
    } else {
      // 3% tolerance, e.g. 784 ± 23.5 Hz.
      EXPECT_NEAR(hz, c.hz, c.hz * 0.03) << c.id << " at " << c.from_ms << " ms";
    }
  }
}

}  // namespace
