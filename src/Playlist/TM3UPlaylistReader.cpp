/*
 * Builds a playlist from the lines of an extended M3U file. ReadLevel takes lines through the
 * shared cursor in NextLine and calls itself, by way of ReadLine and ReadContainer, for the
 * content of containers. Attribute lines make no item: they collect in a pending record that Add
 * applies to the next item and then clears. A line that fails becomes an error item, and one that
 * its list refuses waits in fUnplacedErrors until PlaceErrors finds an outer list that takes it.
 */
#include "Playlist/TM3UPlaylistReader.h"

#include "Playlist/IAdContainers.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistFileNames.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Objects/TReadGuard.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

// Callers keep the result in function-level statics, so a pattern is built once and not for every
// line.
QRegularExpression M3UPattern(const char* iPattern) {
  return QRegularExpression(QString::fromLatin1(iPattern));
}

// Fields separated by "|" only; a field that starts with a double quote runs to the closing one,
// with doubled quotes inside.
QStringList SplitBarFields(const QString& iText) {
  // Worked example: "a|b"|c with the quotes gives the two fields a|b and c. An empty text gives
  // one empty field, and a bar at the end adds an empty last field.
  QStringList fields;
  qsizetype pos = 0;
  const qsizetype length = iText.size();
  while (true) {
    QString field;
    if (pos < length && iText[pos] == u'"') {
      for (++pos; pos < length; ++pos) {
        if (iText[pos] != u'"') {
          field += iText[pos];
        } else if (pos + 1 < length && iText[pos + 1] == u'"') {
          // A doubled quote stands for one quote character; the extra step skips its second half,
          // which would otherwise be taken for the closing quote.
          field += u'"';
          ++pos;
        } else {
          // Steps past the closing quote. Text between it and the next bar is still added to the
          // field, so "ab"c gives abc.
          ++pos;
          break;
        }
      }
    }
    const qsizetype bar = iText.indexOf(u'|', pos);
    // A length of -1 takes the rest of the text when no bar follows. After an unclosed quote the
    // position is already at the end and the rest is empty.
    field += iText.mid(pos, bar < 0 ? -1 : bar - pos);
    fields << field;
    if (bar < 0) return fields;
    pos = bar + 1;
  }
}

// Milliseconds as seconds; no number counts as 0, and so does a negative one.
TTimeValue MillisecondField(const QStringList& iFields, int iIndex) {
  // "2500" gives 2.5 and "-300" gives 0. The index is not checked here, so callers test the number
  // of fields first.
  return std::max(0.0, StrToFloatDefInvariant(iFields[iIndex], 0) / 1000.0);
}

TPlaylistItemType SPLItemType(const QString& iField) {
  bool ok = false;
  const int code = iField.toInt(&ok);
  // A failed toInt returns 0, which would pass for the music code; -1 sends such text to the
  // unknown type instead.
  switch (ok ? code : -1) {
    case 0:
    case 7:
    case 8:
      return pitMusic;
    case 1:
    case 2:
      return pitJingle;
    case 3:
      return pitBreak;
    case 5:
      return pitDummy;
    case 6:
    case 9:
      return pitVoice;
    case 10:
    case 11:
      return pitAdvertising;
    default:
      return pitUnknown;
  }
}

}  // namespace

// A progress indicator is required, as Read and NextLine call it directly. The reference database
// may be unset; ReadLibraryItem then falls back to the first database in the list.
TM3UPlaylistReader::TM3UPlaylistReader(Ref<IInstanceData> iInstance, QString iFolder, bool iURLEncoded,
                                       TFileImportTasks iFileImportTasks,
                                       TReferenceDatabase iReferenceDatabase,
                                       Ref<IProgressIndicator> iProgressIndicator)
    : fInstance(std::move(iInstance)),
      fFolder(std::move(iFolder)),
      fURLEncoded(iURLEncoded),
      fFileImportTasks(iFileImportTasks),
      fReferenceDatabase(std::move(iReferenceDatabase)),
      fProgressIndicator(std::move(iProgressIndicator)) {}

void TM3UPlaylistReader::Read(const QStringList& iLines, const Ref<IPlaylist>& iPlaylist) {
  fLines = iLines;
  // The cursor is shared by all nesting levels: when an inner level returns, the outer one goes on
  // behind the lines it consumed.
  fNext = 0;
  fProgressIndicator->SetMax(fLines.size());
  ReadLevel(iPlaylist, 0);
  // The last chance for errors that no inner list accepted: they go to the end of the top
  // playlist.
  PlaceErrors(iPlaylist);
}

