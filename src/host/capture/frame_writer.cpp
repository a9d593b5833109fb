#include "host/capture/frame_writer.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <new>
#include <thread>

#include "host/capture/capture_files.h"
#include "media/png_file.h"

namespace host {

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 200;
// A few threads keep up with the machine on the demo; more only contend.
constexpr unsigned kMaxThreads = 4;
// Compression needs little stack; under an address-space limit (ulimit -v)
// the default of 8 MiB a thread would take the program's room.
constexpr size_t kStackBytes = size_t{256} << 10;
// Frames waiting for a thread, for each thread (each holds 188 KiB).
constexpr size_t kQueuedPerThread = 2;
// zlib's fastest level with unfiltered rows (png_file.cpp): on the demo's
// frames about 0.6 ms each and 20 % smaller than with the Sub filter, as
// quick as libspng's or libdeflate's fastest, without a library more.
constexpr int kCompressionLevel = 1;

}  // namespace

FrameWriter::FrameWriter(std::filesystem::path folder, CaptureLedger& ledger)
    : folder_(std::move(folder)), ledger_(ledger) {
  index_.open(folder_ / capture_files::kFrameIndex, std::ios::binary);
  index_ << "index\tretrace\tms\tfile\n";
  ok_ = static_cast<bool>(index_);
  if (ok_) StartThreads();
}

FrameWriter::~FrameWriter() { Finish(); }

void FrameWriter::StartThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMaxThreads);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setstacksize(&attributes, kStackBytes);
  // Signals stay with the machine's thread: the threads start with all
  // of them blocked.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  threads_.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    pthread_t thread;
    // Fewer threads, or none: the machine's thread then compresses itself.
    if (pthread_create(&thread, &attributes, &FrameWriter::RunThread, this) != 0) break;
    threads_.push_back(thread);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attributes);
  capacity_ = kQueuedPerThread * threads_.size();
}

void* FrameWriter::RunThread(void* writer) {
  static_cast<FrameWriter*>(writer)->Work();
  return nullptr;
}

void FrameWriter::Add(Frame frame, const std::vector<uint8_t>& rgb) {
  if (finished_ || ledger_.failed()) return;
  Job job{added_, std::move(frame), rgb};
  if (threads_.empty()) {
    ++added_;
    Process(job);
    return;
  }
  std::unique_lock lock(mutex_);
  space_.wait(lock, [&] { return queue_.size() < capacity_; });
  queue_.push_back(std::move(job));
  ++added_;
  lock.unlock();
  work_.notify_one();
}

void FrameWriter::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    space_.notify_one();
    Process(job);
  }
}

void FrameWriter::Process(Job& job) {
  std::vector<uint8_t> png;
  std::string error;
  bool encoded = false;
  if (!ledger_.failed()) {
    try {
      encoded = png::EncodeRgb(png::RgbImage{kWidth, kHeight, std::move(job.rgb)}, png, &error,
                               kCompressionLevel);
    } catch (const std::bad_alloc&) {
      error = "out of memory";
    }
  }
  std::unique_lock lock(mutex_);
  turn_.wait(lock, [&] { return committed_ == job.number; });
  lock.unlock();
  // Its turn: the frames before it are written (or failed), the next ones wait.
  try {
    if (!ledger_.failed()) {
      if (encoded)
        Write(job, png);
      else
        ledger_.Fail("cannot compress " + job.frame.file + ": " + error);
    }
  } catch (const std::bad_alloc&) {
    ledger_.Fail("out of memory writing a frame");
  }
  lock.lock();
  ++committed_;
  lock.unlock();
  turn_.notify_all();
}

void FrameWriter::Write(const Job& job, const std::vector<uint8_t>& png) {
  const std::string line = std::to_string(job.number + 1) + '\t' +
                           std::to_string(job.frame.retrace) + '\t' + std::to_string(job.frame.ms) +
                           '\t' + job.frame.file + '\n';
  if (!ledger_.Take(png.size() + line.size())) return;
  const std::filesystem::path path = folder_ / job.frame.file;
  std::string error;
  if (!capture_files::WriteWholeFile(path, png, &error)) {
    ledger_.Fail("cannot write " + path.string() + ": " + error);
    return;
  }
  index_ << line;
  written_.push_back(job.frame);
}

void FrameWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  work_.notify_all();
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
  threads_.clear();
  if (!ok_) return;
  index_.close();
  if (index_.fail())
    ledger_.Fail("cannot write " + (folder_ / capture_files::kFrameIndex).string());
}

}  // namespace host
