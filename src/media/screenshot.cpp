/*
 * Saves a palette picture as an RGB PNG under the first free number. SaveScreenshot tries the
 * names in order, TakeName reserves one by creating an empty file, and png::WriteRgb then fills
 * that file with the pixels ToRgb looked up.
 */
#include "media/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "media/png_file.h"

namespace media {

namespace {

constexpr int kMaxNumber = 9999;

// Pads to four digits: 7 gives intro-0007.png.
std::filesystem::path NumberedName(const std::filesystem::path& folder, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "intro-%04d.png", number);
  return folder / name;
}

// Creates the file only if no file has the name; true when it did.
bool TakeName(const std::filesystem::path& path, bool& exists) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  // Separates a taken name, where the search goes on, from failures such as a missing folder,
  // which the next number would meet too.
  exists = fd < 0 && errno == EEXIST;
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

png::RgbImage ToRgb(const IndexedPicture& picture) {
  png::RgbImage image{
      static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height), {}};
  image.pixels.reserve(picture.pixels.size() * 3);
  for (uint8_t index : picture.pixels) {
    // An index past the palette's end becomes black.
    const png::Rgb colour = index < picture.palette.size() ? picture.palette[index] : png::Rgb{};
    image.pixels.insert(image.pixels.end(), colour.begin(), colour.end());
  }
  return image;
}

}  // namespace

// `error` must not be null: it is written without a check.
std::optional<std::filesystem::path> SaveScreenshot(const IndexedPicture& picture,
                                                    const std::filesystem::path& folder,
                                                    std::string* error) {
  for (int number = 1; number <= kMaxNumber; ++number) {
    const std::filesystem::path path = NumberedName(folder, number);
    bool exists = false;
    if (!TakeName(path, exists)) {
      if (exists) continue;
      *error = "cannot create " + path.string() + ": " + std::strerror(errno);
      return std::nullopt;
    }
    if (!png::WriteRgb(path, ToRgb(picture), error)) {
      // Frees the number again, so a failed save leaves no empty or partial file.
      std::filesystem::remove(path);
      return std::nullopt;
    }
    return path;
  }
  *error = "no free screenshot name left in " + folder.string();
  return std::nullopt;
}

}  // namespace media