bool TM3UPlaylistReader::NextLine(QString& oLine) {
  if (fNext >= fLines.size()) return false;
  // The cursor moves on before the line is handled, so a line that raises is not read a second
  // time.
  oLine = fLines[fNext++];
  fProgressIndicator->StepIt();
  // Leaves every level at once, since ReadLevel passes EAbort on.
  if (fProgressIndicator->WasCanceled()) throw EAbort();
  return true;
}

void TM3UPlaylistReader::ReadLevel(const Ref<IPlaylist>& iPlaylist, int iDepth) {
  // Belongs to this level alone. Attributes written before a container therefore wait here while
  // its content is read, and then go to the container, not to its first entry.
  TPendingAttributes pending;
  QString line;
  while (NextLine(line)) {
    if (line.trimmed().isEmpty()) continue;
    try {
      // The try block covers a single line, so a bad one costs one error item and reading
      // continues. A level also ends when the lines run out, so a container without an end line
      // keeps what was read.
      if (ReadLine(line, iPlaylist, pending, iDepth) == lrEndLevel) return;
    } catch (const EAbort&) {
      throw;
    } catch (const EPlaylistTooLarge&) {
      throw;
    } catch (const Exception& error) {
      const Ref<IPlaylistItem> item = LineErrorItem(line, error.Message());
      try {
        // The error item takes the place of the failed one, including its pending color, type and
        // fixed time.
        Add(item, iPlaylist, pending);
      } catch (const Exception&) {
        // A container's content takes only what it can play.
        fUnplacedErrors.push_back(item);
        // Add clears the record as its last step. As it raised before that, the attributes would
        // otherwise pass to the next item.
        pending = {};
      }
    }
  }
}

TM3UPlaylistReader::TLineResult TM3UPlaylistReader::ReadLine(const QString& iLine,
                                                             const Ref<IPlaylist>& iPlaylist,
                                                             TPendingAttributes& ioPending, int iDepth) {
  // Any of these words ends the innermost level, whichever kind of container opened it.
  static const QRegularExpression endLevel =
      M3UPattern("^#Trevalon\\s+(ENDCONTAINER|ENDADCONTAINER|ENDREGIONCONTAINER$|ENDREGION$)");
  static const QRegularExpression include = M3UPattern("^#Trevalon\\s+INCLUDE\\s+(.*)");
  static const QRegularExpression libraryItem = M3UPattern("^#Trevalon\\s+ID\\s+(\\S+)(\\s+(.*))?");
  const QString line = iLine.trimmed();
  if (endLevel.match(line).hasMatch()) return lrEndLevel;
  // Tried in this order until one recognises the line; the later ones do not see it then.
  if (ReadContainer(line, iPlaylist, ioPending, iDepth) || ReadItem(line, iPlaylist, ioPending) ||
      ReadAttribute(line, ioPending))
    return lrGoOn;
  if (const QRegularExpressionMatch match = libraryItem.match(line); match.hasMatch()) {
    // Pending attributes are not handed over, so they stay for the next item that goes through
    // Add. The second argument is empty when the line names no database.
    ReadLibraryItem(match.captured(1), match.captured(3), iPlaylist);
  } else if (const QRegularExpressionMatch match = include.match(line); match.hasMatch()) {
    // The entries join this level as they are: pending attributes wait for the next item.
    const QString filename = ResolvePlaylistRelativeName(fFolder, match.captured(1).trimmed());
    iPlaylist->Append(CreatePlaylistFromFile(fInstance, filename), true);
  } else if (!iLine.startsWith(u'#')) {
    // Lines with "#" that matched nothing above are passed over, for example "#EXTM3U" or
    // "#EXTINF:215,Title", whose length has no decimal point.
    ReadFileLine(line, iPlaylist, ioPending);
  }
  return lrGoOn;
}

void TM3UPlaylistReader::CheckNesting(int iDepth) {
  // Each level is a recursive call, so the depth must be bounded. The top list is level 0 and the
  // deepest one allowed is kMaxNesting - 1.
  if (iDepth + 1 >= kMaxNesting) throw Exception(Translate("Containers are nested too deeply."));
}

