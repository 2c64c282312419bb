#pragma once

#include "Playlist/IPlaylistStorage.h"
#include "Classes/Base/ColorText.h"

#include <QStringList>

#include <vector>

class IInstanceData;
class IPlaylistItem;

// Reads the lines of an M3U file into a playlist: audio file lines (names relative to the
// playlist's folder; percent-encoded ones and "file:" URLs with iURLEncoded), the "#Trevalon"
// directives that TBaseM3UPlaylistExporter writes, and those it never writes: ID (a library item),
// INCLUDE (another playlist file's entries), FIXTIME, COLOR and TYPE (applied to the next item
// only), and the "#EXTINF:SPL:" and decimal "#EXTINF:" lines whose bar-separated fields fill the
// next item. A line that fails becomes a dummy item "M3U IMPORT ERROR: <line>" carrying the reason
// in its attribute "Error Message"; an end directive ends the level it is met on (at the top, the
// import). Containers nest at most kMaxNesting deep. One import, one thread.
class TM3UPlaylistReader {
public:
  static constexpr int kMaxNesting = 32;

  TM3UPlaylistReader(Ref<IInstanceData> iInstance, QString iFolder, bool iURLEncoded,
                     TFileImportTasks iFileImportTasks, TReferenceDatabase iReferenceDatabase,
                     Ref<IProgressIndicator> iProgressIndicator);

  // Consumes the lines into iPlaylist; cancelling through the indicator raises EAbort.
  void Read(const QStringList& iLines, const Ref<IPlaylist>& iPlaylist);

private:
  // What the directives before an item say about it; each nesting level has its own.
  struct TPendingAttributes {
    bool ColorSet = false;
    TColor Color = clNone;
    TPlaylistItemType ItemType = pitUnknown;
    TDateTime FixTime = -1;
    QString SPLInfo;
    QString DecimalInfo;
    TTimeValue DecimalDuration = 0;
    bool ExtendedInfo = false;
  };
  enum TLineResult : int { lrGoOn, lrEndLevel };

  void ReadLevel(const Ref<IPlaylist>& iPlaylist, int iDepth);
  TLineResult ReadLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, TPendingAttributes& ioPending,
                       int iDepth);
  bool ReadContainer(const QString& iLine, const Ref<IPlaylist>& iPlaylist, TPendingAttributes& ioPending,
                     int iDepth);
  void ReadRegionContainer(const QString& iTitle, const Ref<IPlaylist>& iPlaylist, int iDepth);
  bool ReadItem(const QString& iLine, const Ref<IPlaylist>& iPlaylist, TPendingAttributes& ioPending);
  bool ReadAttribute(const QString& iLine, TPendingAttributes& ioPending);
  // "#Trevalon ID <id> [<database>]": the library item from that database, or an error item.
  void ReadLibraryItem(const QString& iLibraryID, const QString& iDatabaseID, const Ref<IPlaylist>& iPlaylist);
  void ReadFileLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, TPendingAttributes& ioPending);
  // The next line, counted on the indicator; false at the end.
  bool NextLine(QString& oLine);
  // Applies and clears the pending attributes.
  void Add(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylist>& iPlaylist, TPendingAttributes& ioPending);
  static void ApplyExtendedInfo(const Ref<IPlaylistItem>& iItem, const TPendingAttributes& iPending);
  // A dummy item "M3U IMPORT ERROR: <line>" with the attribute "Error Message".
  Ref<IPlaylistItem> LineErrorItem(const QString& iLine, const QString& iMessage);
  // A dummy item titled with the message, artist "Error".
  Ref<IPlaylistItem> LibraryErrorItem(const QString& iMessage);
  void CheckNesting(int iDepth);
  // Adds the error items a container's content could not take to the level that holds it.
  void PlaceErrors(const Ref<IPlaylist>& iPlaylist);

  const Ref<IInstanceData> fInstance;
  const QString fFolder;
  const bool fURLEncoded;
  const TFileImportTasks fFileImportTasks;
  const TReferenceDatabase fReferenceDatabase;
  const Ref<IProgressIndicator> fProgressIndicator;
  QStringList fLines;
  qsizetype fNext = 0;
  std::vector<Ref<IPlaylistItem>> fUnplacedErrors;
};
