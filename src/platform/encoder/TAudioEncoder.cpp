#include "platform/encoder/TAudioEncoder.h"

#include "platform/encoder/EncoderCommandLine.h"
#include "platform/encoder/TEncoderProcess.h"
#include "platform/encoder/TWavFileWriter.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioDSPStage.h"
#include "platform/audio/TAudioWakeWord.h"
#include "platform/audio/devices/TFrameRing.h"
#include "Classes/Base/OSUtils.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Four seconds of audio: room for a program that starts slowly or a server that answers late.
constexpr int kRingSeconds = 4;
// What the writer reads of the ring at once: a file is written in 64 KB steps (16-bit stereo), not
// the 8 KB ones that a block of 4,096 frames left after the C library's buffering, each a system
// call (37,000 of them for a half-hour mixdown); the block still fits the processor's cache.
constexpr int kBlockFrames = 16384;
// How long the writer sleeps when the ring is empty: audio that comes in real time is handed on in
// blocks of about this length, which a stream's listeners and a file do not notice. Waking for
// every block of the mixer (10 ms) cost a stream more processor time than its encoder took.
constexpr int kIdleWaitMilliseconds = 100;
// How long a program may take to finish after its input ended.
constexpr int kFinishMilliseconds = 10000;
// How long a program may take none of its input: one that reads nothing for this long has hung, is
// killed, and its encoder ends as when the program dies (a stream then reconnects).
constexpr int kInputStallMilliseconds = 5000;
// How long the writer waits, once its program exited, for the program's last error output (a child
// of the program may keep the pipe open).
constexpr int kErrorOutputMilliseconds = 1000;

std::int16_t ToInt16(float iSample) {
  const float scaled = std::clamp(iSample, -1.0f, 1.0f) * 32767.0f;
  // Adding 1.5 * 2^23 leaves the integer nearest to the sample (ties to even, as lrintf rounds) in
  // the low bits of the sum, in a form the compiler turns into vector instructions: the conversion
  // is a tenth of a mixdown otherwise.
  constexpr float kRounder = 12582912.0f;
  return static_cast<std::int16_t>(std::bit_cast<std::int32_t>(scaled + kRounder) -
                                   std::bit_cast<std::int32_t>(kRounder));
}

// Writes to a descriptor that does not block (a program's input); false when a write failed or the
// reader took nothing for iStallMilliseconds.
bool WriteAllWithin(int iDescriptor, const char* iData, std::size_t iBytes, int iStallMilliseconds) {
  while (iBytes > 0) {
    const ssize_t written = ::write(iDescriptor, iData, iBytes);
    if (written >= 0) {
      iData += written;
      iBytes -= std::size_t(written);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd writable{iDescriptor, POLLOUT, 0};
    const int ready = ::poll(&writable, 1, iStallMilliseconds);
    if (ready == 0 || (ready < 0 && errno != EINTR)) return false;
  }
  return true;
}

}  // namespace

// Takes each block of the channel into the ring. [audio thread]
class TEncoderTap final : public TAudioDSP {
public:
  TEncoderTap(int iRate, int iChannels) : Ring(iRate * kRingSeconds, iChannels) {}

  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t, int) override {
    if (!Taking.load(std::memory_order_acquire) || iChannels != Ring.Channels()) return;
    const int written = Ring.Write(ioFrames, iFrames);
    // Audio that comes faster than real time wakes the writer early, in batches of a quarter of the
    // ring: waking it for every block would hand the processor back and forth for each one.
    if (written > 0 && Ring.FillFrames() >= Ring.CapacityFrames() / 4) Arrived.Bump();
    if (written < iFrames) {
      Dropped.fetch_add(std::uint64_t(iFrames - written), std::memory_order_relaxed);
      Overflowed.store(true, std::memory_order_release);
    }
  }

  TFrameRing Ring;
  // Bumped when the ring fills up: the writer sleeps on it.
  TAudioWakeWord Arrived;
  std::atomic<bool> Taking{false};
  std::atomic<bool> Overflowed{false};
  std::atomic<std::uint64_t> Dropped{0};
};

