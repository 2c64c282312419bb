// Cutting a loaded playlist into hours or blocks.
#include "Playlist/TBasePlaylistImporter.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"

// Walks the list once, with current as the number of the part being filled. The modes differ in
// whether advance comes before add, so that the item opens the new part, or after it, so that the
// item closes the old one.
TPlaylistParts TBasePlaylistImporter::SplitPlaylist(const Ref<IInstanceData>& iInstance,
                                                    const Ref<IPlaylist>& iPlaylist, TPlaylistSplitMode iMode,
                                                    const QString& iParameter, int iFirstPart) {
  Q_ASSERT(iMode != smAutomatic);
  TPlaylistParts parts;
  if (iMode == smNone) {
    parts[iFirstPart] = InterfaceCast<IPlaylist>(iPlaylist->Clone());
    return parts;
  }
  TTimeValue splitDuration = 0;
  if (iMode == smDuration) {
    splitDuration = TextToTimeValue(iInstance->GetOptions().Contains(goCompat3x), iParameter, 0);
    // Text that cannot be read as a time falls back to 0 and is refused here as well.
    if (splitDuration <= 0)
      throw Exception(Translate("When splitting by duration, a valid duration must be specified."));
  }
  if ((iMode == smTitle || iMode == smExactTitle) && iParameter.isEmpty())
    throw Exception(Translate("Title was not specified."));

  int current = iFirstPart;
  TReadGuard guard(*iPlaylist);
  const int count = iPlaylist->GetCount();
  for (int index = 0; index < count; ++index) {
    const Ref<IPlaylistItem> item = iPlaylist->GetItem(index);
    // The first item never starts a new part of its own.
    const auto advance = [&] {
      if (index != 0) ++current;
    };
    const auto add = [&] {
      // A part is created when its first item arrives, so an advance after the last item leaves no
      // empty part behind.
      Ref<IPlaylist>& part = parts[current];
      if (!part) part = CreatePlaylist(iInstance);
      part->AddWithMetadata(item, iPlaylist->GetMetadata(index));
      return part;
    };
    switch (iMode) {
      case smFixedTime:
        // Untimed, hard, untimed, soft with iFirstPart 0 gives part 0 with one item, part 1 with
        // two and part 2 with one.
        if (item->GetTiming() == timHard || item->GetTiming() == timSoft) advance();
        add();
        break;
      case smDuration: {
        const Ref<IPlaylist> part = add();
        // Checked after adding, so a part may run over: with a limit of 3600 and items of 1500
        // each, the third brings it to 4500 and closes it.
        if (part->GetEffectiveDuration() >= splitDuration || part->GetEndTime() == -1.0) advance();
        break;
      }
      case smTitle:
        // The match is case-sensitive and may lie anywhere in the title; the matching item becomes
        // the first of the new part.
        if (item->GetTitle().contains(iParameter)) advance();
        add();
        break;
      case smExactTitle:
        if (item->GetTitle() == iParameter) advance();
        add();
        break;
      default:
        break;
    }
  }
  return parts;
}
