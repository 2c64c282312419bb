/*
 * Lays out the container's content playlist for playback and for measuring. DoGetMultiPlaylist
 * builds the arrangement to be played, while the two layout methods supply its inputs and
 * resulting durations; all three work from the same fPlaylist, so they describe the same content.
 */
#include "Playlist/TContainerPlaylistItem.h"

#include "Playlist/TMultiPlaylist.h"
#include "Classes/Base/Translate.h"

#include <tuple>

const TInstanceObjectClass& TContainerPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TContainerPlaylistItem, TBaseContainerPlaylistItem>(
      QStringLiteral("TContainerPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("Container")), ClassDescriptionAttribute(QStringLiteral("Container"))});
  return info;
}

TContainerPlaylistItem::TContainerPlaylistItem(const Ref<IInstanceData>& iInstance)
    : TBaseContainerPlaylistItem(iInstance) {
  SetTitle(Translate("Container"));
}

Ref<IMultiPlaylist> TContainerPlaylistItem::DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) {
  const Ref<IMultiPlaylist> multi = MakeRef<TMultiPlaylist>(Instance());
  multi->AddPlaylist(fPlaylist, 0, true, 0, 0, 0, iBlacklist);
  // Counted on the content playlist, because the arrangement leaves the error items out.
  oErrorCount = fPlaylist->GetErrorCount();
  return multi;
}

bool TContainerPlaylistItem::GetLayoutInputs(std::vector<TLayoutInput>& oInputs) {
  AddLayoutInputs(*fPlaylist, oInputs);
  return true;
}

bool TContainerPlaylistItem::GetLaidOutDurations(TTimeValue& oDuration, TTimeValue& oEffectiveDuration) {
  // The pair's order matters: both values have the same type, so swapping them would still
  // compile.
  std::tie(oDuration, oEffectiveDuration) = TMultiPlaylist::LaidOutDurations(*fPlaylist);
  return true;
}
