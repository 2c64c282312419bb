/*
 * Keeps a channel's tag blocks with the file data and hands them out again while the size still
 * matches.
 */
#include "modules/Audio/TBassFileDataTags.h"

#include "Classes/Files/IFileData.h"
#include "platform/audio/AudioLibrary.h"

Ref<TBassFileDataTags> TBassFileDataTags::KnownFor(IFileData& iData) {
  const Ref<TBassFileDataTags> known = Supports<TBassFileDataTags>(iData.GetReaderFindings());
  // Data now incomplete gives -1, which matches no kept size, as Keep refuses negative ones.
  if (!known || CompleteSize(iData) != known->fSize) return nullptr;
  return known;
}

std::int64_t TBassFileDataTags::CompleteSize(IFileData& iData) {
  return iData.IsIncomplete() ? -1 : iData.GetSize();
}

void TBassFileDataTags::Keep(IFileData& iData, TAudioHandle iChannel, std::int64_t iSizeBefore) {
  QHash<std::uint32_t, QByteArray> tags;
  // Equal sizes before and after rule out data that grew during the open.
  if (iSizeBefore < 0 || CompleteSize(iData) != iSizeBefore || !AudioChannelGetTagBlocks(iChannel, tags)) return;
  iData.SetReaderFindings(MakeRef<TBassFileDataTags>(std::move(tags), iSizeBefore));
}
