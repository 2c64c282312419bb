/*
 * Declares the stored fields that audio items share, each with default 0, applies those defaults
 * on construction and answers the region query with the caller's region.
 */
#include "Playlist/TPlayablePlaylistItem.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TPlayablePlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlayablePlaylistItem, TPlaylistItem>(
      QStringLiteral("TPlayablePlaylistItem"),
      {PersistentFieldsAttribute({
          PersistentFloat(&TPlayablePlaylistItem::fFadeDuration, QStringLiteral("FadeDuration"), 0,
                          pidFadeDuration),
          PersistentSingle(&TPlayablePlaylistItem::fAmplification, QStringLiteral("Amplification"), 0,
                           pidAmplification),
          PersistentTimeValue(&TPlayablePlaylistItem::fPadding, QStringLiteral("Padding"), 0, pidOther),
      })});
  return info;
}

TPlayablePlaylistItem::TPlayablePlaylistItem(const Ref<IInstanceData>& iInstance) : TPlaylistItem(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TPlayablePlaylistItem::~TPlayablePlaylistItem() {
  MarkDeleting();
}

TByteSet TPlayablePlaylistItem::GetRegions(std::uint8_t iDefault) {
  TByteSet regions;
  // With iDefault 3 the result holds region 3 and no other; TPlaylist::GetRegions unites these
  // sets over its entries.
  regions.set(iDefault);
  return regions;
}
