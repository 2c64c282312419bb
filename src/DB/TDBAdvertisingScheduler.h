#pragma once

#include "DB/IDBAdvertisingScheduler.h"
#include "DB/TDBAdvertisingConfig.h"
#include "DB/TDBCampaign.h"
#include "DB/TDBItemCache.h"

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

class IPlaylistItem;
class IProgressIndicator;
class TPlaylistImportManager;

// Turns a station's advertising configuration and the campaigns booked in the library into the
// content of advertising blocks, and refreshes the advertising containers of a playlist. The
// configuration is read when the scheduler is made; the campaigns of a date are fetched once
// ("/campaigns" with the date) and chosen from for each block of that date. Owned by its creator
// and used by one thread.
class TDBAdvertisingScheduler : public IDBAdvertisingScheduler {
public:
  using TLogEvent = std::function<void(const QString& iText)>;

  TDBAdvertisingScheduler(Ref<IInstanceData> iInstance, Ref<IDBConnection> iDatabase);
  ~TDBAdvertisingScheduler() override;

  void SetOnLog(TLogEvent iHandler) { fOnLog = std::move(iHandler); }
  // Spots of equal place and priority come in an order drawn from this seed (tests); by default
  // from the system's random source.
  void SetSeed(std::uint64_t iSeed) { fRandom.seed(iSeed); }
  const TDBAdvertisingConfig& Config() const { return fAdConfig; }

  // The block's container (split by region or not), or its items when it needs none. Raises
  // "Advertising block %d is not defined" and the failures of fetching the campaigns; a failure of
  // the outside scheduler becomes an error item in the block.
  Ref<IPlaylist> GetAdBlock(int iBlock, TDateTime iSlot) override;

  // Rebuilds every top-level advertising container of iItems from its database (iDatabase, or the
  // instance's first library connection, where the container names none), keeping its title,
  // artist, colour and keys. With the database's option to refuse on errors, a new block with
  // errors leaves its container as it was and adds a line to oErrors. Raises "Unknown database:
  // %s", "Invalid database type" and "No database found", and any failure of building a block.
  static void UpdateAdvertising(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems,
                                Ref<IDBConnection> iDatabase, const Ref<IProgressIndicator>& iProgress,
                                QStringList& oErrors, int& oChanged, int& oInspected);

private:
  using TSpots = std::vector<bool>;
  // Regions whose spots are the same, built once.
  struct TRegionGroup {
    std::bitset<256> Regions;
    TSpots Spots;
  };

  void Log(const QString& iText) {
    if (fOnLog) fOnLog(iText);
  }
  TPlaylistImportManager& ImportManager(int iSource);
  Ref<IPlaylist> BlockFromImport(const TAdBlockInfo& iInfo, int iSource, TDateTime iSlot,
                                 Ref<IPlaylistItem>& oRegionContainer);
  Ref<IPlaylist> BlockFromCampaigns(const TAdBlockInfo& iInfo, int iBlock, TDateTime iSlot,
                                    Ref<IPlaylistItem>& oRegionContainer);
  void FetchCampaigns(TDateTime iDate);
  Ref<IPlaylist> SpotPlaylist(const TSpots& iSpots);
  void AddOpenerAndCloser(const TAdBlockInfo& iInfo, const Ref<IPlaylist>& iPlaylist);
  void SetFillOf(const TAdBlockInfo& iInfo, const Ref<IPlaylistItem>& iRegionContainer);

  const Ref<IInstanceData> fInstance;
  const Ref<IDBConnection> fDatabase;
  TDBItemCache fItemCache;
  std::array<std::unique_ptr<TPlaylistImportManager>, TDBAdvertisingConfig::kImportSourceCount> fImportManagers;
  TDBAdvertisingConfig fAdConfig;
  std::vector<std::unique_ptr<TDBCampaign>> fCurrentDayCampaigns;
  TDateTime fCurrentDayCampaignsDate = 0;
  bool fHaveCurrentDay = false;
  std::vector<const TDBCampaign*> fCurrentSlotCampaigns;
  std::mt19937_64 fRandom;
  TLogEvent fOnLog;
};
