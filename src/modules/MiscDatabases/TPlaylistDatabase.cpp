/*
 * Answers database requests from a playlist held in memory. An item's ID is its position in that
 * playlist, counted from 0: tree nodes carry it as their data, copies carry it as their database
 * ID, and PositionOfID() turns it back into a position. Callers receive copies, and
 * DoSavePlaylistItem() writes a changed copy back into the stored item. The tree is filled one
 * level at a time, by the type of the parent node.
 */
#include "modules/MiscDatabases/TPlaylistDatabase.h"

#include "DB/TSyncDatabaseSearchHandler.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDatabaseTree.h"

#include <QMap>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString ItemDisplayText(const Ref<IPlaylistItem>& iItem) {
  const QString artist = iItem->GetArtist();
  // "Song" by "Band" shows as "Song - Band", and without an artist as "Song", with no dangling
  // dash.
  return artist.isEmpty() ? iItem->GetTitle() : iItem->GetTitle() + QStringLiteral(" - ") + artist;
}

bool ItemContains(const Ref<IPlaylistItem>& iItem, const QString& iTerm) {
  if (iItem->GetTitle().contains(iTerm, Qt::CaseInsensitive) ||
      iItem->GetArtist().contains(iTerm, Qt::CaseInsensitive))
    return true;
  // Reached when neither title nor artist matches. The values of the attributes are searched, not
  // their names, and an item without attributes is no match.
  const Ref<IStrings> attributes = iItem->GetAttributes();
  if (!attributes) return false;
  for (int i = 0, count = attributes->GetCount(); i < count; ++i)
    if (attributes->GetValueFromIndex(i).contains(iTerm, Qt::CaseInsensitive)) return true;
  return false;
}

// Captions with their data, sorted ignoring letter case (a stable sort keeps the playlist's order
// among equal captions).
using TCaptionedNodes = std::vector<std::pair<QString, QString>>;

void SortIgnoringCase(TCaptionedNodes& ioNodes) {
  std::stable_sort(ioNodes.begin(), ioNodes.end(), [](const auto& iLeft, const auto& iRight) {
    return QString::compare(iLeft.first, iRight.first, Qt::CaseInsensitive) < 0;
  });
}

}  // namespace

const TInstanceObjectClass& TPlaylistDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlaylistDatabase, TBaseAutoLockingDatabase>(
      QStringLiteral("TPlaylistDatabase"), {});
  return info;
}

// The playlist is created with the object, and DoDisconnect() empties it without releasing it, so
// the methods here use fPlaylist without a null check.
TPlaylistDatabase::TPlaylistDatabase(const Ref<IInstanceData>& iInstance)
    : TBaseAutoLockingDatabase(iInstance), fPlaylist(CreateTemporaryPlaylist(iInstance)) {}

void TPlaylistDatabase::DoDisconnect() {
  fPlaylist->Clear();
}

int TPlaylistDatabase::PositionOfID(const QString& iID) {
  bool ok = false;
  const int position = iID.toInt(&ok);
  // With three items "0" to "2" pass, while "3", "-1" and "abc" throw. A position holds until an
  // earlier item is removed or moved, so an ID belongs to the list as it stood when it was given
  // out.
  if (!ok || position < 0 || position >= fPlaylist->GetCount())
    throw Exception(FormatText(Translate("Invalid item id: %s"), {iID}));
  return position;
}

Ref<IPlaylistItem> TPlaylistDatabase::StampedCopy(int iPosition) {
  // The clone keeps a caller's changes away from the stored item. The ID stamped on it is what
  // DoSavePlaylistItem() later uses to find that item again.
  const auto copy = Supports<IPlaylistItem>(fPlaylist->GetItem(iPosition)->Clone());
  copy->SetDatabase(GetUniqueID());
  copy->SetDatabaseID(QString::number(iPosition));
  return copy;
}

Ref<IPlaylistItem> TPlaylistDatabase::DoCreatePlaylistItem(const QString& iID) {
  return StampedCopy(PositionOfID(iID));
}

void TPlaylistDatabase::DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem) {
  // Assign() fills the item already in the list, so its position, and with it its ID, stays the
  // same.
  fPlaylist->GetItem(PositionOfID(iItem->GetDatabaseID()))->Assign(iItem);
}

