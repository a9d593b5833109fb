/*
 * Keeps each file's bytes in a shared block that both the name table and the open files point to.
 * Resolve turns a DOS name into the stored spelling, which OpenForReading, Create and Delete then
 * use as the key; Read, Write and Seek work from the file id and its own position. Because the
 * block is shared, deleting or replacing a name leaves files already open on the old bytes.
 */
#include "platform/memory_file_system.h"

#include <algorithm>

namespace platform {

namespace {

// Folds the ASCII letters only; other characters have to match exactly.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// With both end iterators given, std::equal also compares the lengths, so a mere prefix does not
// match.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Upper(x) == Upper(y); });
}

}  // namespace

// Files are searched before folders, and in sorted order, so if several names differ only in case
// the first in that order wins.
std::optional<std::string> MemoryFileSystem::Resolve(std::string_view name) const {
  const std::string exact(name);
  if (files_.count(exact) || folders_.count(exact)) return exact;
  for (const auto& [stored, bytes] : files_) {
    if (EqualIgnoringCase(stored, name)) return stored;
  }
  for (const auto& stored : folders_) {
    if (EqualIgnoringCase(stored, name)) return stored;
  }
  return std::nullopt;
}

// Counts the files that still have a name; bytes held only by an open file are left out.
uint64_t MemoryFileSystem::UsedBytes() const {
  uint64_t used = 0;
  for (const auto& [name, bytes] : files_) used += bytes->size();
  return used;
}

DosResult<FileSystem::FileId> MemoryFileSystem::OpenForReading(std::string_view name) {
  const auto stored = Resolve(name);
  if (!stored) return {-1, kDosFileNotFound};
  // Has to come before the lookup below, where at() would throw for a name that is only a folder.
  if (folders_.count(*stored)) return {-1, kDosAccessDenied};
  const FileId id = next_id_++;
  open_[id] = OpenFile{files_.at(*stored), 0};
  return {id, kDosOk};
}

DosResult<FileSystem::FileId> MemoryFileSystem::Create(std::string_view name, bool temporary) {
  // An existing file keeps its stored spelling: creating "a.txt" over "A.TXT" replaces the entry
  // "A.TXT".
  const std::string stored = Resolve(name).value_or(std::string(name));
  if (folders_.count(stored)) return {-1, kDosAccessDenied};
  // A new file in place of the old one: a reader of the old one keeps it.
  auto bytes = std::make_shared<Bytes>();
  files_[stored] = bytes;
  if (temporary) temporaries_.insert(stored);
  const FileId id = next_id_++;
  open_[id] = OpenFile{bytes, 0};
  return {id, kDosOk};
}

DosResult<size_t> MemoryFileSystem::Read(FileId file, std::span<uint8_t> buffer) {
  auto it = open_.find(file);
  if (it == open_.end()) return {0, kDosInvalidHandle};
  OpenFile& open = it->second;
  const uint64_t size = open.bytes->size();
  // Seek may leave the position past the end. That reads as end of file, not as an error, and the
  // subtraction below cannot wrap.
  if (open.position >= size) return {0, kDosOk};
  const size_t count = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - open.position));
  std::copy_n(open.bytes->begin() + static_cast<ptrdiff_t>(open.position), count, buffer.begin());
  open.position += count;
  return {count, kDosOk};
}

DosResult<size_t> MemoryFileSystem::Write(FileId file, std::span<const uint8_t> buffer) {
  auto it = open_.find(file);
  if (it == open_.end()) return {0, kDosInvalidHandle};
  OpenFile& open = it->second;
  Bytes& bytes = *open.bytes;
  const uint64_t used = UsedBytes();
  const uint64_t end = open.position + buffer.size();
  // Only bytes past the present end need room. With size 100, position 90, 30 bytes to write and
  // 10 free, growth is 20, so 30 - (20 - 10) = 20 bytes are written and the file ends at 110.
  const uint64_t growth = end > bytes.size() ? end - bytes.size() : 0;
  // The capacity can be set below what is already used; the room is then 0 instead of a wrapped,
  // huge number.
  const uint64_t room = capacity_ > used ? capacity_ - used : 0;
  // A full disk takes what fits, as DOS does, and reports no error.
  const size_t count = static_cast<size_t>(
      growth <= room ? buffer.size()
                     : buffer.size() - std::min<uint64_t>(buffer.size(), growth - room));
  if (open.position + count > bytes.size())
    bytes.resize(static_cast<size_t>(open.position + count));
  std::copy_n(buffer.begin(), count, bytes.begin() + static_cast<ptrdiff_t>(open.position));
  open.position += count;
  return {count, kDosOk};
}

// A target before the start is refused and leaves the position as it was; one past the end is
// accepted.
DosResult<uint64_t> MemoryFileSystem::Seek(FileId file, int64_t offset, SeekOrigin origin) {
  auto it = open_.find(file);
  if (it == open_.end()) return {0, kDosInvalidHandle};
  OpenFile& open = it->second;
  const int64_t base = origin == SeekOrigin::kStart     ? 0
                       : origin == SeekOrigin::kCurrent ? static_cast<int64_t>(open.position)
                                                        : static_cast<int64_t>(open.bytes->size());
  // Positions of the memory's size cannot overflow 64 bits; the sum is checked anyway.
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return {0, kDosAccessDenied};
  open.position = static_cast<uint64_t>(target);
  return {open.position, kDosOk};
}

void MemoryFileSystem::Close(FileId file) { open_.erase(file); }

DosResult<bool> MemoryFileSystem::Delete(std::string_view name) {
  const auto stored = Resolve(name);
  if (!stored) return {false, kDosFileNotFound};
  if (folders_.count(*stored)) return {false, kDosAccessDenied};
  files_.erase(*stored);
  // Forgets the mark too, or RemoveTemporaries would later remove a new file put under this name.
  temporaries_.erase(*stored);
  return {true, kDosOk};
}

void MemoryFileSystem::RemoveTemporaries() {
  for (const auto& name : temporaries_) files_.erase(name);
  temporaries_.clear();
}

// Takes the name as given, without Resolve, and does not look at the capacity.
void MemoryFileSystem::Put(const std::string& name, Bytes bytes) {
  files_[name] = std::make_shared<Bytes>(std::move(bytes));
}

std::optional<MemoryFileSystem::Bytes> MemoryFileSystem::Get(const std::string& name) const {
  auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  return *it->second;
}

}  // namespace platform
