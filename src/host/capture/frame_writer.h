// The capture's frames as PNG files, compressed on a few threads of their
// own so that the machine does not wait for the compressor, and written in
// frame order, each with its line of frames.tsv once its file is whole: the
// index never names a frame that is missing or a frame after a missing one.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "host/capture/capture_ledger.h"
#include "platform/clock.h"

namespace host {

class FrameWriter {
 public:
  struct Frame {
    uint64_t retrace = 0;
    platform::VirtualTime when = 0;
    uint64_t ms = 0;   // the record's time (from the run's start)
    std::string file;  // relative to the folder
  };

  // Opens frames.tsv in `folder` (ok() says whether it could).
  FrameWriter(std::filesystem::path folder, CaptureLedger& ledger);
  // Finish().
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  bool ok() const { return ok_; }
  // Queues the frame with a copy of its 320 x 200 RGB pixels, waiting while
  // the queue is full; nothing once the capture has failed. Throws
  // std::bad_alloc when the copy cannot be made (the frame is not taken).
  void Add(Frame frame, const std::vector<uint8_t>& rgb);
  // Frames taken so far.
  size_t added() const { return added_; }
  // Writes every frame still queued, stops the threads and closes the
  // index; then written() holds the frames written, the first ones taken.
  void Finish();
  const std::vector<Frame>& written() const { return written_; }

 private:
  struct Job {
    size_t number = 0;  // from 0, in the order taken
    Frame frame;
    std::vector<uint8_t> rgb;
  };
  void StartThreads();
  static void* RunThread(void* writer);
  void Work();
  // Compresses the frame, waits for its turn, writes it.
  void Process(Job& job);
  void Write(const Job& job, const std::vector<uint8_t>& png);

  const std::filesystem::path folder_;
  CaptureLedger& ledger_;
  std::ofstream index_;
  bool ok_ = false;
  bool finished_ = false;
  size_t added_ = 0;  // the machine's thread only

  std::mutex mutex_;
  std::condition_variable space_, work_, turn_;
  std::deque<Job> queue_;
  size_t capacity_ = 0;
  bool closing_ = false;
  size_t committed_ = 0;  // frames whose turn is over, written or not
  // Only the frame whose turn it is touches these.
  std::vector<Frame> written_;

  std::vector<pthread_t> threads_;
};

}  // namespace host
