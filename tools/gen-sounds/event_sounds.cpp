/*
 * Turns each event sound's list of tone and silence segments into 16-bit samples, then wraps them
 * in a WAV file. render sizes one buffer from the summed segment lengths and writes each tone as a
 * sine plus a second harmonic, faded in and out at both ends. It then scales the whole buffer so
 * its largest sample sits at the sound's peak level. main passes each render result to wav_file.
 */
#include "event_sounds.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace merovin::sounds {

namespace {

// Appends the whole cycle `times` times in order; a count of zero or less yields an empty list.
std::vector<Segment> repeated(const std::vector<Segment>& cycle, int times) {
  std::vector<Segment> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), cycle.begin(), cycle.end());
  return all;
}

// Sample index at which a point in time begins; segments meet without gaps.
size_t sample_at(int ms) { return static_cast<size_t>(int64_t{ms} * kSampleRate / 1000); }

constexpr double kHarmonic = 0.3;  // level of the second harmonic
constexpr double kFadeSeconds = 0.005;

// Writes the low 16 bits little-endian, as RIFF fields and PCM samples require; put32 writes its
// low half first for the same byte order.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

}  // namespace

const std::vector<EventSound>& event_sounds() {
  static const std::vector<EventSound> all{
      // Two rings of two tone pairs, then a pause; the cycle is 3.06 s.
      {"ringtone",
       repeated({{784, 320}, {0, 60}, {988, 320}, {0, 280}, {784, 320}, {0, 60}, {988, 320}, {0, 1380}}, 2),
       -9},
      // One 0.5 s tone every 1.7 s.
      {"outgoing", repeated({{440, 500}, {0, 1200}}, 3), -17},
      {"message", {{880, 80}, {1320, 105}}, -12},
      {"connect", {{660, 95}, {990, 155}}, -12},
      {"hangup", {{660, 115}, {440, 205}}, -14},
  };
  return all;
}

std::vector<int16_t> render(const EventSound& sound) {
  int total_ms = 0;
  for (const auto& segment : sound.segments) total_ms += segment.ms;
  // Segment bounds come from cumulative milliseconds, not from summed per-segment sample counts,
  // so rounding never drifts: at 22,050 Hz a 320 ms tone spans samples 0 to 7056.
  std::vector<double> wave(sample_at(total_ms), 0.0);

  int start_ms = 0;
  for (const auto& segment : sound.segments) {
    const size_t begin = sample_at(start_ms), end = sample_at(start_ms + segment.ms);
    start_ms += segment.ms;
    if (segment.hz == 0) continue;
    const double fade = kFadeSeconds * kSampleRate;
    for (size_t i = begin; i < end; ++i) {
      const double t = static_cast<double>(i - begin) / kSampleRate;
      // Distance in samples to the nearer end of the segment. With a fade of 110.25 samples, the
      // raised cosine climbs from 0 at either edge to full level about 110 samples in.
      const double edge = static_cast<double>(std::min(i - begin, end - 1 - i));
      const double envelope = edge < fade ? 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade) : 1.0;
      const double phase = 2 * std::numbers::pi * segment.hz * t;
      wave[i] = envelope * (std::sin(phase) + kHarmonic * std::sin(2 * phase));
    }
  }

  double peak = 0;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  // Scales to the requested peak: -12 dBFS gives 10^(-0.6)·32767 ≈ 8231 as the largest sample. An
  // all-silent sound has a peak of 0 and renders as zeros.
  const double scale = peak > 0 ? std::pow(10.0, sound.peak_dbfs / 20) * 32767 / peak : 0;
  std::vector<int16_t> samples(wave.size());
  std::transform(wave.begin(), wave.end(), samples.begin(),
                 [scale](double v) { return static_cast<int16_t>(std::lround(v * scale)); });
  return samples;
}

std::vector<uint8_t> wav_file(const std::vector<int16_t>& samples) {
  const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  put32(out, 36 + data_size);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kSampleRate);
  put32(out, kSampleRate * 2);  // bytes per second
  put16(out, 2);                // bytes per frame
  put16(out, 16);               // bits per sample
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, data_size);
  for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace merovin::sounds
