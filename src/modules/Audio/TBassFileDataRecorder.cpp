#include "modules/Audio/TBassFileDataRecorder.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/BassTools.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Files/IFileData.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <vector>

namespace {

// The live input is read this far behind, in blocks this long, with this pause after each read.
constexpr int kRecorderPrebufferMilliseconds = 20;
constexpr double kRecorderBlockSeconds = 0.02;
constexpr std::uint32_t kRecorderPauseMilliseconds = 10;

}  // namespace

const TInstanceObjectClass& TBassFileDataRecorder::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassFileDataRecorder, TUpdateObject>(
      QStringLiteral("TBassFileDataRecorder"), {});
  return info;
}

TBassFileDataRecorder::TBassFileDataRecorder(const Ref<IInstanceData>& iInstance,
                                             const Ref<IBassRecordDevice>& iDevice,
                                             const Ref<IWritableFileData>& iFileData)
    : TUpdateObject(iInstance), fDevice(iDevice), fFileData(iFileData) {
  fStream = fDevice->CreateClientStream(asfDecode | asfFloat);
  try {
    PrebufferSplitStream(fStream, kRecorderPrebufferMilliseconds);
    BassCheck(QStringLiteral("BASS_ChannelGetInfo"), AudioChannelGetInfo(fStream, fChannelInfo));
    fSampleSize = (fChannelInfo.Flags & asfFloat) != 0 ? 4 : 2;
    fBytesPerSecond = static_cast<int>(fChannelInfo.Frequency * fChannelInfo.Channels) * fSampleSize;
    fPullThread = std::make_unique<TSimpleThread>(true, QStringLiteral("BassFileDataRecorder PullThread"),
                                                  [this] { Pull(); });
    fPullThread->Start();
  } catch (...) {
    fDevice->FreeClientStream(fStream);
    throw;
  }
}

TBassFileDataRecorder::~TBassFileDataRecorder() {
  MarkDeleting();
  fPullThread.reset();
  fDevice->FreeClientStream(fStream);
}

void TBassFileDataRecorder::Pull() {
  TSimpleThread* self = TSimpleThread::Current();
  const auto blockBytes =
      static_cast<std::uint32_t>(AudioChannelSeconds2Bytes(fStream, kRecorderBlockSeconds));
  std::vector<char> block(blockBytes);
  while (!self->Terminated()) {
    TakeBlock(block);
    // Also after a read that found nothing: reading again at once would only spin.
    self->WaitForEvent(kRecorderPauseMilliseconds);
  }
  // The recording ends where the input was when it was stopped, not where this thread had come
  // to (on a busy machine it may not have read for a while, and the last words would be lost).
  // The stream holds at most the split ring, so these blocks take all of it and what arrives
  // meanwhile; a short read means nothing is left.
  constexpr int kDrainBlocks =
      static_cast<int>(kAudioSplitBufferMilliseconds / (kRecorderBlockSeconds * 1000)) + 1;
  for (int blocks = 0; blocks < kDrainBlocks && TakeBlock(block) == static_cast<int>(blockBytes); ++blocks) {
  }
}

int TBassFileDataRecorder::TakeBlock(std::vector<char>& ioBlock) {
  const int read = AudioChannelGetData(fStream, ioBlock.data(), static_cast<std::uint32_t>(ioBlock.size()));
  // The count follows the file data: it grows by what the data took, once the data holds it,
  // so a reader that goes by it never reads beyond what was appended. A short append is tried
  // again for the rest; what the data takes no more of is counted and logged, never lost
  // without a word.
  int appended = 0;
  while (appended < read) {
    const int taken = fFileData->Append(ioBlock.data() + appended, read - appended);
    if (taken <= 0) break;
    appended += taken;
  }
  if (appended > 0) {
    TUpdateGuard guard(*this);
    fBytesWritten += appended;
  }
  if (read > appended) NoteDropped(read - appended);
  return read;
}

void TBassFileDataRecorder::NoteDropped(int iBytes) {
  std::int64_t dropped;
  {
    TUpdateGuard guard(*this);
    dropped = fBytesDropped += iBytes;
  }
  // The first loss, then one line a second of recorded audio lost.
  if (dropped - iBytes == 0 || dropped / fBytesPerSecond != (dropped - iBytes) / fBytesPerSecond) {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError,
                        FormatText(Translate("Recording: the file takes no more data; %.3f s of audio lost so far"),
                                   {double(dropped) / fBytesPerSecond}),
                        false);
  }
}
