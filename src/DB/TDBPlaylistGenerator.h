#pragma once

#include "DB/TDBFolderCache.h"
#include "DB/TDBGeneratorContext.h"
#include "DB/TDBGeneratorLog.h"
#include "DB/TDBGeneratorRandom.h"
#include "DB/TDBItemCache.h"
#include "DB/TDBSeparation.h"
#include "DB/DBTools.h"
#include "DB/TMusicTemplateBlockInfo.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <QString>

#include <array>
#include <map>
#include <memory>

class IDBConnection;
class IDBMusicTemplate;
class IDBTemplate;
class IDBTemplateItem;
class IDBTransitionRuleList;
class IDBTransitionTemplate;
class IDBAdvertisingScheduler;
class IInstanceData;
class IPlaylist;
class IPlaylistItem;
class IStrings;
class ISubPlaylistDBTemplateItem;
class TPlaylistImportManager;

// Turns hour templates into the playlists of hours. A caller makes one generator for a database
// and a reference time (as of which the last uses of items, artists and titles are fetched), asks
// for every hour it wants, and frees it. What the generator learns (last uses, loaded folders,
// templates, items) carries over from hour to hour, so that items placed in one hour count as
// used when the next one is built: hours are best generated in increasing order. Each hour is
// generated in two passes: every template position in turn, then the fills whose length is known
// only once the rest of the hour is in place. A failing position becomes an error item at its
// place; the hour goes on. Owned by its caller and used by one thread; the playlists it returns
// are new.
class TDBPlaylistGenerator {
public:
  // Raises the failure of a step (an unwritable log file, a failing "/config" or "/items" request).
  TDBPlaylistGenerator(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                       TDateTime iReferenceSlot, const QString& iLogFilename);
  ~TDBPlaylistGenerator();
  TDBPlaylistGenerator(const TDBPlaylistGenerator&) = delete;
  TDBPlaylistGenerator& operator=(const TDBPlaylistGenerator&) = delete;

  // The hour that starts at iSlot from the hour template, with the music template for music
  // positions (may be empty without them) and the transition template for the finished hour (may
  // be empty). iTargetDuration is not used: lengths come from the template and the next hour's
  // start. oWarnings gets a new, empty list. Raises when the hour template, the transition
  // template or the target of an infinite fill cannot be read, and the post-processing script's
  // failure.
  Ref<IPlaylist> GenerateSinglePlaylist(const QString& iTemplateID, const QString& iMusicTemplateID,
                                        const QString& iTransitionTemplateID, TDateTime iSlot,
                                        double iTargetDuration, Ref<IStrings>& oWarnings);
  bool PickFromFolder(const QString& iFolder, bool iRecursive, TPlaylistItemType iItemType,
                      const Ref<IStrings>& iAttributes, TDateTime iSlot, Ref<IPlaylistItem>& oItem,
                      Ref<IPlaylistItem>& oOpener, Ref<IPlaylistItem>& oCloser) {
    return fFolders.PickFromFolder(iFolder, iRecursive, iItemType, iAttributes, iSlot, oItem, oOpener, oCloser);
  }
  // The random numbers of the picks; a fixed seed makes runs reproducible.
  TDBGeneratorRandom& RandomNumbers() { return fRandom; }

  // The sub-playlist cache key of a template item: MD5 of station, number, hour offset and region
  // mapping.
  static QString SubPlaylistCacheKey(const Ref<ISubPlaylistDBTemplateItem>& iItem);
  // The timing of the items a transition rule puts between two songs of these timings.
  static TTiming TransitionTiming(TTiming iPrevious, TTiming iNext);
  // Runs the transition rules over the playlist: at every song that follows another, the items of
  // the first rule that passes go in front of it (TDBPlaylistGenerator_Transitions.cpp).
  void InsertTransitions(const Ref<IPlaylist>& iPlaylist, const Ref<IDBTransitionRuleList>& iRules);

private:
  // One pick of a music block.
  struct TMusicPick {
    Ref<IPlaylistItem> Item;
    Ref<IPlaylistItem> Opener;
    Ref<IPlaylistItem> Closer;
    // The block entry used; -1 for imported music.
    int ConfigIndex = -1;
    bool NewCycle = false;
    bool RandomPlace = false;
  };

  Ref<IDBTemplate> GetTemplateCached(const QString& iID);
  Ref<IDBMusicTemplate> GetMusicTemplateCached(const QString& iID);
  Ref<IDBTransitionTemplate> GetTransitionTemplateCached(const QString& iID);

