#pragma once
// The five built-in event sounds: plain tones with a weaker second harmonic
// and short fades, as 16-bit mono PCM at 22,050 samples per second.
#include <cstdint>
#include <string>
#include <vector>

namespace merovin::sounds {

inline constexpr uint32_t kSampleRate = 22050;

struct Segment {
  double hz;  // 0: silence
  int ms;
};

struct EventSound {
  std::string id;  // the file is <id>.wav
  std::vector<Segment> segments;
  double peak_dbfs;
};

const std::vector<EventSound>& event_sounds();
std::vector<int16_t> render(const EventSound& sound);
// A RIFF WAVE file: one 16-byte format chunk and one data chunk.
std::vector<uint8_t> wav_file(const std::vector<int16_t>& samples);

}  // namespace merovin::sounds
