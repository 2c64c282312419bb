/*
 * Writes a playlist as text by expanding one configured template for each item in list order.
 * SavePlaylist reads the template once, gathers the lines in memory under the playlist's read
 * lock, and saves them after the lock is released. A slow disk therefore does not hold up changes
 * to the playlist.
 */
#include "Playlist/TCustomTextPlaylistExporter.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Tools/TextTemplates.h"

const TInstanceObjectClass& TCustomTextPlaylistExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCustomTextPlaylistExporter, TBasePlaylistExporter>(
      QStringLiteral("TCustomTextPlaylistExporter"),
      {ClassIDAttribute(QStringLiteral("CustomText")),
       ClassDescriptionAttribute(QStringLiteral("Custom Text File")),
       SupportsExtensionAttribute(QStringLiteral("txt"))});
  return info;
}

void TCustomTextPlaylistExporter::SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                                               const Ref<IProgressIndicator>&) {
  const QString format = Instance()->GetConfig()->ReadString(
      kInstanceCategory, QStringLiteral("CustomTextExport"), QStringLiteral("Format"), {});
  const Ref<IStrings> lines = MakeRef<TStringsAdapter>();
  {
    // The lock covers the whole loop, so the count, the indexes and the calculated start times
    // belong to one state of the list.
    TReadGuard guard(*iPlaylist);
    for (int i = 0; i < iPlaylist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
      const TTemplateInputs inputs{0, {}, iPlaylist->GetStartTime(i, sttCalculated), item->GetDuration()};
      lines->Add(ExpandTextTemplate(format, Instance(), TemplateItemOf(item), inputs));
    }
  }
  lines->SaveToFile(iFilename);
}