struct TAudioEncoder::TState {
  TAudioEncodeSetup Setup;
  TAudioHandle Channel = 0;
  TAudioHandle Stage = 0;
  Ref<TEncoderTap> Tap;
  TEncoderProcess Process;
  // The program of the previous file, finishing its work while the next one takes the audio.
  TEncoderProcess Finishing;
  TWavFileWriter Wav;
  int Rate = 0;
  std::uint64_t FrameBytes = 0;
  // Bytes of the current file, and the number of that file (0 for the first). [writer thread]
  std::uint64_t FileBytes = 0;
  int FileNumber = 0;
  std::thread Writer;
  std::thread Reader;

  std::atomic<bool> Stopping{false};
  std::atomic<bool> Ended{false};
  std::atomic<bool> OutputFailed{false};
  std::atomic<std::uint64_t> InputBytes{0};
  // The writer found the ring empty after handing on all it had read.
  std::atomic<bool> WriterIdle{false};
  // Bumped when the writer took the ring down to RoomWanted, went idle or ended: callers waiting
  // for room or for the written count sleep on it.
  TAudioWakeWord Progress;
  std::atomic<int> RoomWanted{-1};

  // Held while the writer exchanges Process for the next file's, against readers of its messages.
  mutable std::mutex ProcessLock;

  std::mutex OutputLock;
  std::condition_variable OutputSet;
  TAudioEncodeOutputProc Output;

  void Notify(int iStatus, const QString& iMessage = {}) {
    if (!Stopping.load() && Setup.Notify) Setup.Notify(iStatus, iMessage);
  }
  void RunWriter();
  void RunReader();
  // Feeds one block, going on into the next file at the limit; false when the program or the file
  // took no more.
  bool Feed(const float* iFrames, int iFrameCount, std::vector<std::int16_t>& ioSamples);
  bool Write(const char* iData, std::size_t iBytes);
  // A file ends on a whole frame, and the next one starts on the frame after.
  std::uint64_t WholeFrames(std::uint64_t iLimitBytes) const {
    return iLimitBytes == 0 ? 0 : std::max(FrameBytes, iLimitBytes - iLimitBytes % FrameBytes);
  }
  // Ends the current file or program and opens the next one; false when there is none.
  bool NextFile();
};

bool TAudioEncoder::TState::Feed(const float* iFrames, int iFrameCount, std::vector<std::int16_t>& ioSamples) {
  const std::size_t samples = std::size_t(iFrameCount) * Tap->Ring.Channels();
  const char* data = reinterpret_cast<const char*>(iFrames);
  std::size_t bytes = samples * sizeof(float);
  if (Setup.Kind != aekWav32) {
    for (std::size_t i = 0; i < samples; ++i) ioSamples[i] = ToInt16(iFrames[i]);
    data = reinterpret_cast<const char*>(ioSamples.data());
    bytes = samples * sizeof(std::int16_t);
  }
  while (bytes > 0) {
    std::size_t part = bytes;
    const bool limitReached = Setup.LimitBytes > 0 && FileBytes + part >= Setup.LimitBytes;
    if (limitReached) part = std::size_t(Setup.LimitBytes - FileBytes);
    if (!Write(data, part)) return false;
    if (limitReached && !NextFile()) return false;
    data += part;
    bytes -= part;
  }
  return true;
}

bool TAudioEncoder::TState::Write(const char* iData, std::size_t iBytes) {
  const bool written = Setup.Kind == aekProgram
                           ? WriteAllWithin(Process.InputDescriptor(), iData, iBytes, kInputStallMilliseconds)
                           : Wav.Write(iData, iBytes);
  if (!written) {
    // A program that stopped reading is ended here, so that its writer, and whoever stops it, never
    // waits for it again.
    if (Setup.Kind == aekProgram) Process.Kill();
    return false;
  }
  FileBytes += iBytes;
  InputBytes.fetch_add(iBytes);
  return true;
}

