/*
 * Imports a text playlist line by line for derived classes that know the line format. Both load
 * methods lead to ImportLines, which reads and decodes the file, checks the number of entries,
 * resets the bookkeeping through StartImport and hands the lines to ImportLine in file order. A
 * line that raises leaves an error item in the playlist, while cancelling or an oversized playlist
 * ends the whole import.
 */
#include "Playlist/TLineBasedPlaylistImporter.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Classes/Base/AnsiText.h"
#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TextEncoding.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// StopProgress on every way out of the loop.
class TProgressScope {
public:
  explicit TProgressScope(const Ref<IProgressIndicator>& iIndicator) : fIndicator(iIndicator) {
    fIndicator->StartProgress();
  }
  ~TProgressScope() { fIndicator->StopProgress(); }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

private:
  // Refers to the caller's variable instead of holding its own reference, so that variable has to
  // outlive the scope; ImportLines passes its own parameter.
  const Ref<IProgressIndicator>& fIndicator;
};

}  // namespace

const TInstanceObjectClass& TLineBasedPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TLineBasedPlaylistImporter, TBasePlaylistImporter>(
      QStringLiteral("TLineBasedPlaylistImporter"), {});
  return info;
}

QStringList TLineBasedPlaylistImporter::ReadLines(const QString& iFilename, TLineFileEncoding iEncoding) {
  QFile file;
  OpenRegularFileOrRaise(file, iFilename);
  const QByteArray bytes = ReadAllBounded(file, iFilename);
  QString text;
  TTextFileEncoding detected = tfeUTF8;
  switch (iEncoding) {
    case lfeDetect:
      // The detected encoding is an output the decoder asks for; nothing here reads it afterwards.
      text = DecodeTextFile(bytes, detected);
      break;
    case lfeUTF8:
      // A leading byte-order mark is cut off, so that it cannot become part of the first line.
      text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
      break;
    case lfeLegacy:
      text = Windows1252ToText(bytes);
      break;
  }
  if (text.isEmpty()) return {};
  // CR LF stands first in the pattern, otherwise such a line end would count as two and leave an
  // empty line between. "a\r\nb\n" splits into "a", "b" and an empty rest.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  // The line end that closes the file starts no new line. One empty entry is removed, so blank
  // lines before it stay: "a\n\n" gives "a" and "".
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void TLineBasedPlaylistImporter::StartImport(const Ref<IPlaylist>&, int, int, const TReferenceDatabase&,
                                             TFileImportTasks) {
  // Run at the start of every import, so that an importer used twice does not carry over the hour
  // and block of the previous file.
  fLastHour = -1;
  fLastBlock = -1;
  fCurrentHour = 0;
  fCurrentBlock = 1;
  fHaveContent = false;
}

Ref<IPlaylist> TLineBasedPlaylistImporter::DoLoadPlaylist(const QString& iFilename,
                                                          const TReferenceDatabase& iReferenceDatabase,
                                                          TFileImportTasks iFileImportTasks,
                                                          const Ref<IProgressIndicator>& iProgressIndicator) {
  // -1 for hour and block stands for loading without a choice of hour block.
  return ImportLines(iFilename, -1, -1, iReferenceDatabase, iFileImportTasks, iProgressIndicator);
}

Ref<IPlaylist> TLineBasedPlaylistImporter::DoLoadPlaylistHourBlock(
    const QString& iFilename, int iHour, int iBlock, const TReferenceDatabase& iReferenceDatabase,
    TFileImportTasks iFileImportTasks, const Ref<IProgressIndicator>& iProgressIndicator) {
  return ImportLines(iFilename, iHour, iBlock, iReferenceDatabase, iFileImportTasks, iProgressIndicator);
}

Ref<IPlaylist> TLineBasedPlaylistImporter::ImportLines(const QString& iFilename, int iHour, int iBlock,
                                                       const TReferenceDatabase& iReferenceDatabase,
                                                       TFileImportTasks iFileImportTasks,
                                                       const Ref<IProgressIndicator>& iProgressIndicator) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  const QStringList lines = ReadLines(iFilename, GetEncoding());
  // Counted before the first line is imported, so the limit is checked before items are made.
  CheckPlaylistFileEntries(iFilename, CountLinePlaylistEntries(lines));
  StartImport(playlist, iHour, iBlock, iReferenceDatabase, iFileImportTasks);
  iProgressIndicator->SetMax(lines.size());
  TProgressScope progress(iProgressIndicator);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    iProgressIndicator->SetCurrentItem(line);
    // Built before the line is imported, because the handler below needs it as the comment of the
    // error item.
    fCurrentContext = iFilename + u'\r' +
                      FormatDateTimePlain(QStringLiteral("ddddd ttt"), Instance()->FakeNow()) + u'\r' +
                      FormatText(Translate("Line %d"), {static_cast<std::int64_t>(i)}) + u'\r' + line;
    try {
      ImportLine(line, playlist, iHour, iBlock, iFileImportTasks, iProgressIndicator);
    } catch (const EAbort&) {
      // Handlers are tried in order: these two have to stand above the general one, so that
      // cancelling and an oversized playlist leave the loop instead of becoming error items.
      throw;
    } catch (const EPlaylistTooLarge&) {
      throw;
    } catch (const Exception& error) {
      // Items the line had already added before it raised stay in the playlist; the error item
      // follows them.
      const Ref<TErrorPlaylistItem> item = TErrorPlaylistItem::CreateWithMessage(Instance(), error.Message());
      item->SetComment(fCurrentContext);
      playlist->Add(item);
    }
    iProgressIndicator->StepIt();
    // Tested after the line's work is done. The exception drops the playlist built so far, and the
    // progress scope still stops the indicator.
    if (iProgressIndicator->WasCanceled()) throw EAbort(QStringLiteral("Aborted"));
  }
  return playlist;
}
