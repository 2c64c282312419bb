/*
 * Reads songs, search results and browse nodes from the SQL table songlist over the connection in
 * fConnection. Search and reverse lookup select song IDs alone and hand them to
 * DoCreatePlaylistItem, which fetches the row and builds the item, so the mapping from columns to
 * item fields stands in one place. The tree leads from the database to the artists and from an
 * artist to the songs, whose nodes carry the ID that DoCreatePlaylistItem takes.
 */
#include "modules/MiscDatabases/TSAM4Database.h"

#include "DB/Exchange/SAM4CueSeconds.h"
#include "DB/TSyncDatabaseSearchHandler.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabaseTree.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

const TInstanceObjectClass& TSAM4Database::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSAM4Database, TBaseConfigurableSQLDatabase>(
      QStringLiteral("TSAM4Database"), {ClassIDAttribute(QStringLiteral("SAM4")),
                                        ClassDescriptionAttribute(QStringLiteral("SAM Broadcaster v4"))});
  return info;
}

TSAM4Database::TSAM4Database(const Ref<IInstanceData>& iInstance) : TBaseConfigurableSQLDatabase(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TSAM4Database::~TSAM4Database() {
  // Stopped here and not left to the base destructor: by then the object is no longer a
  // TSAM4Database, and virtual calls no longer reach its overrides.
  StopDatabase();
}

TDatabaseCapabilities TSAM4Database::GetCapabilities() {
  return TBaseConfigurableSQLDatabase::GetCapabilities() + TDatabaseCapabilities{dcReverseLookup};
}

Ref<IPlaylistItem> TSAM4Database::DoCreatePlaylistItem(const QString& iID) {
  bool ok = false;
  const int id = iID.toInt(&ok);
  // toInt also refuses empty text and numbers beyond 32 bits, so "3000000000" ends here and not in
  // a query for a wrong ID.
  if (!ok) throw EConvertError(FormatText(Translate("'%s' is not a valid integer value"), {iID}));
  const Ref<ISQLPreparedStatement> statement = fConnection->PrepareStatement(
      QStringLiteral("SELECT artist, title, filename, duration, info, xfade FROM songlist WHERE ID=:ID"));
  statement->SetIntByName(QStringLiteral("ID"), id);
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  if (!rows->First()) throw Exception(FormatText(Translate("Invalid id: %s"), {iID}));
  // GetString and GetInt count columns from 1 in the order of the SELECT, so 3 is filename. A
  // column added in the middle shifts the numbers below.
  const Ref<IPlaylistItem> item = CreatePlaylistItemFromFile(Instance(), rows->GetString(3), {});
  item->SetArtist(rows->GetString(1));
  item->SetTitle(rows->GetString(2));
  // Milliseconds to seconds; the divisor 1000.0 keeps the fraction, so 215500 gives 215.5.
  item->SetDuration(rows->GetInt(4) / 1000.0);
  item->SetComment(rows->GetString(5));
  const QString crossFade = rows->GetString(6);
  double seconds = 0;
  // Each cue point is set only if its letter yields a value; otherwise the item keeps the position
  // it has, and a value left in seconds by the letter before is not used.
  if (SAM4CueSeconds(crossFade, u'c', seconds)) item->SetCuePosition(ptCueIn, seconds);
  if (SAM4CueSeconds(crossFade, u'i', seconds)) item->SetCuePosition(ptRamp1, seconds);
  if (SAM4CueSeconds(crossFade, u'f', seconds)) item->SetCuePosition(ptFadeOut, seconds);
  return item;
}

Ref<IDatabaseSearchHandler> TSAM4Database::DoSearchItems(const TDatabaseSearchOptions& iOptions,
                                                         const Ref<IPlaylist>& iResultPlaylist) {
  const Ref<ISQLPreparedStatement> statement = fConnection->PrepareStatement(QStringLiteral(
      "SELECT ID FROM songlist WHERE artist LIKE :term OR title LIKE :term ORDER BY title, artist"));
  // The term may stand anywhere in artist or title; an empty one becomes "%%", which matches any
  // text.
  statement->SetStringByName(QStringLiteral("term"), u'%' + iOptions.Term + u'%');
  // These rows are still being read while DoCreatePlaylistItem runs its own query on the same
  // connection for each hit. An exception for one song ends the whole search.
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  while (rows->Next()) iResultPlaylist->Add(DoCreatePlaylistItem(rows->GetString(1)));
  return MakeRef<TSyncDatabaseSearchHandler>(Instance());
}

Ref<IPlaylistItem> TSAM4Database::DoReverseLookup(const QString& iFilename) {
  const Ref<ISQLPreparedStatement> statement =
      fConnection->PrepareStatement(QStringLiteral("SELECT ID FROM songlist WHERE filename=:filename"));
  statement->SetStringByName(QStringLiteral("filename"), iFilename);
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  // An unknown file is no error here but an empty reference, unlike an unknown ID in
  // DoCreatePlaylistItem. If several songs share the file, the first row counts.
  if (!rows->First()) return {};
  return DoCreatePlaylistItem(rows->GetString(1));
}

void TSAM4Database::DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                       const TDatabaseNodeData& iParentData) {
  switch (iParentData.NodeType) {
    case kNodeDatabase:
      iTree->AddNode(iParent, Ref<IDatabase>(this), kNodeArtistsRoot, Translate("Artists"), true, 0, {}, {},
                     0, {});
      break;
    case kNodeArtistsRoot:
      AddNodesFromQuery(iTree, iParent,
                        QStringLiteral("SELECT DISTINCT artist FROM songlist ORDER BY artist"), {},
                        {kNodeArtist, QStringLiteral("%s"), {0}, {}, {}, 0, true});
      break;
    case kNodeArtist:
      // The artist nodes carry no data, so their caption is the key for this query. Column numbers
      // count from 0 here: 1 is the title shown, 0 the ID stored.
      AddNodesFromQuery(
          iTree, iParent,
          QStringLiteral("SELECT ID, title, duration/1000 FROM songlist WHERE artist=? ORDER BY title"),
          {iParentData.Caption}, {kNodeItem, QStringLiteral("%s"), {1}, QStringLiteral("%s"), {0}, 3, false});
      break;
    default:
      break;
  }
}