bool TAudioEncoder::TState::NextFile() {
  if (!Setup.NextFile) return false;
  TAudioEncodeNextFile file;
  try {
    file = Setup.NextFile(++FileNumber);
  } catch (...) {
    // Nothing may leave the writer thread: a file that cannot be named ends the encoder.
    return false;
  }
  const QString& target = file.Target;
  if (target.isEmpty()) return false;
  Setup.LimitBytes = WholeFrames(file.LimitBytes);
  FileBytes = 0;
  int error = 0;
  if (Setup.Kind != aekProgram) {
    if (!Wav.Close() || !Wav.Open(target, Rate, Tap->Ring.Channels(), Setup.Kind == aekWav32, error)) return false;
  } else {
    // The next program starts before the previous one finishes, so that the writer never waits for
    // it; the one before that has had a whole file's time to finish.
    TEncoderProcess next;
    if (!next.Start(SplitEncoderCommandLine(target), false, error)) return false;
    Process.CloseInput();
    Finishing.Exited(kFinishMilliseconds);
    const std::lock_guard lock(ProcessLock);
    Finishing.Swap(Process);
    Process.Swap(next);
  }
  Notify(kEncodeNotifyNextFile);
  return true;
}

void TAudioEncoder::TState::RunWriter() {
  SetCurrentThreadName(QStringLiteral("EncoderWriter"));
  // A program that dies makes writes fail with EPIPE instead of ending the player.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  std::vector<float> frames(std::size_t(kBlockFrames) * Tap->Ring.Channels());
  std::vector<std::int16_t> samples(frames.size());
  bool going = true;
  while (going) {
    // Cleared before reading: a block taken from the ring counts as written only once fed.
    WriterIdle.store(false);
    // Seen before the ring is read: audio that comes after the read makes the wait below return.
    const std::uint32_t seen = Tap->Arrived.Value();
    const int count = Tap->Ring.Read(frames.data(), kBlockFrames);
    if (count > 0) {
      going = Feed(frames.data(), count, samples);
      if (Tap->Ring.FillFrames() <= RoomWanted.load()) Progress.Bump();
      continue;
    }
    WriterIdle.store(true);
    Progress.Bump();
    if (Stopping.load()) break;
    if (Tap->Overflowed.exchange(false)) Notify(kEncodeNotifyQueueOverflow);
    if (Setup.Kind == aekProgram && Process.Exited()) break;
    Tap->Arrived.Wait(seen, kIdleWaitMilliseconds);
  }
  Tap->Taking.store(false);
  QString message;
  if (Setup.Kind == aekProgram) {
    Process.CloseInput();
    Process.Exited(kFinishMilliseconds);
    Finishing.Exited(kFinishMilliseconds);
    // Not when stopped: a program ended on purpose failed at nothing.
    if (!Stopping.load()) message = Process.ErrorOutput(kErrorOutputMilliseconds);
  } else {
    Wav.Close();
  }
  Ended.store(true);
  Progress.Bump();
  Notify(kEncodeNotifyEnded, message);
}

