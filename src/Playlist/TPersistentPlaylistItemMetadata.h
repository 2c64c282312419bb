#pragma once

#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Lists/TSerializableListMetadata.h"

// The stored part of a playlist entry's metadata (IPersistentPlaylistItemMetadata): state Normal,
// no flags and no ID when created.
class TPersistentPlaylistItemMetadata : public TSerializableListMetadata,
                                        public virtual IPersistentPlaylistItemMetadata {
public:
  static constexpr std::uint32_t kUniqueIDChanged = 1;
  static constexpr std::uint32_t kStateChanged = 4;
  static constexpr std::uint32_t kFlagsChanged = 16;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPersistentPlaylistItemMetadata(const Ref<IInstanceData>& iInstance, TSerializableList* iOwner = nullptr);

  QString GetUniqueID() override { return ReadLocked(fUniqueID); }
  void SetUniqueID(const QString& iValue) override { SetField(fUniqueID, kUniqueIDChanged, iValue); }
  TPlaylistItemState GetState() override { return ReadLocked(fState); }
  void SetState(TPlaylistItemState iValue) override { SetField(fState, kStateChanged, iValue); }
  TPlaylistItemFlags GetFlags() override { return ReadLocked(fFlags); }
  void SetFlags(const TPlaylistItemFlags& iValue) override { SetField(fFlags, kFlagsChanged, iValue); }

protected:
  // Read by the owning playlist under its lock, which the metadata shares.
  QString fUniqueID;
  TPlaylistItemState fState = pisNormal;
  TPlaylistItemFlags fFlags;
};
