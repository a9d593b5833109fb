#include "platform/dos.h"

#include <cstdio>

#include "platform/video_bios.h"

namespace platform {

namespace {

constexpr uint16_t kFirstHandle = 5;  // 0 to 4 are the standard devices
constexpr size_t kMaxOpenFiles = 15;
constexpr size_t kMaxTransfer = 0xFFFF;  // CX is 16 bits

}  // namespace

Dos::Dos(std::shared_ptr<FileSystem> files, std::string program_path,
         std::vector<std::string> parameters, VideoBios& video, InterruptVectors& vectors)
    : files_(std::move(files)),
      program_path_(std::move(program_path)),
      parameters_(std::move(parameters)),
      video_(video),
      vectors_(vectors),
      sink_([](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
      }) {}

Dos::~Dos() { CloseAll(); }

std::string Dos::Parameter(uint16_t index) const {
  if (index == 0) return program_path_;
  if (index > parameters_.size()) return {};
  return parameters_[index - 1];
}

DosResult<uint16_t> Dos::AddHandle(FileSystem::FileId file) {
  uint16_t handle = kFirstHandle;
  while (handles_.count(handle)) ++handle;
  handles_[handle] = file;
  return {handle, kDosOk};
}

DosResult<uint16_t> Dos::Open(std::string_view name) {
  if (handles_.size() >= kMaxOpenFiles) return {0, kDosTooManyOpenFiles};
  const auto file = files_->OpenForReading(name);
  if (!file.ok()) return {0, file.error};
  return AddHandle(file.value);
}

DosResult<uint16_t> Dos::Create(std::string_view name, bool temporary) {
  if (handles_.size() >= kMaxOpenFiles) return {0, kDosTooManyOpenFiles};
  const auto file = files_->Create(name, temporary);
  if (!file.ok()) return {0, file.error};
  return AddHandle(file.value);
}

DosResult<uint16_t> Dos::Read(uint16_t handle, std::span<uint8_t> buffer) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {0, kDosInvalidHandle};
  const auto got = files_->Read(it->second, buffer.first(std::min(buffer.size(), kMaxTransfer)));
  return {static_cast<uint16_t>(got.value), got.error};
}

DosResult<uint16_t> Dos::Write(uint16_t handle, std::span<const uint8_t> buffer) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {0, kDosInvalidHandle};
  const auto put = files_->Write(it->second, buffer.first(std::min(buffer.size(), kMaxTransfer)));
  return {static_cast<uint16_t>(put.value), put.error};
}

DosResult<uint64_t> Dos::Seek(uint16_t handle, int64_t offset, Origin origin) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {0, kDosInvalidHandle};
  return files_->Seek(it->second, offset, origin);
}

DosResult<bool> Dos::Close(uint16_t handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return {false, kDosInvalidHandle};
  files_->Close(it->second);
  handles_.erase(it);
  return {true, kDosOk};
}

DosResult<bool> Dos::Delete(std::string_view name) { return files_->Delete(name); }

void Dos::WriteConsole(std::string_view text) {
  for (char c : text) video_.Teletype(static_cast<uint8_t>(c));
  if (sink_) sink_(text);
}

void Dos::ReportToHost(std::string_view line) {
  if (report_sink_) {
    report_sink_(line);
    return;
  }
  std::fprintf(stderr, "intro: %.*s\n", static_cast<int>(line.size()), line.data());
}

void Dos::CloseAll() {
  for (const auto& [handle, file] : handles_) files_->Close(file);
  handles_.clear();
  files_->RemoveTemporaries();
}

void Dos::Terminate(uint8_t code) {
  CloseAll();
  throw ProcessExit{code};
}

}  // namespace platform
