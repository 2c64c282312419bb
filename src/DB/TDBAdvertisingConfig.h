#pragma once

#include "Playlist/IPlaylistImportSettings.h"
#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

#include <array>
#include <vector>

class IInstanceData;
class IPersistentObject;

// One advertising block of a station: where its spots come from (Source 0: the library's
// campaigns; 1 to 8: that import source), how many regions it is split into (0: not split), the
// opener and closer (library item IDs), and the container that carries it.
struct TAdBlockInfo {
  QString Name;
  int Source = 0;
  int RegionCount = 0;
  QString Opener;
  QString Closer;
  bool AlwaysContainer = true;
  QString ContainerArtist;
  QString ContainerTitle;
  TPlaylistItemType ContainerItemType = pitAdvertising;
  TColor ContainerColor = clNone;
  TAutoFillMethod ContainerAutoFillMethod = afmNone;
  QString ContainerFiller;
  // The block number the import source is asked for.
  int ImportBlockNumber = 0;
  // The time within the hour at which the block is expected to air.
  TDateTime ProjectedTime = 0;
};

// A station's advertising configuration, the JSON text of its station configuration value
// "AdvertisingConfig": the blocks (numbered from 1) and the eight import sources. Owned by its
// user, read once.
class TDBAdvertisingConfig {
public:
  static constexpr int kDefaultAdBlockCount = 4;
  static constexpr int kImportSourceCount = 8;

  // Text that is empty or cannot be read gives the defaults.
  TDBAdvertisingConfig(const Ref<IInstanceData>& iInstance, const QString& iJSON);

  // Four new blocks.
  void LoadDefaults();
  int GetBlockCount() const;
  // Adds new blocks (their import number their own) or drops blocks from the end.
  void SetBlockCount(int iCount);
  // Block iBlock, 1 to GetBlockCount().
  TAdBlockInfo& Block(int iBlock) { return fBlocks.at(iBlock); }
  const TAdBlockInfo& Block(int iBlock) const { return fBlocks.at(iBlock); }
  // The block's name, "Block %d" when it has none or does not exist; with the prefix "%d: %s".
  QString GetBlockName(int iBlock, bool iWithPrefix) const;
  // Import source iSource, 1 to 8.
  Ref<IPlaylistImportSettings> ImportSource(int iSource) const;

  Ref<IPersistentObject> Save() const;
  // Missing members take their defaults; without "Blocks" there is no block.
  void Load(const Ref<IPersistentObject>& iSource);

private:
  // Element 0 holds no block.
  std::vector<TAdBlockInfo> fBlocks;
  std::array<Ref<IPlaylistImportSettings>, kImportSourceCount> fImportSources;
};
