/*
 * Caps a playlist at a maximum number of items. The constructor reads the limit from the
 * configuration, 100 if there is none, and IncUpdateState enforces it by deleting from the end.
 */
#include "Playlist/TRecycleBinPlaylist.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"

const TInstanceObjectClass& TRecycleBinPlaylist::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRecycleBinPlaylist, TPlaylist>(
      QStringLiteral("TRecycleBinPlaylist"), {});
  return info;
}

TRecycleBinPlaylist::TRecycleBinPlaylist(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TPlaylist(iInstance, iOwnsObjects) {
  const Ref<IConfiguration> config = iInstance ? iInstance->GetConfig() : nullptr;
  fMaxSize = config ? config->ReadInteger(QStringLiteral("Trevalon"), QStringLiteral("Options"),
                                          QStringLiteral("RecycleBinSize"), 100)
                    : 100;
}

TRecycleBinPlaylist::~TRecycleBinPlaylist() {
  MarkDeleting();
}

void TRecycleBinPlaylist::IncUpdateState() {
  if (IsDeleting()) return;
  // A limit of zero or less leaves the list uncut. With a limit of 3 and 5 items, indexes 4 and 3
  // go; a refused Delete ends the loop, which could otherwise spin forever.
  if (fMaxSize > 0)
    while (GetCount() > fMaxSize)
      if (!Delete(GetCount() - 1)) break;
  TPlaylist::IncUpdateState();
}
