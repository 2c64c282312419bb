#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/TAudioDecoder.h"

#include <QHash>
#include <QString>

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

protected:
  int ReadSource(float* oFrames, int iFrames) override;
  bool SeekSource(std::int64_t iFrame) override;

private:
  TAudioDecodingChannel(std::unique_ptr<TAudioByteSource> iSource, std::unique_ptr<TAudioDecoder> iDecoder,
                        const TAudioChannelInfo& iInfo);
  void ReadTags();

  std::unique_ptr<TAudioByteSource> fSource;
  std::unique_ptr<TAudioDecoder> fDecoder;
  QHash<std::uint32_t, QByteArray> fTags;
};
