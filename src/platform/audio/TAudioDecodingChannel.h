#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/TAudioDecoder.h"
#include "platform/audio/TAudioReadAhead.h"
#include "platform/audio/TAudioTempoStage.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>

class TAudioByteSource;

// A channel that decodes a file or the program's own stream (always to float). Its tags are read
// when it opens.
//
// Until a mixer, splitter or output pulls it (or when it reads a stream that may wait for data,
// asfBuffer), it decodes on the thread that reads it. From then on a decoder thread of its own
// decodes ahead (TAudioReadAhead), and its mixtime position and end syncs run there.
class TAudioDecodingChannel final : public TAudioChannel, private TAudioReadAhead::ISource {
public:
  // Opens and, with asfPrescan in iFlags, prescans; nullptr with oError set on failure. With
  // iReadAhead the decoder thread starts at once. iKnownTags: the tag blocks another channel read of
  // the same bytes, taken instead of reading them again.
  static Ref<TAudioDecodingChannel> Open(std::unique_ptr<TAudioByteSource> iSource, std::uint32_t iFlags,
                                         bool iReadAhead, TAudioError& oError,
                                         const QHash<std::uint32_t, QByteArray>* iKnownTags = nullptr);
  ~TAudioDecodingChannel() override;
  // The format such a channel reports (AudioChannelGetInfo) for a decoder opened with iFlags.
  static TAudioChannelInfo InfoOf(const TAudioDecoder& iDecoder, std::uint32_t iFlags);

  std::int64_t Length() override { return fLength.load(std::memory_order_acquire); }
  std::int64_t LengthNow() override;
  bool GetTags(TAudioTagKind iKind, QByteArray& oTags) override;
  // Every tag block read at the open, by TAudioTagKind.
  const QHash<std::uint32_t, QByteArray>& TagBlocks() const { return fTags; }
  void AttachRealtimeReader() override;
  std::int64_t OutputFramesTo(std::int64_t iFrame) const override;

  // Adds the tempo and pitch stage at the end of the pipeline (aeAlready when it is there); from
  // then on the channel takes aaTempo and aaTempoPitch.
  bool AddTempoStage();
  bool SetAttribute(TAudioAttribute iAttribute, float iValue) override;
  bool GetAttribute(TAudioAttribute iAttribute, float& oValue) override;
  // Lets the decoder thread decode up to iFrames beyond its ring (0: no further than the ring), for
  // a reader that pulls faster than real time. Any thread.
  void SetExtraReadAhead(std::int64_t iFrames);

protected:
  int ReadSource(float* oFrames, int iFrames) override;
  bool SeekSource(std::int64_t iFrame) override;
  bool SourceMayGrow() override;
  TAudioRun NextRun(float* oFrames, int iFrames, bool iStopAtJump, bool iMaySettle, bool iWait) override;
  void Settle() override;
  bool SettleWaits() const override;
  bool RequestSeek(std::int64_t iFrame) override;
  bool SeekNow(std::int64_t iFrame) override;
  int ReadOutput(float* oFrames, int iFrames, bool iStopAtJump, bool iWait) override;
  void ResetLastStage() override;

private:
  TAudioDecodingChannel(std::unique_ptr<TAudioByteSource> iSource, std::unique_ptr<TAudioDecoder> iDecoder,
                        const TAudioChannelInfo& iInfo);
  void ReadTags();
  void StartReadAhead();
  // The decoder's length, grown with the file while it grows. On the thread that reads the source.
  void PublishLength();

  // TAudioReadAhead::ISource, on the decoder thread.
  void StartSourceThread() override;
  TAudioRun ProduceAheadRun(float* oFrames, int iFrames) override;
  bool SeekAhead(std::int64_t iFrame) override;
  bool MayContinue() override;

  std::unique_ptr<TAudioByteSource> fSource;
  std::unique_ptr<TAudioDecoder> fDecoder;
  QHash<std::uint32_t, QByteArray> fTags;
  std::atomic<std::int64_t> fLength{-1};
  const TAudioDecoder::TSizeScale fSizeScale;  // of the decoder first opened
  int fReadsSinceSizeCheck = 0;
  bool fGrowing = false;
  std::int64_t fEndedAtSize = -1;  // the file's size when reading last found its end
  // Set once; the reader reaches it without a lock.
  std::unique_ptr<TAudioTempoStage> fTempoOwner;
  std::atomic<TAudioTempoStage*> fTempo{nullptr};
  std::unique_ptr<TAudioReadAhead> fReadAhead;
  std::atomic<bool> fAhead{false};
  // Runs the decoder thread may decode beyond its ring, also before the thread starts.
  std::atomic<int> fExtraRuns{0};
  // Reader: frames came from the ring once, so an empty ring from now on is a gap in the stream.
  bool fReaderStarted = false;
};