  // Inserts the item (nothing for none) and records the use of it and of all it holds.
  void InsertIntoSelection(const Ref<IPlaylist>& iSelection, int iIndex, const Ref<IPlaylistItem>& iItem);
  void AddToSelection(const Ref<IPlaylist>& iSelection, const Ref<IPlaylistItem>& iItem);
  void AddAllToSelection(const Ref<IPlaylist>& iSelection, const Ref<IPlaylist>& iItems);
  void AddWithOpenerAndCloser(const Ref<IPlaylist>& iSelection, const Ref<IPlaylistItem>& iOpener,
                              const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItem>& iCloser);
  void RecordUse(const Ref<IPlaylistItem>& iItem);

  // The first pass: every position of the hour template in turn into the result.
  void AddTemplatePositions(const Ref<IPlaylist>& iResult, const Ref<IPlaylist>& iSelection);
  // The first pass for one position (TDBPlaylistGenerator_Positions.cpp); false when a
  // placeholder for the second pass went into the result instead.
  bool HandleTemplateItem(const Ref<IDBTemplateItem>& iItem, const Ref<IPlaylist>& iSelection,
                          const Ref<IPlaylist>& iResult);
  void AddRegionContainer(const Ref<IDBTemplateItem>& iItem, const Ref<IPlaylist>& iSelection);
  void AddSubPlaylistContainer(const Ref<IDBTemplateItem>& iItem, const Ref<IPlaylist>& iSelection);
  void AddMusicBlock(int iBlock, const Ref<IPlaylist>& iSelection);
  void FinishSelection(const Ref<IPlaylist>& iSelection, const Ref<IDBTemplateItem>& iItem);

  // The second pass (TDBPlaylistGenerator_Fills.cpp).
  void MakeFills(const Ref<IPlaylist>& iResult, const Ref<IPlaylist>& iSelection);
  void FillRandom(const Ref<IDBTemplateItem>& iItem, double iTarget, const Ref<IPlaylist>& iSelection);
  void FillMusic(const Ref<IDBTemplateItem>& iItem, double iTarget, const Ref<IPlaylist>& iSelection);
  static bool FillGoesOn(const Ref<IPlaylist>& iSelection, double iTarget);

  // Music blocks (TDBPlaylistGenerator_Music.cpp).
  void EnsureMusicTemplate(const QString& iMusicTemplateID);
  TPlaylistImportManager& GetImportManager(const Ref<IDBMusicTemplate>& iTemplate);
  bool PickFromMusicBlock(int iBlock, bool iSinglePick, bool iRaiseWhenUsedUp, bool iRandomInOrderModes,
                          TMusicPick& oPick);
  Ref<IDBTransitionRuleList> MusicTransitionRules();

  // Sub-playlists (TDBPlaylistGenerator_SubPlaylists.cpp).
  Ref<IPlaylist> GetSubPlaylistContent(const Ref<ISubPlaylistDBTemplateItem>& iItem);

  const Ref<IInstanceData> fInstance;
  const Ref<IDBConnection> fDatabase;
  const TDateTime fReferenceSlot;
  TDBGeneratorLog fLog;
  TDBGeneratorRandom fRandom;
  TDBSeparation fSeparation;
  TDBItemCache fPlaylistItemCache;
  TDBGeneratorContext fContext;
  TDBFolderCache fFolders;
  Ref<IStrings> fSubPlaylists;
  TDBSchedulerOptions fOptions;
  QString fDatabaseUniqueID;
  std::unique_ptr<IDBAdvertisingScheduler> fAdScheduler;

  std::map<QString, Ref<IDBTemplate>> fTemplateCache;
  std::map<QString, Ref<IDBMusicTemplate>> fMusicTemplateCache;
  std::map<QString, Ref<IDBTransitionTemplate>> fTransitionTemplateCache;
  std::map<IDBMusicTemplate*, std::unique_ptr<TPlaylistImportManager>> fImportManagerCache;

  // The hour being generated.
  TDateTime fCurrentSlot = 0;
  QString fCurrentMusicTemplateID;
  Ref<IDBTemplate> fCurrentTemplate;
  Ref<IDBMusicTemplate> fCurrentMusicTemplate;
  std::array<TMusicTemplateBlockInfo, 16> fCurrentMusicTemplateBlocks;
  std::map<int, Ref<IPlaylist>> fImportedPlaylists;
  std::map<QString, Ref<IPlaylist>> fSubPlaylistCache;
};
