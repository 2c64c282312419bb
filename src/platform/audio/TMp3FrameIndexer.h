#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Where the frames of an MP3 stream lie, as one walk over all its frame headers found them.
struct TMp3FrameIndex {
  std::vector<std::int64_t> Checkpoints;  // byte places of frames 0, 8, 16, ...
  std::int64_t Frames = 0;                // the frames the walk passed
  bool ReachedEnd = false;                // it ended with the file or at its tags, not at damage
};

// The frame indexes of VBR MP3 files without a prescan, made in the background: a seek map that
// has to walk the frame headers up to its target (the kernel copying everything before it out of
// the page cache, 10 to 40 ms to an hour into a long file) takes the index instead once it is
// there, so every seek from then on costs a lookup. A decoder that opens such a local file asks
// for its index; one thread of the process ("Mp3FrameIndexer", idle priority) walks the files in
// the order asked, and the indexes are kept by the file's version (device, inode, size, times of
// its last modification and status change) for the process, at most kMaxBytes of them (the oldest go first). A seek before
// the index is there walks as before, and so does a map whose file does not have frames where the
// index places them.
class TMp3FrameIndexer {
public:
  static constexpr std::size_t kMaxBytes = 32 * 1024 * 1024;

  // The version of a local file of iSize bytes and of the stream that starts at iFirstFrame in it;
  // empty for anything else (a stream, a file that changed size since it was opened).
  static QString KeyOf(const QString& iPath, std::int64_t iSize, std::int64_t iFirstFrame);
  // The index of that version once it is made.
  static std::shared_ptr<const TMp3FrameIndex> Find(const QString& iKey);
  // Asks for the index of the stream from iFirstFrame to iAudioEnd in the file (once per version).
  static void Request(const QString& iKey, const QString& iPath, std::int64_t iFirstFrame, std::int64_t iAudioEnd);
  // Waits until no index is waiting or being made (tests and benchmarks).
  static void WaitIdle();
  // The indexes made so far in the process.
  static std::int64_t IndexesMade();
};
