// A bank whose run holds its temporary file most of the time: the standard
// members and a two-frame animation played again and again. Each playing
// holds its member, and so the temporary file, open for 42 retraces.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/intro_folder.h"

namespace e2e {

inline void AddAnimatedBank(IntroFolder& folder, int playings = 12) {
  std::vector<uint8_t> pixels(64000, 10);
  folder.WritePng("frame0.png", 320, 200, pixels);
  std::fill(pixels.begin(), pixels.begin() + 3200, 11);  // the top ten rows
  folder.WritePng("frame1.png", 320, 200, pixels);
  folder.Kit({"anim", "from-png", "WALK.ANI", "frame0.png", "frame1.png"});
  folder.AddMember("WALK.ANI", folder.folder().Read("WALK.ANI"));
  std::string script = "S[starbase.pcx]\n";
  for (int i = 0; i < playings; ++i) script += "A[walk.ani    ]\n";
  folder.AddStandardBank(script + "-EOT-\n");
}

inline bool TemporaryFilePresent(const std::filesystem::path& folder) {
  return std::filesystem::exists(folder / "intro.$$$");
}

// Waits until the run has its temporary file (a member is open).
inline bool WaitForTemporaryFile(const std::filesystem::path& folder) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    if (TemporaryFilePresent(folder)) return true;
  }
  return false;
}

}  // namespace e2e