void TAudioEncoder::TState::RunReader() {
  SetCurrentThreadName(QStringLiteral("EncoderReader"));
  TAudioEncodeOutputProc output;
  {
    std::unique_lock lock(OutputLock);
    OutputSet.wait(lock, [this] { return Output || Stopping.load(); });
    output = Output;
  }
  std::vector<char> buffer(16384);
  for (;;) {
    const ssize_t count = ::read(Process.OutputDescriptor(), buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    // After a failed output the program's output is still read, so that it never blocks.
    if (OutputFailed.load() || !output) continue;
    if (const int status = output(buffer.data(), std::size_t(count)); status != 0) {
      OutputFailed.store(true);
      Notify(status);
    }
  }
}

std::unique_ptr<TAudioEncoder> TAudioEncoder::Start(TAudioHandle iChannel, const TAudioEncodeSetup& iSetup,
                                                    TAudioEncodeError& oError) {
  TAudioChannelInfo info;
  if (!AudioChannelGetInfo(iChannel, info) || info.Channels == 0) {
    oError = {int(AudioErrorGetCode()), QStringLiteral("The channel cannot be encoded")};
    return nullptr;
  }
  auto state = std::make_shared<TState>();
  state->Setup = iSetup;
  state->Channel = iChannel;
  state->Rate = int(info.Frequency);
  state->FrameBytes = std::uint64_t(info.Channels) * (iSetup.Kind == aekWav32 ? 4 : 2);
  state->Setup.LimitBytes = state->WholeFrames(iSetup.LimitBytes);
  state->Tap = MakeRef<TEncoderTap>(int(info.Frequency), int(info.Channels));
  int error = 0;
  const bool started =
      iSetup.Kind == aekProgram
          ? state->Process.Start(SplitEncoderCommandLine(iSetup.Target), iSetup.ReadOutput, error)
          : state->Wav.Open(iSetup.Target, int(info.Frequency), int(info.Channels), iSetup.Kind == aekWav32, error);
  if (!started) {
    oError = {error == ENOENT || iSetup.Kind != aekProgram ? 2 : error, QString::fromLocal8Bit(std::strerror(error))};
    return nullptr;
  }
  state->Tap->Taking.store(!iSetup.Paused);
  // Last in the chain: the encoder gets what the channel's own plug-ins made of the audio.
  state->Stage = AudioChannelSetDSPStage(iChannel, state->Tap, -1000000);
  if (state->Stage == 0) {
    oError = {int(AudioErrorGetCode()), QStringLiteral("The channel cannot be encoded")};
    return nullptr;
  }
  state->Writer = std::thread([state] { state->RunWriter(); });
  if (iSetup.Kind == aekProgram && iSetup.ReadOutput) state->Reader = std::thread([state] { state->RunReader(); });
  return std::unique_ptr<TAudioEncoder>(new TAudioEncoder(state));
}

TAudioEncoder::~TAudioEncoder() {
  Stop();
}

void TAudioEncoder::SetOutput(TAudioEncodeOutputProc iOutput) {
  {
    std::lock_guard lock(fState->OutputLock);
    fState->Output = std::move(iOutput);
  }
  fState->OutputSet.notify_all();
}

bool TAudioEncoder::IsActive() const {
  return !fState->Ended.load() && !fState->OutputFailed.load();
}

void TAudioEncoder::SetPaused(bool iPaused) {
  if (!fState->Ended.load()) fState->Tap->Taking.store(!iPaused);
}

QString TAudioEncoder::ErrorOutput() const {
  const std::lock_guard lock(fState->ProcessLock);
  return fState->Process.ErrorOutput();
}

std::uint64_t TAudioEncoder::InputBytes() const {
  return fState->InputBytes.load();
}

void TAudioEncoder::WaitUntilWritten() const {
  TState& state = *fState;
  // The writer hands on what the ring holds now instead of at its next wake-up.
  state.Tap->Arrived.Bump();
  for (;;) {
    const std::uint32_t seen = state.Progress.Value();
    // The ring first: once it is empty, the writer is idle only after feeding what it read last.
    if ((state.Tap->Ring.FillFrames() == 0 && state.WriterIdle.load()) || state.Ended.load()) return;
    state.Progress.Wait(seen, TAudioWakeWord::kForever);
  }
}

void TAudioEncoder::WaitForRoom(int iFrames) const {
  TState& state = *fState;
  state.RoomWanted.store(iFrames);
  state.Tap->Arrived.Bump();
  for (;;) {
    const std::uint32_t seen = state.Progress.Value();
    if (state.Tap->Ring.FillFrames() <= iFrames || state.Ended.load()) return;
    state.Progress.Wait(seen, TAudioWakeWord::kForever);
  }
}

int TAudioEncoder::CapacityFrames() const {
  return fState->Tap->Ring.CapacityFrames();
}

std::uint64_t TAudioEncoder::DroppedFrames() const {
  return fState->Tap->Dropped.load();
}

void TAudioEncoder::Stop() {
  TState& state = *fState;
  if (state.Stopping.exchange(true)) return;
  state.Tap->Taking.store(false);
  if (state.Stage) AudioChannelRemoveDSP(state.Channel, state.Stage);
  // An idle writer wakes to drain the ring and end.
  state.Tap->Arrived.Bump();
  state.OutputSet.notify_all();
  // Called from the encoder's own notification: its thread finishes by itself and keeps the state.
  for (std::thread* thread : {&state.Writer, &state.Reader}) {
    if (!thread->joinable()) continue;
    if (thread->get_id() == std::this_thread::get_id())
      thread->detach();
    else
      thread->join();
  }
}