bool TM3UPlaylistReader::ReadContainer(const QString& iLine, const Ref<IPlaylist>& iPlaylist,
                                       TPendingAttributes& ioPending, int iDepth) {
  static const QRegularExpression container = M3UPattern("^#Trevalon\\s+BEGINCONTAINER(\\s+(.*))?");
  // An empty slot is what older versions wrote for an advertising container without one.
  static const QRegularExpression adContainer =
      M3UPattern("^#Trevalon\\s+BEGINADCONTAINER \"(.*)\" (\\S*) (\\d+)$");
  static const QRegularExpression regionContainer =
      M3UPattern("^#Trevalon\\s+BEGINREGIONCONTAINER(\\s+(.*))?");
  if (const QRegularExpressionMatch match = container.match(iLine); match.hasMatch()) {
    CheckNesting(iDepth);
    const Ref<IPlaylistItem> item = CreateContainerPlaylistItem(fInstance);
    item->SetTitle(match.captured(2));
    // The content is read completely before the container joins its list, so the list receives a
    // filled container.
    ReadLevel(InterfaceCast<IContainerPlaylistItem>(item)->GetPlaylist(), iDepth + 1);
    Add(item, iPlaylist, ioPending);
    // Errors the container's content refused are placed right behind the container.
    PlaceErrors(iPlaylist);
  } else if (const QRegularExpressionMatch match = adContainer.match(iLine); match.hasMatch()) {
    CheckNesting(iDepth);
    const Ref<IAdContainerPlaylistItem> item =
        InterfaceCast<IAdContainerPlaylistItem>(CreateAdContainerPlaylistItem(fInstance));
    item->SetTitle(match.captured(1));
    // Two blanks between title and block mean an empty slot: BEGINADCONTAINER "Spots"  2 has the
    // title Spots, no slot and block 2.
    item->SetAdSlot(ISOToDateTime(match.captured(2), 0));
    item->SetAdBlock(match.captured(3).toInt());
    ReadLevel(item->GetPlaylist(), iDepth + 1);
    Add(item, iPlaylist, ioPending);
    PlaceErrors(iPlaylist);
  } else if (const QRegularExpressionMatch match = regionContainer.match(iLine); match.hasMatch()) {
    CheckNesting(iDepth);
    // Regions are read one level deeper than this one, just as container content is, so the same
    // depth check covers them.
    ReadRegionContainer(match.captured(2), iPlaylist, iDepth);
  } else {
    return false;
  }
  return true;
}

void TM3UPlaylistReader::ReadRegionContainer(const QString& iTitle, const Ref<IPlaylist>& iPlaylist,
                                             int iDepth) {
  // Leaves the number's range open, so that a region with an unusable number is still recognised
  // and its lines are consumed.
  static const QRegularExpression region = M3UPattern("^#Trevalon BEGINREGION (\\d+)");
  const Ref<IRegionContainerPlaylistItem> item =
      InterfaceCast<IRegionContainerPlaylistItem>(CreateRegionContainerPlaylistItem(fInstance));
  item->SetTitle(iTitle);
  // A region beyond the numbers a container has is read (so that its end ends only it), left out
  // and reported after the container.
  QString line;
  // Sees just the lines between regions, as ReadLevel consumes a region's lines up to its end
  // line. If the file stops early, the loop ends and the container is still added.
  while (NextLine(line) && line.trimmed() != QStringLiteral("#Trevalon ENDREGIONCONTAINER")) {
    const QRegularExpressionMatch match = region.match(line.trimmed());
    if (!match.hasMatch()) continue;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    // A number too large for an int clears ok and is treated as out of range. The test also makes
    // the cast to 8 bits below lossless.
    if (ok && number >= 1 && number <= 255) {
      ReadLevel(item->GetContent(static_cast<std::uint8_t>(number)), iDepth + 1);
    } else {
      ReadLevel(CreateTemporaryPlaylist(fInstance), iDepth + 1);
      // Quotes the captured text, since the number may not have been converted at all.
      fUnplacedErrors.push_back(LineErrorItem(
          line, FormatText(Translate("Region %s is out of range (1-255)."), {match.captured(1)})));
    }
  }
  // The container itself takes no pending attributes.
  iPlaylist->Add(item);
  PlaceErrors(iPlaylist);
}

