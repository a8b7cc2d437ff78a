// Writes the five event sounds as <id>.wav into the given folder:
//   merovin_gen_sounds <output dir>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "event_sounds.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: merovin_gen_sounds <output dir>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // Errors go into ec and are not checked here; a folder that cannot be made shows up as a failed
  // write below.
  std::filesystem::create_directories(dir, ec);
  for (const auto& sound : merovin::sounds::event_sounds()) {
    const auto bytes = merovin::sounds::wav_file(merovin::sounds::render(sound));
    const auto path = dir / (sound.id + ".wav");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the file, so a failure while flushing also sets the stream state
    // checked next.
    out.close();
    if (!out) {
      std::fprintf(stderr, "merovin_gen_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