Ref<IDatabaseSearchHandler> TPlaylistDatabase::DoSearchItems(const TDatabaseSearchOptions& iOptions,
                                                             const Ref<IPlaylist>& iResultPlaylist) {
  // An empty term matches each item. The loop finishes before the handler is returned, so all
  // results are in the playlist by then.
  for (int i = 0, count = fPlaylist->GetCount(); i < count; ++i)
    if (iOptions.Term.isEmpty() || ItemContains(fPlaylist->GetItem(i), iOptions.Term))
      iResultPlaylist->Add(StampedCopy(i));
  return MakeRef<TSyncDatabaseSearchHandler>(Instance());
}

void TPlaylistDatabase::DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                           const TDatabaseNodeData& iParentData) {
  const Ref<IDatabase> self(this);
  const auto addFolder = [&](TDatabaseTreeNodeType iType, const QString& iCaption) {
    // The data stays empty for folders, so an artist's folder can later be told from others by its
    // caption alone.
    iTree->AddNode(iParent, self, iType, iCaption, true, 0, {}, {}, 0, {});
  };
  const auto addItems = [&](TCaptionedNodes iItems) {
    SortIgnoringCase(iItems);
    for (const auto& [caption, id] : iItems) {
      // The ID is the position from before the sorting: item 5 may be shown first and is still
      // looked up as 5.
      const TTimeValue duration = fPlaylist->GetItem(id.toInt())->GetDuration();
      iTree->AddNode(iParent, self, kNodeItem, caption, false, duration, id, {}, 0, {});
    }
  };
  const QString noArtist = Translate("(no artist)");
  switch (iParentData.NodeType) {
    case kNodeDatabase:
      addFolder(kNodeArtistsRoot, Translate("Artists"));
      addFolder(kNodeAllFiles, Translate("All Files"));
      break;
    case kNodeArtistsRoot: {
      // The spelling met first stands for every spelling that differs only in letter case.
      QMap<QString, QString> artists;
      for (int i = 0, count = fPlaylist->GetCount(); i < count; ++i) {
        QString artist = fPlaylist->GetItem(i)->GetArtist();
        // Items without an artist share one folder under this caption, which the kNodeArtistFolder
        // case compares with.
        if (artist.isEmpty()) artist = noArtist;
        const QString key = artist.toCaseFolded();
        // With "ABBA" met before "Abba", both have the key "abba" and a single folder "ABBA" is
        // made.
        if (!artists.contains(key)) artists.insert(key, artist);
      }
      TCaptionedNodes folders;
      for (const QString& artist : artists) folders.emplace_back(artist, QString());
      // The map hands out its entries in the order of the folded keys; this sort puts the captions
      // in the same order as is used for items.
      SortIgnoringCase(folders);
      for (const auto& folder : folders) addFolder(kNodeArtistFolder, folder.first);
      break;
    }
    case kNodeAllFiles: {
      TCaptionedNodes items;
      for (int i = 0, count = fPlaylist->GetCount(); i < count; ++i)
        items.emplace_back(ItemDisplayText(fPlaylist->GetItem(i)), QString::number(i));
      addItems(std::move(items));
      break;
    }
    case kNodeArtistFolder: {
      // The comparison works because both levels take the text from the same Translate() call; a
      // different wording in one place would leave this folder empty.
      const bool underNoArtist = iParentData.Caption == noArtist;
      // The artist's node lists what it groups: every spelling that differs only in letter case.
      const QString wanted = iParentData.Caption.toCaseFolded();
      TCaptionedNodes items;
      for (int i = 0, count = fPlaylist->GetCount(); i < count; ++i) {
        const Ref<IPlaylistItem> item = fPlaylist->GetItem(i);
        const QString artist = item->GetArtist();
        // The second test also takes an artist whose name equals the placeholder text, since the
        // level above puts it into the same folder. The caption is the title alone, as the parent
        // node already names the artist.
        if ((underNoArtist && artist.isEmpty()) || (!artist.isEmpty() && artist.toCaseFolded() == wanted))
          items.emplace_back(item->GetTitle(), QString::number(i));
      }
      addItems(std::move(items));
      break;
    }
    // Other node types, such as the items themselves, get no children.
    default:
      break;
  }
}
