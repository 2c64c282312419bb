/*
 * Builds the playlist of an hour from its template. The constructor loads what all hours share;
 * GenerateSinglePlaylist then sets the fields of the current hour, runs the two passes and
 * finishes with transitions, time balancing and the script. One selection list is reused as the
 * work area of each position. Items enter a selection through InsertIntoSelection, which records
 * their use at fCurrentSlot, so the order of generation affects later picks.
 */
#include "DB/TDBPlaylistGenerator.h"

#include "DB/DBFolderTree.h"
#include "DB/IDBAdvertisingScheduler.h"
#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/IDBTransitionTemplate.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TPlaylistImportManager.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TUpdateGuard.h"

namespace {

const QString kGeneratorRule = QString(80, u'=');

}  // namespace

// Members are initialised in the order the class declares them. The context is built from the log,
// the random numbers, the separation and the item cache, and the folder cache from the context, so
// their declarations must keep that order.
TDBPlaylistGenerator::TDBPlaylistGenerator(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                                           TDateTime iReferenceSlot, const QString& iLogFilename)
    : fInstance(iInstance),
      fDatabase(iDatabase),
      fReferenceSlot(TruncateToHour(iReferenceSlot)),
      fLog(iLogFilename),
      fSeparation(fLog),
      fPlaylistItemCache(iInstance, iDatabase),
      fContext{iInstance, iDatabase, fLog, fRandom, fSeparation, fPlaylistItemCache, fReferenceSlot, {}, {}},
      fFolders(fContext) {
  GetFolderList(fDatabase->GetFolders(QString()), true, fContext.AllFolders);

  const Ref<IStrings> config = MakeRef<TStringsAdapter>();
  // Without an answer the map stays empty, and the default settings and artist groups are read
  // from an empty map.
  if (const Ref<IPersistentStorage> answer =
          fDatabase->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/config"), {}, {}, {}))
    config->LoadMap(answer);
  fContext.DefaultSettings.LoadFromStrings(config);
  const QString artistGroups = config->GetValue(QStringLiteral("ArtistGroups"));

  fOptions = LoadSchedulerOptions(fDatabase, {});
  fSubPlaylists = fDatabase->GetSubPlaylists();
  fDatabaseUniqueID = fDatabase->GetUniqueID();
  fAdScheduler = CreateDBAdvertisingScheduler(fInstance, fDatabase, fLog);

  fLog.Log(QStringLiteral("Calculating artist groups"));
  fSeparation.BuildArtistGroups(artistGroups);
  fSeparation.FetchLastUses(fDatabase, fReferenceSlot);

  // An item the cache reports as invalid is replaced by an error item with the message. The
  // handler captures this generator, which works because the cache is its member and the generator
  // cannot be copied.
  fPlaylistItemCache.SetOnInvalidItem([this](const QString&, const QString& iMessage) {
    return fContext.CreateErrorItem(iMessage, {});
  });
}

// Defined here because the header only forward-declares the scheduler and the import manager, and
// their unique_ptr members need the complete types to delete them.
TDBPlaylistGenerator::~TDBPlaylistGenerator() = default;

Ref<IDBTemplate> TDBPlaylistGenerator::GetTemplateCached(const QString& iID) {
  // The entry is created empty before loading. If loading throws, it stays null and the next call
  // for this ID tries again.
  Ref<IDBTemplate>& result = fTemplateCache[iID];
  if (!result) {
    const Ref<IDBTemplate> loaded = fDatabase->LoadTemplate(iID);
    result = loaded;
  }
  return result;
}

// Loads before adding the entry, so a failed load leaves nothing behind and is repeated on the
// next call. A null result, unlike in GetTemplateCached, would be kept.
Ref<IDBMusicTemplate> TDBPlaylistGenerator::GetMusicTemplateCached(const QString& iID) {
  const auto known = fMusicTemplateCache.find(iID);
  if (known != fMusicTemplateCache.end()) return known->second;
  return fMusicTemplateCache.emplace(iID, fDatabase->LoadMusicTemplate(iID)).first->second;
}

Ref<IDBTransitionTemplate> TDBPlaylistGenerator::GetTransitionTemplateCached(const QString& iID) {
  const auto known = fTransitionTemplateCache.find(iID);
  if (known != fTransitionTemplateCache.end()) return known->second;
  return fTransitionTemplateCache.emplace(iID, fDatabase->LoadTransitionTemplate(iID)).first->second;
}

void TDBPlaylistGenerator::RecordUse(const Ref<IPlaylistItem>& iItem) {
  fSeparation.RecordUse(iItem->GetArtist(), iItem->GetTitle(), fCurrentSlot);
  // Database IDs mean something only within their own database; an item from another one could
  // otherwise mark an unrelated item as used. Artist and title count wherever the item comes from.
  if (iItem->GetDatabase() == fDatabaseUniqueID) fFolders.RecordUse(iItem->GetDatabaseID(), fCurrentSlot);
}

void TDBPlaylistGenerator::InsertIntoSelection(const Ref<IPlaylist>& iSelection, int iIndex,
                                               const Ref<IPlaylistItem>& iItem) {
  // Lets callers pass on a missing opener or closer without a check of their own.
  if (!iItem) return;
  iSelection->Insert(iIndex, iItem);
  iItem->Traverse([this](const Ref<IPlaylistItem>& iVisited) { RecordUse(iVisited); });
}

void TDBPlaylistGenerator::AddToSelection(const Ref<IPlaylist>& iSelection, const Ref<IPlaylistItem>& iItem) {
  InsertIntoSelection(iSelection, iSelection->GetCount(), iItem);
}

void TDBPlaylistGenerator::AddAllToSelection(const Ref<IPlaylist>& iSelection, const Ref<IPlaylist>& iItems) {
  for (int i = 0; i < iItems->GetCount(); ++i) AddToSelection(iSelection, iItems->GetItem(i));
}

void TDBPlaylistGenerator::AddWithOpenerAndCloser(const Ref<IPlaylist>& iSelection, const Ref<IPlaylistItem>& iOpener,
                                                  const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItem>& iCloser) {
  AddToSelection(iSelection, iOpener);
  AddToSelection(iSelection, iItem);
  AddToSelection(iSelection, iCloser);
}

Ref<IPlaylist> TDBPlaylistGenerator::GenerateSinglePlaylist(const QString& iTemplateID, const QString& iMusicTemplateID,
                                                            const QString& iTransitionTemplateID, TDateTime iSlot,
                                                            double, Ref<IStrings>& oWarnings) {
  fRandom.SeedForHour(iSlot);
  fCurrentSlot = iSlot;
  // Only the ID is set for the new hour; the template object is dropped so that the previous
  // hour's cannot be taken for it.
  fCurrentMusicTemplate = {};
  fCurrentMusicTemplateID = iMusicTemplateID;
  // The cache keys hold an hour offset and not the hour itself, so the same key means other
  // content once the slot changes.
  fSubPlaylistCache.clear();
  const Ref<IPlaylist> result = CreatePlaylist(fInstance);
  oWarnings = MakeRef<TStringsAdapter>();
  const Ref<IPlaylist> selection = CreatePlaylist(fInstance);
  fCurrentTemplate = GetTemplateCached(iTemplateID);

  if (fLog.Enabled()) {
    fLog.Log(kGeneratorRule);
    fLog.Log(kGeneratorRule);
    fLog.LogFmt(QStringLiteral("Generating playlist for %s, template %s"),
                {FormatDateTimeEx(QStringLiteral("ddddd t"), iSlot), fCurrentTemplate->GetName()});
    fLog.Log({});
  }

  {
    // Nothing reads the hour's times before its fills: one timing pass when the first pass ends
    // instead of one for every position that joins the hour.
    TUpdateGuard firstPass(*result);
    AddTemplatePositions(result, selection);
  }
  // The first pass's guard has to be released by now, because the fills need the times that its
  // end brings up to date.
  MakeFills(result, selection);

  // Comes after the fills, so that songs placed by either pass get their transitions.
  if (!iTransitionTemplateID.isEmpty())
    InsertTransitions(result, GetTransitionTemplateCached(iTransitionTemplateID)->GetRules());
  // Balances only after the transitions are in, as their items add to the length of the hour.
  if (fCurrentTemplate->GetOptions().Contains(toAutoFloat)) result->BalanceFixTimes();
  const QString script = fCurrentTemplate->GetPostprocessingScript();
  // Runs last, so the script sees the finished hour and nothing here changes its result
  // afterwards.
  if (!script.isEmpty()) GetModule<IScriptingModule>(fInstance, true)->RunScript(script, QString(), result);
  return result;
}

void TDBPlaylistGenerator::AddTemplatePositions(const Ref<IPlaylist>& iResult, const Ref<IPlaylist>& iSelection) {
  for (int i = 0; i < fCurrentTemplate->GetCount(); ++i) {
    const Ref<IDBTemplateItem> item = fCurrentTemplate->GetItem(i);
    if (fLog.Enabled()) {
      fLog.Log(kGeneratorRule);
      const Ref<IUpdateObject> object = Supports<IUpdateObject>(item);
      fLog.LogFmt(QStringLiteral("Template position %d: %s"),
                  {i + 1, object ? object->GetObjectClassDescription() : QString()});
      fLog.Log({});
    }
    iSelection->Clear();
    {
      // Nor are the position's own times read: its selection's timing pass waits for its end.
      TUpdateGuard position(*iSelection);
      try {
        // On false the position is done: the continue skips finishing and appending, since its
        // placeholder is already in the result.
        if (!HandleTemplateItem(item, iSelection, iResult)) continue;
      } catch (const std::exception& error) {
        // Items selected before the failure stay, and the error item follows them. It then goes
        // through FinishSelection like any other content.
        AddToSelection(iSelection, fContext.CreateErrorItem(QString::fromUtf8(error.what()), {}));
        SaveExceptionBugReport(fInstance, error);
      }
      if (iSelection->GetCount() > 0) FinishSelection(iSelection, item);
    }
    // Outside the guard's scope, so the selection's timing pass is over before its items join the
    // hour. A position that yielded nothing adds nothing.
    if (iSelection->GetCount() > 0) iResult->Append(iSelection, true);
  }
}
