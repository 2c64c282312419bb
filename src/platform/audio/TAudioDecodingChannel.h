#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/TAudioDecoder.h"
#include "platform/audio/TAudioTempoStage.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>

class TAudioByteSource;

// A channel that decodes a file or the program's own stream (always to float). Its tags are read
// when it opens.
class TAudioDecodingChannel final : public TAudioChannel {
public:
  // Opens and, with asfPrescan in iFlags, prescans; nullptr with oError set on failure.
  static Ref<TAudioDecodingChannel> Open(std::unique_ptr<TAudioByteSource> iSource, std::uint32_t iFlags,
                                         TAudioError& oError);
  ~TAudioDecodingChannel() override;

  std::int64_t Length() override;
  bool GetTags(TAudioTagKind iKind, QByteArray& oTags) override;

  // Adds the tempo and pitch stage at the end of the pipeline (aeAlready when it is there); from
  // then on the channel takes aaTempo and aaTempoPitch.
  bool AddTempoStage();
  bool SetAttribute(TAudioAttribute iAttribute, float iValue) override;
  bool GetAttribute(TAudioAttribute iAttribute, float& oValue) override;

protected:
  int ReadSource(float* oFrames, int iFrames) override;
  bool SeekSource(std::int64_t iFrame) override;
  int ReadOutput(float* oFrames, int iFrames) override;

private:
  TAudioDecodingChannel(std::unique_ptr<TAudioByteSource> iSource, std::unique_ptr<TAudioDecoder> iDecoder,
                        const TAudioChannelInfo& iInfo);
  void ReadTags();

  std::unique_ptr<TAudioByteSource> fSource;
  std::unique_ptr<TAudioDecoder> fDecoder;
  QHash<std::uint32_t, QByteArray> fTags;
  // Set once; control threads reach it without the decode lock, so that a tempo change never
  // makes a mixer skip the channel.
  std::unique_ptr<TAudioTempoStage> fTempoOwner;
  std::atomic<TAudioTempoStage*> fTempo{nullptr};
};
