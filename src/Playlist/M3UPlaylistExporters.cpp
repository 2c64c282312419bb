/*
 * Writes a playlist as M3U text by walking it depth first and turning each item into one or more
 * lines. The lines gather in one string list, which goes to the file only at the end. A container
 * writes its begin directive, sends its content through the same walk and then writes its end
 * directive, so nesting in the file mirrors nesting in the playlist. The plain and extended
 * formats share this code and differ in one flag, set at construction.
 */
#include "Playlist/M3UPlaylistExporters.h"

#include "Playlist/IAdContainers.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Tools/TextTemplates.h"

#include <cmath>

namespace {

// A line break inside a title or command would start a line of its own when read back.
QString OneM3ULine(const QString& iText) {
  QString text = iText;
  // Each character is replaced by itself, so the length stays the same and a CR LF pair becomes
  // two spaces.
  for (QChar& character : text)
    if (character == u'\r' || character == u'\n') character = u' ';
  return text;
}

// Cuts the fraction off: 65.7 seconds give 65, where ExtInfLength would round up to 66.
std::int64_t WholeSeconds(TTimeValue iSeconds) {
  return static_cast<std::int64_t>(iSeconds);
}

// The audible length: the duration, or the fade end or cue out where they come earlier, rounded
// up to whole seconds.
std::int64_t ExtInfLength(const Ref<IPlaylistItem>& iItem) {
  TTimeValue length = iItem->GetDuration();
  for (const TCuePositionType type : {ptFadeEnd, ptCueOut}) {
    const TTimeValue position = iItem->GetCuePosition(type);
    // A position of 0 or less does not shorten the item. With a duration of 200, a fade end of
    // 180.2 and a cue out of 190, the fade end sets 180.2, the cue out is no longer smaller, and
    // the result is 181.
    if (position > 0 && position < length) length = position;
  }
  return static_cast<std::int64_t>(std::ceil(length));
}

}  // namespace

const TInstanceObjectClass& TBaseM3UPlaylistExporter::ClassInfo() {
  // Built on the first call and shared from then on. The attribute list is empty because the
  // derived exporters carry the ID, description and extension.
  static const auto info = TInstanceObjectClass::Declare<TBaseM3UPlaylistExporter, TBasePlaylistExporter>(
      QStringLiteral("TBaseM3UPlaylistExporter"), {});
  return info;
}

void TBaseM3UPlaylistExporter::SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                                            const Ref<IProgressIndicator>&) {
  // The file is not touched until the whole playlist has been walked, so an error raised by an
  // item leaves an existing file as it was.
  const Ref<IStrings> data = MakeRef<TStringsAdapter>();
  if (fExtM3U) data->Add(QStringLiteral("#EXTM3U"));
  SaveAsM3UData(iPlaylist, data);
  data->SaveToFile(iFilename);
}

void TBaseM3UPlaylistExporter::SaveAsM3UData(const Ref<IPlaylist>& iPlaylist, const Ref<IStrings>& iData) {
  // Held over the whole loop, so that the count and the indexes keep matching. For a container's
  // content the recursion takes that playlist's own guard while the outer one is still held.
  TReadGuard guard(*iPlaylist);
  for (int i = 0; i < iPlaylist->GetCount(); ++i) SaveItem(iPlaylist->GetItem(i), iData);
}

