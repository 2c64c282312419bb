/*
 * Builds a playlist's HTML page as a list of lines in memory and then saves that list. The title
 * is chosen once and goes into both the header and the footer template, with the item rows added
 * between them. Everything taken from the playlist is read under its read lock, while the file is
 * written after the lock is released.
 */
#include "Playlist/THTMLPlaylistExporter.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/RampCountdown.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/StringsText.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Tools/FileTools.h"

namespace {

// Expects the title as plain text, since it is escaped here: "A & B" goes in as "A &amp; B", and
// an already escaped title would be escaped twice. The template's own text stays as it is, because
// it is markup.
void AddPageTemplate(const Ref<IStrings>& ioPage, const QString& iName, const QString& iTitle) {
  QString text = QString::fromUtf8(LoadResourceBytes(iName, QStringLiteral("TEXT")));
  text.replace(QStringLiteral("%PLAYLISTTITLE%"), iTitle.toHtmlEscaped());
  for (const QString& line : SplitTextLines(text)) ioPage->Add(line);
}

// A playlist without a title is named by its base time; a base time of 0 or less counts as none
// and gives "Untitled".
QString PageTitle(const Ref<IPlaylist>& iPlaylist) {
  const QString title = iPlaylist->GetTitle();
  if (!title.isEmpty()) return title;
  const TDateTime baseTime = iPlaylist->GetBaseTime();
  return baseTime > 0 ? FormatDateTimeEx(QStringLiteral("ddddd t"), baseTime) : Translate("Untitled");
}

}  // namespace

const TInstanceObjectClass& THTMLPlaylistExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<THTMLPlaylistExporter, TBasePlaylistExporter>(
      QStringLiteral("THTMLPlaylistExporter"),
      {ClassIDAttribute(QStringLiteral("HTML")), ClassDescriptionAttribute(QStringLiteral("Printable HTML")),
       SupportsExtensionAttribute(QStringLiteral("html"))});
  return info;
}

void THTMLPlaylistExporter::SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                                         const Ref<IProgressIndicator>&) {
  const Ref<IStrings> page = MakeRef<TStringsAdapter>();
  {
    // Keeps the playlist from changing between GetCount and GetItem, so every index in the loop
    // stays valid.
    TReadGuard guard(*iPlaylist);
    const QString title = PageTitle(iPlaylist);
    AddPageTemplate(page, QStringLiteral("playlistexport_header"), title);
    for (int i = 0; i < iPlaylist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
      const QString duration =
          FormatDuration(QStringLiteral("hh:nn:ss"), false, item->GetEffectivePlaybackDuration());
      // An item that is not cueable gets an empty text, but its cell is still written, so the
      // columns of all rows line up.
      const QString ramps = item->IsCueable()
                                ? FormatRampCountdown(item, RampCountdownStart(item), QStringLiteral("nn:ss"),
                                                      QStringLiteral("/"), false, false, false)
                                : QString();
      // Only the text is escaped, so the class must be a plain literal. Both values go in through
      // a single arg call, so a "%1" inside the text is not taken for a placeholder.
      const auto cell = [](const char* iClass, const QString& iText) {
        return QStringLiteral("<td class=\"%1\">%2</td>").arg(QLatin1String(iClass), iText.toHtmlEscaped());
      };
      // The order of this list is the nesting of the markup: title and artist share the one cell
      // opened and closed by separate lines. Positions count from 1, so the item at index 0 shows
      // "1".
      for (const QString& line :
           {QStringLiteral("<tr class=\"item\">"), cell("itemposition", QString::number(i + 1)),
            QStringLiteral("<td>"),
            QStringLiteral("<span class=\"itemtitle\">%1</span><br />").arg(item->GetTitle().toHtmlEscaped()),
            QStringLiteral("<span class=\"itemartist\">%1</span><br />")
                .arg(item->GetArtist().toHtmlEscaped()),
            QStringLiteral("</td>"), cell("itemduration", duration), cell("itemramp", ramps),
            cell("itemending", item->GetEndType()), QStringLiteral("</tr>")})
        page->Add(line);
    }
    AddPageTemplate(page, QStringLiteral("playlistexport_footer"), title);
  }
  // Outside the block above, so a slow disk does not hold up changes to the playlist; the page
  // holds only finished text by now.
  page->SaveToFile(iFilename);
}
