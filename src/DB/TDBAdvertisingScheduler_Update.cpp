// The refresh of the advertising containers that stand in a playlist.
#include "DB/TDBAdvertisingScheduler.h"

#include "Playlist/IAdContainers.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Objects/TReadGuard.h"

#include <QHash>

#include <memory>

namespace {

// The instance's first library connection, or none.
Ref<IDBConnection> FirstDBConnection(const Ref<IInstanceData>& iInstance) {
  const Ref<IDatabaseList> databases = iInstance->GetDatabases();
  if (!databases) return {};
  // Held across counting and indexing, so that the count still fits the list while the loop runs.
  TReadGuard guard(*databases);
  for (int i = 0, count = databases->GetCount(); i < count; ++i)
    if (Ref<IDBConnection> connection = Supports<IDBConnection>(databases->GetItem(i))) return connection;
  return {};
}

// Finds the connection a container refers to. An empty ID selects iDefault, which may be null and
// then raises an error. A named database has to exist and also be a library connection, each with
// its own message.
Ref<IDBConnection> ContainerDatabase(const Ref<IInstanceData>& iInstance, const QString& iUniqueID,
                                     const Ref<IDBConnection>& iDefault) {
  if (iUniqueID.isEmpty()) {
    if (!iDefault) throw EMessage(Translate("No database found"));
    return iDefault;
  }
  Ref<IDatabase> database;
  if (const Ref<IDatabaseList> databases = iInstance->GetDatabases()) {
    TReadGuard guard(*databases);
    // The reference taken here keeps the database alive after the guard is released at the end of
    // the block.
    database = databases->FindByUniqueID(iUniqueID);
  }
  if (!database) throw EMessage(FormatText(Translate("Unknown database: %s"), {iUniqueID}));
  const Ref<IDBConnection> result = Supports<IDBConnection>(database);
  if (!result) throw EMessage(Translate("Invalid database type"));
  return result;
}

// Puts the new block's content into the old container of the same kind; false when there is
// nothing to change.
bool ReplaceContent(const Ref<IPlaylistItem>& iOld, const Ref<IPlaylistItem>& iNew) {
  // Equal items are left untouched, so a container that is already up to date does not count as
  // changed.
  if (Supports<ISerializable>(iOld)->Equals(Supports<ISerializable>(iNew))) return false;
  const Ref<IAdContainerPlaylistItem> oldPlain = Supports<IAdContainerPlaylistItem>(iOld);
  const Ref<IAdContainerPlaylistItem> newPlain = Supports<IAdContainerPlaylistItem>(iNew);
  if (oldPlain && newPlain) {
    // Copies the inner playlist and nothing else, which is how the old container keeps its title,
    // artist and colour.
    oldPlain->GetPlaylist()->Copy(newPlain->GetPlaylist());
    return true;
  }
  const Ref<IAdRegionContainerPlaylistItem> oldSplit = Supports<IAdRegionContainerPlaylistItem>(iOld);
  const Ref<IAdRegionContainerPlaylistItem> newSplit = Supports<IAdRegionContainerPlaylistItem>(iNew);
  // The two are of different kinds, for instance when the block has since been split into regions;
  // the old container stays as it is.
  if (!oldSplit || !newSplit) return false;
  // The counter is an int because a std::uint8_t wraps from 255 to 0 and would never end the loop.
  // A region that lost its spots is cleared, otherwise its old advertising would remain.
  for (int region = 1; region <= 255; ++region) {
    const auto r = static_cast<std::uint8_t>(region);
    if (newSplit->HasContent(r))
      oldSplit->GetContent(r)->Copy(newSplit->GetContent(r));
    else if (oldSplit->HasContent(r))
      oldSplit->GetContent(r)->Clear();
  }
  // The fill settings come from the block configuration, so they are refreshed together with the
  // content.
  oldSplit->SetAutoFillMethod(newSplit->GetAutoFillMethod());
  oldSplit->SetFiller(newSplit->GetFiller());
  return true;
}

}  // namespace

// Works in two passes: it collects the advertising containers, then rebuilds them one after
// another. An exception ends the run, and containers handled before it keep their new content.
void TDBAdvertisingScheduler::UpdateAdvertising(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems,
                                                Ref<IDBConnection> iDatabase,
                                                const Ref<IProgressIndicator>& iProgress, QStringList& oErrors,
                                                int& oChanged, int& oInspected) {
  oInspected = 0;
  oChanged = 0;
  oErrors.clear();
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgress);
  // May still be null afterwards. That matters only when a container names no database, and
  // ContainerDatabase raises the error then.
  if (!iDatabase) iDatabase = FirstDBConnection(iInstance);

  std::vector<Ref<IPlaylistItem>> containers;
  {
    // The guard covers just the collecting. Blocks are built after its release, so requests to a
    // database do not hold up others using the playlist.
    TReadGuard guard(*iItems);
    for (int i = 0, count = iItems->GetCount(); i < count; ++i)
      if (Ref<IPlaylistItem> item = iItems->GetItem(i); Supports<IAdContainer>(item)) containers.push_back(item);
  }
  progress->SetMax(static_cast<std::int64_t>(containers.size()));
  progress->StartProgress();
  // Stops the progress display on every way out, including exceptions from finding a database or
  // building a block.
  struct TStop {
    IProgressIndicator& Progress;
    ~TStop() { Progress.StopProgress(); }
  } stop{*progress};

  // One scheduler per database text, so containers of the same database share its configuration,
  // item cache and fetched day. Containers that name no database share one entry for the default.
  // QHash needs copyable values, hence shared_ptr.
  QHash<QString, std::shared_ptr<TDBAdvertisingScheduler>> schedulers;
  for (const Ref<IPlaylistItem>& item : containers) {
    const Ref<IAdContainer> container = Supports<IAdContainer>(item);
    const QString databaseText = container->GetAdDatabase();
    const Ref<IDBConnection> database = ContainerDatabase(iInstance, databaseText, iDatabase);
    std::shared_ptr<TDBAdvertisingScheduler>& scheduler = schedulers[databaseText];
    if (!scheduler) scheduler = std::make_shared<TDBAdvertisingScheduler>(iInstance, database);
    // Counted before the block is built, so a container whose rebuilding raises an exception is
    // included.
    ++oInspected;
    const TDateTime slot = container->GetAdSlot();
    const Ref<IPlaylist> block = scheduler->GetAdBlock(container->GetAdBlock(), slot);
    bool refused = false;
    // The option belongs to the container's own database, so one run can refuse some containers
    // and update others.
    if (database->GetOptions().Contains(dboUpdateAdvertisingRefuseOnError)) {
      const Ref<IStrings> messages = MakeRef<TStringsAdapter>();
      if (block->ErrorCheck(messages, progress->CreateSubIndicator()) > 0) {
        for (int i = 0; i < messages->GetCount(); ++i) oErrors.append(messages->GetItem(i));
        oErrors.append(FormatText(Translate("%s, block %d has errors, refusing to update"),
                                  {FormatDateTimeEx(QStringLiteral("tt"), slot), container->GetAdBlock()}));
        // Refusing skips the replacement alone; the loop goes on with the next container and the
        // progress still steps.
        refused = true;
      }
    }
    // A block that needs no container comes back as loose items, possibly none or several. Only a
    // single item can stand in for the old container, and ReplaceContent then checks that it is of
    // the same kind.
    if (!refused && block->GetCount() == 1 && ReplaceContent(item, block->GetItem(0))) ++oChanged;
    progress->StepIt();
  }
}