void TM3UPlaylistReader::PlaceErrors(const Ref<IPlaylist>& iPlaylist) {
  // Refused errors are gathered in a new list in their old order and wait for the call that
  // follows the next outer container, or for the one at the end of Read.
  std::vector<Ref<IPlaylistItem>> unplaced;
  for (const Ref<IPlaylistItem>& error : fUnplacedErrors) {
    try {
      iPlaylist->Add(error);
    } catch (const Exception&) {
      unplaced.push_back(error);
    }
  }
  fUnplacedErrors = std::move(unplaced);
}

bool TM3UPlaylistReader::ReadItem(const QString& iLine, const Ref<IPlaylist>& iPlaylist,
                                  TPendingAttributes& ioPending) {
  // Group 2 is the duration and group 4 the title: "DUMMY 0:30 Station pause" gives 0:30 and
  // Station pause. Both may be missing.
  static const QRegularExpression dummy = M3UPattern("^#Trevalon\\s+DUMMY(\\s+(\\S+)(\\s+(\\S+.*))?)?");
  static const QRegularExpression silence = M3UPattern("^#Trevalon\\s+SILENCE(\\s+(\\S+)(\\s+(\\S+.*))?)?");
  static const QRegularExpression breakItem = M3UPattern("^#Trevalon\\s+BREAK(\\s+(\\S+.*))?");
  static const QRegularExpression command = M3UPattern("^#Trevalon\\s+COMMAND\\s+(\\[(.*)\\]\\s+)?(.*)");
  static const QRegularExpression stream =
      M3UPattern("^#Trevalon\\s+STREAM\\s+(\\S+)\\s+(\\[(.*)\\]\\s+)?(.*)");
  Ref<IPlaylistItem> item;
  QRegularExpressionMatch match;
  if ((match = dummy.match(iLine)).hasMatch() || (match = silence.match(iLine)).hasMatch()) {
    // Both patterns write to the same match, so the expression stored in it tells which of them
    // succeeded.
    const bool isDummy = match.regularExpression() == dummy;
    // "-": the silence that plays until stopped.
    const bool infinite = !isDummy && match.captured(2) == QStringLiteral("-");
    item = isDummy    ? CreateDummyPlaylistItem(fInstance)
           : infinite ? CreatePlaylistItem(fInstance, QStringLiteral("InfiniteSilence"))
                      : CreateSilencePlaylistItem(fInstance);
    // Without a duration in the line the new item keeps the one it was created with.
    if (!match.captured(2).isEmpty() && !infinite) item->SetDuration(ParseDuration(match.captured(2)));
    if (!match.captured(3).isEmpty()) item->SetTitle(match.captured(4));
  } else if ((match = breakItem.match(iLine)).hasMatch()) {
    item = CreateBreakPlaylistItem(fInstance);
    if (!match.captured(2).isEmpty()) item->SetTitle(match.captured(2));
  } else if ((match = command.match(iLine)).hasMatch()) {
    item = CreateCommandPlaylistItem(fInstance);
    // Group 3 is the command itself; the bracketed text before it is an optional title.
    InterfaceCast<ICommandPlaylistItem>(item)->SetCommand(match.captured(3));
    if (!match.captured(2).isEmpty()) item->SetTitle(match.captured(2));
  } else if ((match = stream.match(iLine)).hasMatch()) {
    // "-": the stream that plays until stopped.
    const bool infinite = match.captured(1) == QStringLiteral("-");
    item =
        CreatePlaylistItem(fInstance, infinite ? QStringLiteral("InfiniteStream") : QStringLiteral("Stream"));
    if (!infinite) item->SetDuration(ParseDuration(match.captured(1)));
    // Without a bracketed title the URL serves as the title. For the endless stream this replaces
    // the general title its constructor sets.
    item->SetTitle(match.captured(3).isEmpty() ? match.captured(4) : match.captured(3));
    InterfaceCast<IStreamPlaylistItem>(item)->SetURL(match.captured(4));
  } else {
    return false;
  }
  Add(item, iPlaylist, ioPending);
  return true;
}

