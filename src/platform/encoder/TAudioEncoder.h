#pragma once

#include "platform/audio/AudioTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// What an encoder makes of its channel's audio.
enum TAudioEncodeKind {
  aekProgram,  // 16-bit integer PCM without a header on a program's standard input (clipped)
  aekWav16,    // a WAV file of 16-bit integer samples, written here
  aekWav32,    // a WAV file of the channel's own 32-bit float samples, written here
};

// Notifications of a running encoder (its notify procedure), on one of the encoder's threads.
enum : int {
  kEncodeNotifyEnded = 1,             // the program ended (also at the byte limit without a next target)
  kEncodeNotifyCastDied = 2,          // the connection of the stream's output died
  kEncodeNotifyNextFile = 3,          // the next file (NextFile) was opened and takes the audio
  kEncodeNotifyCastTimeout = 65536,   // a write to the stream's output timed out
  kEncodeNotifyQueueOverflow = 65537  // audio came faster than the encoder took it: some was dropped
};
// iMessage, with kEncodeNotifyEnded of a program: the last lines of its error output, which say why
// a program that failed ended (empty for the others).
using TAudioEncodeNotifyProc = std::function<void(int iStatus, const QString& iMessage)>;
// Takes encoded bytes from the program's standard output: 0 when passed on, else the notification
// that ends the stream (kEncodeNotifyCastDied or kEncodeNotifyCastTimeout).
using TAudioEncodeOutputProc = std::function<int(const char* iData, std::size_t iBytes)>;

// The file an encoder goes on into at its limit: an empty Target ends the encoder.
struct TAudioEncodeNextFile {
  QString Target;
  std::uint64_t LimitBytes = 0;  // as TAudioEncodeSetup::LimitBytes, for this file
};

struct TAudioEncodeSetup {
  TAudioEncodeKind Kind = aekProgram;
  // The program's command line (aekProgram) or the WAV file's path.
  QString Target;
  // Nothing is taken from the channel until SetPaused(false).
  bool Paused = false;
  // Bytes of input (16-bit for aekProgram and aekWav16) after which the encoder ends, taken down to
  // whole frames; 0: none.
  std::uint64_t LimitBytes = 0;
  // With LimitBytes, the encoder goes on at the limit into the file this gives as its next (1 for
  // the second), on the writer thread: the file or program ends and the next one takes the audio
  // from the frame after, so none is lost. An empty target, one that cannot be opened and a call
  // that raises end the encoder. Not with ReadOutput.
  std::function<TAudioEncodeNextFile(int iFile)> NextFile;
  // The program's standard output goes to the output procedure (SetOutput); else it is discarded.
  bool ReadOutput = false;
  TAudioEncodeNotifyProc Notify;
};

// Why an encoder did not start: Code 2 when its program or file cannot be opened, else another
// code; Text says why in words.
struct TAudioEncodeError {
  int Code = 0;
  QString Text;
};

// An encoder on a channel: a DSP stage takes each block the channel produces into a ring (never
// waiting, locking or allocating; what does not fit is dropped and counted), a writer thread
// "EncoderWriter" converts it and feeds the program or the WAV file, and for streams a reader thread
// "EncoderReader" hands the program's output on. Control calls from any thread; Stop, and so the
// destructor, may be called from the encoder's own notification.
class TAudioEncoder {
public:
  // Attaches to iChannel and starts; null with oError filled on failure.
  static std::unique_ptr<TAudioEncoder> Start(TAudioHandle iChannel, const TAudioEncodeSetup& iSetup,
                                              TAudioEncodeError& oError);
  ~TAudioEncoder();
  TAudioEncoder(const TAudioEncoder&) = delete;
  TAudioEncoder& operator=(const TAudioEncoder&) = delete;

  // Where the program's output goes from now on; output waits for it, so a stream's first bytes
  // (an Ogg stream's headers) reach the first output.
  void SetOutput(TAudioEncodeOutputProc iOutput);
  // The program runs and its output (when read) still flows.
  bool IsActive() const;
  void SetPaused(bool iPaused);
  // The last lines of the current program's error output so far (empty for WAV files).
  QString ErrorOutput() const;
  // Bytes handed to the programs or the files so far.
  std::uint64_t InputBytes() const;
  // Waits until everything the encoder took from its channel has been handed to the program or
  // the file (InputBytes counts it), or the encoder has ended: for a caller that reads the count
  // right after the channel produced audio.
  void WaitUntilWritten() const;
  // For a caller that feeds the channel itself (a file converted as fast as it decodes): waits
  // until the encoder has taken all but iFrames of what it was given, or has ended.
  void WaitForRoom(int iFrames) const;
  // The most frames the encoder holds for its writer: a caller that feeds the channel itself
  // reads no more at once, or the rest would be dropped.
  int CapacityFrames() const;
  // Frames dropped because the ring was full.
  std::uint64_t DroppedFrames() const;
  // Detaches from the channel, passes on what the ring holds, ends the program (or closes the
  // file) and waits for it. No notification comes after Stop.
  void Stop();

  struct TState;

private:
  explicit TAudioEncoder(std::shared_ptr<TState> iState) : fState(std::move(iState)) {}
  std::shared_ptr<TState> fState;
};
