#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/AudioTypes.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <utility>

class IFileData;

// The tag blocks of file data as the first channel over it read them, kept with the data
// (IFileData::GetReaderFindings) for the channels opened after it: a cart's sources of its three
// modes, like all players of one file, read its head and tail once. They stand for the data while
// it is complete and as large as when they were read; a file still downloading or growing is read
// by every channel as before.
class TBassFileDataTags : public TInterfacedObject {
public:
  TBassFileDataTags(QHash<std::uint32_t, QByteArray> iTags, std::int64_t iSize)
      : fTags(std::move(iTags)), fSize(iSize) {}

  // The blocks kept with the data while they hold for it; none otherwise.
  static Ref<TBassFileDataTags> KnownFor(IFileData& iData);
  // The data's size when it is complete, else -1: taken before a channel opens over it.
  static std::int64_t CompleteSize(IFileData& iData);
  // Keeps the blocks of a channel just opened over the data, when the data was complete at
  // iSizeBefore (CompleteSize before the open) and still is.
  static void Keep(IFileData& iData, TAudioHandle iChannel, std::int64_t iSizeBefore);

  const QHash<std::uint32_t, QByteArray>& Tags() const { return fTags; }

private:
  const QHash<std::uint32_t, QByteArray> fTags;
  const std::int64_t fSize;
};