bool TM3UPlaylistReader::ReadAttribute(const QString& iLine, TPendingAttributes& ioPending) {
  static const QRegularExpression fixTime =
      M3UPattern("^#Trevalon\\s+FIXTIME\\s+(\\d\\d):(\\d\\d):(\\d\\d)(\\s+(.*))?");
  static const QRegularExpression color = M3UPattern("^#Trevalon\\s+COLOR\\s+(#([0-9a-fA-F]){6})$");
  static const QRegularExpression itemType = M3UPattern("^#Trevalon\\s+TYPE\\s+(\\S+)");
  static const QRegularExpression splInfo = M3UPattern("^#EXTINF:SPL:(.*)");
  static const QRegularExpression decimalInfo = M3UPattern("^#EXTINF:(\\d+\\.\\d+),\\|(.*)");
  QRegularExpressionMatch match;
  if ((match = fixTime.match(iLine)).hasMatch()) {
    TDateTime time = 0;
    // The pattern checks digits, not ranges: 25:00:00 gets this far and is refused here. The
    // exception turns the line into an error item in ReadLevel.
    if (!TryEncodeTime(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), 0,
                       time))
      throw Exception(FormatText(Translate("Invalid time: %s"), {match.captured(0)}));
    ioPending.FixTime = time;
  } else if ((match = color.match(iLine)).hasMatch()) {
    ioPending.Color = StrToColorDef(match.captured(1), clWhite);
    // A separate flag, because no color value, white included, could stand for "not given".
    ioPending.ColorSet = true;
  } else if ((match = itemType.match(iLine)).hasMatch()) {
    // An unknown key gives pitUnknown, which Add treats as no type given.
    ioPending.ItemType = TEnum<TPlaylistItemType>::FromKey(match.captured(1), pitUnknown);
  } else if ((match = splInfo.match(iLine)).hasMatch()) {
    ioPending.SPLInfo = match.captured(1);
    // Makes ReadFileLine leave out automatic cueing for the next file.
    ioPending.ExtendedInfo = true;
  } else if ((match = decimalInfo.match(iLine)).hasMatch()) {
    // "#EXTINF:215.40,|Artist|Title|..." gives 215.4 seconds, and the fields start behind the
    // first bar.
    ioPending.DecimalDuration = StrToFloatDefInvariant(match.captured(1), 0);
    ioPending.DecimalInfo = match.captured(2);
    ioPending.ExtendedInfo = true;
  } else {
    return false;
  }
  return true;
}

void TM3UPlaylistReader::ReadLibraryItem(const QString& iLibraryID, const QString& iDatabaseID,
                                         const Ref<IPlaylist>& iPlaylist) {
  Ref<IDatabase> database;
  if (const Ref<IDatabaseList> databases = fInstance->GetDatabases()) {
    // Keeps the list unchanged between GetCount and GetItem. The guard ends with this block, so
    // the item is created without holding the list's lock.
    TReadGuard guard(*databases);
    // A database named in the line comes first, then the reference database, then the first in the
    // list. A named one that is not found does not fall back to the others.
    if (!iDatabaseID.isEmpty())
      database = databases->FindByUniqueID(iDatabaseID);
    else if (fReferenceDatabase)
      database = Supports<IDatabase>(fReferenceDatabase);
    else if (databases->GetCount() > 0)
      database = databases->GetItem(0);
  }
  if (!database) {
    iPlaylist->Add(LibraryErrorItem(Translate("Invalid database")));
    return;
  }
  Ref<IPlaylistItem> item;
  try {
    const Ref<IDBConnection> connection = Supports<IDBConnection>(database);
    // With external IDs switched on, the ID in the file goes to the connection's extended call;
    // otherwise, or without a connection, the database looks it up as its own ID.
    item = connection && connection->GetOptions().Contains(dboUseExternalIDs)
               ? connection->CreatePlaylistItemEx(iLibraryID, true)
               : database->CreatePlaylistItem(iLibraryID);
  } catch (const Exception& error) {
    // The error item takes the library item's position, so the entry remains visible in the
    // playlist.
    item = LibraryErrorItem(error.Message());
  }
  iPlaylist->Add(item);
}

void TM3UPlaylistReader::ReadFileLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist,
                                      TPendingAttributes& ioPending) {
  QString name = iLine;
  // "My%20Song.mp3" becomes "My Song.mp3". Without the flag a percent sign is an ordinary
  // character of the name and must stay as it is.
  if (fURLEncoded)
    name = name.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)
               ? QUrl(name).toLocalFile()
               : QUrl::fromPercentEncoding(name.toUtf8());
  // A copy, so that leaving out a task for this file does not affect the following ones.
  TFileImportTasks tasks = fFileImportTasks;
  // The extended information carries the cue points.
  if (ioPending.ExtendedInfo) tasks.Exclude(fitAutoCue);
  Add(CreatePlaylistItemFromFile(fInstance, ResolvePlaylistRelativeName(fFolder, name), tasks), iPlaylist,
      ioPending);
}