void TBaseM3UPlaylistExporter::SaveItem(const Ref<IPlaylistItem>& iItem, const Ref<IStrings>& iData) {
  const QString title = OneM3ULine(iItem->GetTitle());
  const std::int64_t duration = WholeSeconds(iItem->GetDuration());
  const auto add = [&](const char* iFormat, std::initializer_list<TFormatArgument> iArgs) {
    iData->Add(FormatText(QString::fromLatin1(iFormat), iArgs));
  };
  // The first interface that answers decides, so an item supporting several is written once. The
  // order of the tests is therefore part of the format.
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem)) {
    if (fExtM3U)
      add("#EXTINF:%d,%s",
          {ExtInfLength(iItem), OneM3ULine(FormatDataDisplayTitle(TemplateItemOf(iItem)))});
    iData->Add(file->GetFilename());
  } else if (Supports<IBreakPlaylistItem>(iItem)) {
    add("#Trevalon BREAK %s", {title});
  } else if (Supports<IDummyPlaylistItem>(iItem)) {
    add("#Trevalon DUMMY %d %s", {duration, title});
  } else if (const Ref<ICommandPlaylistItem> command = Supports<ICommandPlaylistItem>(iItem)) {
    // The brackets set the title apart from the command, which takes the rest of the line.
    add("#Trevalon COMMAND [%s] %s", {title, OneM3ULine(command->GetCommand())});
  } else if (Supports<ISilencePlaylistItem>(iItem)) {
    add("#Trevalon SILENCE %d %s", {duration, title});
  } else if (Supports<IInfiniteSilencePlaylistItem>(iItem)) {
    add("#Trevalon SILENCE - %s", {title});
  } else if (const Ref<IStreamPlaylistItem> stream = Supports<IStreamPlaylistItem>(iItem)) {
    // The infinite stream plays until stopped and is not cueable: it has no duration to write.
    const QString length = iItem->IsCueable() ? QString::number(duration) : QStringLiteral("-");
    add("#Trevalon STREAM %s [%s] %s", {length, title, OneM3ULine(stream->GetURL())});
  } else if (const Ref<IRegionContainerPlaylistItem> regions =
                 Supports<IRegionContainerPlaylistItem>(iItem)) {
    add("#Trevalon BEGINREGIONCONTAINER %s", {title});
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop. It starts at 1 since region 0 raises a range error.
    for (int region = 1; region <= 255; ++region) {
      // Asked before GetContent, which would create an empty playlist for a missing region and so
      // change the item during a save.
      if (!regions->HasContent(static_cast<std::uint8_t>(region))) continue;
      add("#Trevalon BEGINREGION %d", {region});
      SaveAsM3UData(regions->GetContent(static_cast<std::uint8_t>(region)), iData);
      iData->Add(QStringLiteral("#Trevalon ENDREGION"));
    }
    iData->Add(QStringLiteral("#Trevalon ENDREGIONCONTAINER"));
  } else if (const Ref<IAdContainerPlaylistItem> ads = Supports<IAdContainerPlaylistItem>(iItem)) {
    // The zero slot is written as its date too: an empty slot would leave a line nobody reads back.
    add("#Trevalon BEGINADCONTAINER \"%s\" %s %d",
        {title, DateTimeToISO(ads->GetAdSlot()), static_cast<std::int64_t>(ads->GetAdBlock())});
    SaveAsM3UData(ads->GetPlaylist(), iData);
    iData->Add(QStringLiteral("#Trevalon ENDADCONTAINER"));
  } else if (const Ref<IContainerPlaylistItem> container = Supports<IContainerPlaylistItem>(iItem)) {
    // Tested after the ad container: an ad container that also answers this general interface
    // would otherwise lose its slot and block.
    add("#Trevalon BEGINCONTAINER %s", {title});
    SaveAsM3UData(container->GetPlaylist(), iData);
    iData->Add(QStringLiteral("#Trevalon ENDCONTAINER"));
  }
}

const TInstanceObjectClass& TM3UPlaylistExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TM3UPlaylistExporter, TBaseM3UPlaylistExporter>(
      QStringLiteral("TM3UPlaylistExporter"),
      {ClassIDAttribute(QStringLiteral("M3U")), ClassDescriptionAttribute(QStringLiteral("M3U Playlist")),
       SupportsExtensionAttribute(QStringLiteral("m3u"))});
  return info;
}

const TInstanceObjectClass& TExtM3UPlaylistExporter::ClassInfo() {
  // Shares the extension "m3u" with the plain exporter, so the class ID, not the extension, tells
  // the two formats apart.
  static const auto info = TInstanceObjectClass::Declare<TExtM3UPlaylistExporter, TBaseM3UPlaylistExporter>(
      QStringLiteral("TExtM3UPlaylistExporter"),
      {ClassIDAttribute(QStringLiteral("ExtM3U")),
       ClassDescriptionAttribute(QStringLiteral("Extended M3U Playlist")),
       SupportsExtensionAttribute(QStringLiteral("m3u"))});
  return info;
}

TExtM3UPlaylistExporter::TExtM3UPlaylistExporter(const Ref<IInstanceData>& iInstance)
    : TBaseM3UPlaylistExporter(iInstance) {
  // Set in the body because a member of the base class cannot stand in this initializer list.
  fExtM3U = true;
}
