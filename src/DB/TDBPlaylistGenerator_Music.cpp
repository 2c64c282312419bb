// Songs from the blocks of the hour's music template.
#include "DB/TDBPlaylistGenerator.h"

#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTransitionTemplate.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/TPlaylistImportManager.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"

// Does nothing while a template is loaded, even when iMusicTemplateID names another one. It has to
// run before PickFromMusicBlock, which reads fCurrentMusicTemplate and the block states without
// checking that they are set.
void TDBPlaylistGenerator::EnsureMusicTemplate(const QString& iMusicTemplateID) {
  if (fCurrentMusicTemplate) return;
  if (iMusicTemplateID.isEmpty()) throw Exception(Translate("No music template was specified"));
  fCurrentMusicTemplate = GetMusicTemplateCached(iMusicTemplateID);
  for (int block = 1; block <= IDBMusicTemplate::kBlockCount; ++block) {
    TMusicTemplateBlockInfo& state = fCurrentMusicTemplateBlocks[block - 1];
    state.Items = fCurrentMusicTemplate->GetBlockConfig(block);
    state.BlockSource = state.Items->GetSource();
    state.BlockMode = state.Items->GetMode();
    state.ResetUsedItems();
  }
  // Imported lists are kept by block number alone, so those of an earlier template would otherwise
  // answer for the same blocks of this one.
  fImportedPlaylists.clear();
}

// One manager per template object, built at the first request; the template's import settings are
// read only then.
TPlaylistImportManager& TDBPlaylistGenerator::GetImportManager(const Ref<IDBMusicTemplate>& iTemplate) {
  std::unique_ptr<TPlaylistImportManager>& manager = fImportManagerCache[iTemplate.Get()];
  if (!manager)
    manager = std::make_unique<TPlaylistImportManager>(fInstance, TReferenceDatabase(fDatabase), iTemplate->GetImportSettings());
  return *manager;
}

// Null until a template is loaded, which InsertTransitions takes as having no rules.
Ref<IDBTransitionRuleList> TDBPlaylistGenerator::MusicTransitionRules() {
  return fCurrentMusicTemplate ? fCurrentMusicTemplate->GetTransitionRules() : Ref<IDBTransitionRuleList>();
}

// Returns false only when the block is used up and iRaiseWhenUsedUp is off. iSinglePick lets some
// modes start the block over; without it each entry is given out once, so a loop over the block
// ends.
bool TDBPlaylistGenerator::PickFromMusicBlock(int iBlock, bool iSinglePick, bool iRaiseWhenUsedUp,
                                              bool iRandomInOrderModes, TMusicPick& oPick) {
  oPick = {};
  if (iBlock < 1 || iBlock > IDBMusicTemplate::kBlockCount)
    throw Exception(FormatText(QStringLiteral("Invalid block number: %d"), {iBlock}));
  TMusicTemplateBlockInfo& state = fCurrentMusicTemplateBlocks[iBlock - 1];
  const auto usedUp = [&] {
    return Exception(FormatText(Translate("Music template \"%s\", block %d, has no items left."),
                                {fCurrentMusicTemplate->GetName(), iBlock}));
  };

  if (state.BlockSource == msExternal || state.BlockSource == msHybrid) {
    try {
      Ref<IPlaylist>& imported = fImportedPlaylists[iBlock];
      // A failed import leaves the entry null, so the next pick from this block tries the import
      // again.
      if (!imported) imported = GetImportManager(fCurrentMusicTemplate).GetPlaylist(fCurrentSlot, iBlock, 0);
      if (imported->GetCount() > 0) {
        oPick.Item = imported->GetItem(0);
        // The imported list is consumed from the front: the next pick takes what followed this
        // item.
        imported->Delete(0);
        return true;
      }
      if (iRaiseWhenUsedUp) throw usedUp();
      return false;
    } catch (const std::exception& error) {
      // An external block has nothing else to draw on and passes the error up; a hybrid one goes
      // on with its own entries below.
      if (state.BlockSource == msExternal) throw;
      fLog.Log(QString::fromUtf8(error.what()));
      fLog.Log(QStringLiteral("Fallback to internal scheduling"));
    }
  }

  if (!iSinglePick && state.BlockMode == mbmRandom)
    throw Exception(QStringLiteral(
        "Mode \"Random\" and \"Music block\" are not compatible. Use \"Fill with music\" instead."));
  if (iSinglePick && state.AllItemsUsed() &&
      (state.BlockMode == mbmRandom || state.BlockMode == mbmExactRepeat || state.BlockMode == mbmOrderRandomRepeat)) {
    // With three entries, the fourth single pick comes through here: the marks are cleared and
    // FillMusic is told to order the coming picks as a group of their own.
    oPick.NewCycle = true;
    state.ResetUsedItems();
  }
  // Asked again because the reset above may have freed the entries.
  if (state.AllItemsUsed()) {
    if (iRaiseWhenUsedUp) throw usedUp();
    return false;
  }

  int entry;
  switch (state.BlockMode) {
    case mbmRandom:
      entry = state.RandomOpenEntry(fRandom);
      oPick.RandomPlace = true;
      break;
    case mbmOrderRandom:
    case mbmOrderRandomRepeat:
      entry = iRandomInOrderModes ? state.RandomOpenEntry(fRandom) : state.FirstOpenEntry();
      break;
    default:
      entry = state.FirstOpenEntry();
      break;
  }
  // Lets FillMusic restore the configured order after random draws: entries drawn as 2, 0, 1 end
  // up standing as 0, 1, 2.
  oPick.ConfigIndex = entry;
  const Ref<IDBMusicBlockConfigItem> config = state.Items->GetItem(entry);
  bool picked;
  if (config->GetMode() == imSpecificItem) {
    picked = fPlaylistItemCache.CreatePlaylistItemEx(config->GetItem(), oPick.Item);
  } else {
    picked = PickFromFolder(config->GetFolder(), config->GetRecursive(), config->GetItemType(), config->GetAttributes(),
                            fCurrentSlot, oPick.Item, oPick.Opener, oPick.Closer);
  }
  if (picked) {
    // An opener or closer set on the entry replaces the one that came with the folder pick.
    if (const QString opener = config->GetOpener(); !opener.isEmpty())
      oPick.Opener = fPlaylistItemCache.CreatePlaylistItem(opener);
    if (const QString closer = config->GetCloser(); !closer.isEmpty())
      oPick.Closer = fPlaylistItemCache.CreatePlaylistItem(closer);
  }
  // A failed pick takes the entry's turn with its error item.
  state.UsedItems[static_cast<std::size_t>(entry)] = true;
  return true;
}
