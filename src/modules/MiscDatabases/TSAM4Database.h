#pragma once

#include "modules/MiscDatabases/TBaseConfigurableSQLDatabase.h"

// The song table ("songlist") of SAM Broadcaster 4 as a library ("SAM4"): an item's ID is the
// song's ID; items are made from the song's file with its artist, title, duration, comment ("info")
// and the cue points of its cross-fade text ("xfade": "c=" cue in, "i=" ramp 1, "f=" fade out,
// milliseconds). Browsed by "Artists"; found by file name (dcReverseLookup). Nothing is written.
class TSAM4Database : public TBaseConfigurableSQLDatabase {
public:
  static constexpr TDatabaseTreeNodeType kNodeArtistsRoot = 129;
  static constexpr TDatabaseTreeNodeType kNodeArtist = 130;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSAM4Database(const Ref<IInstanceData>& iInstance);
  ~TSAM4Database() override;

  TDatabaseCapabilities GetCapabilities() override;

protected:
  Ref<IPlaylistItem> DoCreatePlaylistItem(const QString& iID) override;
  Ref<IDatabaseSearchHandler> DoSearchItems(const TDatabaseSearchOptions& iOptions,
                                            const Ref<IPlaylist>& iResultPlaylist) override;
  void DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                          const TDatabaseNodeData& iParentData) override;
  Ref<IPlaylistItem> DoReverseLookup(const QString& iFilename) override;
};
