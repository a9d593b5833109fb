// The DOS services (interrupt 21h) that the program uses: files relative to
// the current folder with DOS-style name lookup and error numbers, the
// command line, the interrupt vectors, console output and the process end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vectors.h"

namespace platform {

class VideoBios;

// DOS error numbers.
enum DosError : uint16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
};

template <typename T>
struct DosResult {
  T value{};
  uint16_t error = kDosOk;  // the carry flag and AX of a failed call
  bool ok() const { return error == kDosOk; }
};

// Thrown by function 4Ch; caught once, at the program's entry point.
struct ProcessExit {
  uint8_t code;
};

class Dos {
 public:
  enum class Origin : uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

  Dos(std::filesystem::path folder, std::string program_path, std::vector<std::string> parameters,
      VideoBios& video, InterruptVectors& vectors);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Function 3Dh: open an existing file for reading.
  DosResult<uint16_t> Open(std::string_view name);
  // Function 3Ch: create or truncate a file for writing. A temporary file is
  // created without following a symbolic link, readable by its owner only,
  // and deleted at the process end if it is still there.
  DosResult<uint16_t> Create(std::string_view name, bool temporary = false);
  DosResult<uint16_t> Read(uint16_t handle, std::span<uint8_t> buffer);
  DosResult<uint16_t> Write(uint16_t handle, std::span<const uint8_t> buffer);
  // Function 42h: the new position from the file's start.
  DosResult<uint32_t> Seek(uint16_t handle, int32_t offset, Origin origin);
  DosResult<bool> Close(uint16_t handle);
  // Function 41h.
  DosResult<bool> Delete(std::string_view name);

  // The parameters of the command line, numbered from 1; 0 is the program's path.
  uint16_t ParameterCount() const { return static_cast<uint16_t>(parameters_.size()); }
  std::string Parameter(uint16_t index) const;

  // Function 35h: the handler a vector holds; 25h: sets it.
  const InterruptHandler& GetVector(uint8_t vector) const { return vectors_.Get(vector); }
  void SetVector(uint8_t vector, InterruptHandler handler) {
    vectors_.Set(vector, std::move(handler));
  }

  // Function 09h / 40h on the standard output: the text goes to the screen
  // through the BIOS teletype and to the host's standard output.
  void WriteConsole(std::string_view text);
  void SetConsoleSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }
  // Function 40h on handle 2, the standard error: to the host's standard
  // error, not to the screen.
  void WriteError(std::string_view text) {
    if (error_sink_) error_sink_(text);
  }
  void SetErrorSink(std::function<void(std::string_view)> sink) { error_sink_ = std::move(sink); }

  // Function 4Ch: ends the process with the code. Files still open are
  // closed and temporary files are removed first.
  [[noreturn]] void Terminate(uint8_t code);
  // The clean-up of the process end without the exit itself (the entry point
  // also calls it when the program leaves in another way).
  void CloseAll();

  size_t OpenFileCount() const { return files_.size(); }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  // The host path for a DOS name: an entry of the folder that matches
  // exactly, else one that matches ignoring letter case.
  std::filesystem::path Resolve(std::string_view name, bool* found) const;
  DosResult<uint16_t> AddHandle(int fd);

  std::filesystem::path folder_;
  std::string program_path_;
  std::vector<std::string> parameters_;
  VideoBios& video_;
  InterruptVectors& vectors_;
  std::function<void(std::string_view)> sink_;
  std::function<void(std::string_view)> error_sink_;
  std::map<uint16_t, int> files_;  // DOS handle -> host descriptor
  std::set<std::filesystem::path> temporaries_;
};

}  // namespace platform