Ref<IPlaylistItem> TM3UPlaylistReader::LineErrorItem(const QString& iLine, const QString& iMessage) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
  item->SetTitle(QStringLiteral("M3U IMPORT ERROR: ") + iLine);
  // The title shows the line that failed; the reason is kept among the item's attributes.
  item->GetAttributes()->Add(QStringLiteral("Error Message=") + iMessage);
  return item;
}

Ref<IPlaylistItem> TM3UPlaylistReader::LibraryErrorItem(const QString& iMessage) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
  item->SetTitle(iMessage);
  item->SetArtist(Translate("Error"));
  return item;
}

// Color and type are set before the item joins the list, timing and extended information
// afterwards. If the list refuses the item, the pending record is still intact for the error item
// that ReadLevel makes.
void TM3UPlaylistReader::Add(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylist>& iPlaylist,
                             TPendingAttributes& ioPending) {
  if (ioPending.ColorSet) iItem->SetColor(ioPending.Color);
  if (ioPending.ItemType != pitUnknown) iItem->SetItemType(ioPending.ItemType);
  iPlaylist->Add(iItem);
  // 0 is midnight and a valid time, so the test includes it; a negative value means no fixed time.
  if (ioPending.FixTime >= 0) {
    iItem->SetTiming(timHard);
    iItem->SetFixTime(ioPending.FixTime);
  }
  // Runs after the type was set above, so a type code in the extended information replaces one
  // from a TYPE line.
  ApplyExtendedInfo(iItem, ioPending);
  ioPending = {};
}

void TM3UPlaylistReader::ApplyExtendedInfo(const Ref<IPlaylistItem>& iItem,
                                           const TPendingAttributes& iPending) {
  const bool cueable = iItem->IsCueable();
  // The highest field used is number 6, hence at least seven. SPL information has precedence: if
  // it is present but too short, neither form is applied.
  if (const QStringList fields = SplitBarFields(iPending.SPLInfo);
      !iPending.SPLInfo.isEmpty() && fields.size() >= 7) {
    iItem->SetArtist(fields[0]);
    iItem->SetTitle(fields[1]);
    // A duration that cannot be read leaves the item's own in place.
    iItem->SetDuration(StrToFloatDefInvariant(fields[2], iItem->GetDuration()));
    // Artist, title and duration suit any item; cue points are set just on those that can be cued.
    if (!cueable) return;
    iItem->SetCuePosition(ptCueIn, MillisecondField(fields, 4));
    iItem->SetCuePosition(ptRamp1, MillisecondField(fields, 5));
    iItem->SetCuePosition(ptFadeOut, MillisecondField(fields, 6));
  } else if (const QStringList fields = SplitBarFields(iPending.DecimalInfo);
             iPending.SPLInfo.isEmpty() && !iPending.DecimalInfo.isEmpty() && fields.size() >= 15) {
    iItem->SetDuration(iPending.DecimalDuration);
    iItem->SetArtist(fields[0]);
    iItem->SetTitle(fields[1]);
    iItem->GetAttributes()->SetValue(QStringLiteral("SPL Category"), fields[2]);
    // Field 6 holds a numeric code; text that is no number makes the type unknown.
    iItem->SetItemType(SPLItemType(fields[6]));
    if (!cueable) return;
    iItem->SetCuePosition(ptRamp1, MillisecondField(fields, 7));
    iItem->SetCuePosition(ptCueIn, MillisecondField(fields, 10));
    const TTimeValue startNext = MillisecondField(fields, 12);
    iItem->SetCuePosition(ptStartNext, startNext);
    // The fade-out point is the start of the next item plus the length in field 11: 200000 and
    // 3000 give 200 s and 203 s. If either is 0, the item's fade-out point is not touched.
    if (startNext > 0 && MillisecondField(fields, 11) > 0)
      iItem->SetCuePosition(ptFadeOut, startNext + MillisecondField(fields, 11));
    // Field 14 is the highest one read, which is why the condition above asks for at least 15
    // fields.
    iItem->SetCuePosition(ptOutro, MillisecondField(fields, 14));
  }
}
