#pragma once

#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/TPlaylist.h"
#include "Playlist/TPlaylistItemMetadata.h"

#include "Classes/Formats/TEnum.h"

// Where an entry of the import files dialog stands; the caption is its "Status" text (none for a
// new entry).
#define TREVALON_TDBImportFileState(V) \
  V(ifsNew, "New")                    \
  V(ifsConverting, "Converting...")   \
  V(ifsUploading, "Uploading...")     \
  V(ifsOK, "Done")                    \
  V(ifsError, "Error")
TREVALON_ENUM(TDBImportFileState, "ifs", TREVALON_TDBImportFileState)

// The state and the last failure of one entry of the import files dialog.
class IDBImportFilesPlaylistItemMetadata : public virtual IPlaylistItemMetadata {
public:
  static constexpr TGUID IID = "{5E0B7A23-94C1-4D6F-8B2E-1F7A3C9D6E58}"_guid;

  virtual QString GetErrorMessage() = 0;
  virtual void SetErrorMessage(const QString& iValue) = 0;
  virtual TDBImportFileState GetImportState() = 0;
  // Marks every change bit when the state changes, so the list announces it and the view repaints
  // the entry.
  virtual void SetImportState(TDBImportFileState iValue) = 0;
};

class TDBImportFilesPlaylistItemMetadata : public TPlaylistItemMetadata,
                                           public virtual IDBImportFilesPlaylistItemMetadata {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TPlaylistItemMetadata::TPlaylistItemMetadata;

  QString GetErrorMessage() override { return ReadLocked(fErrorMessage); }
  void SetErrorMessage(const QString& iValue) override { SetFieldDefault(fErrorMessage, iValue); }
  TDBImportFileState GetImportState() override { return ReadLocked(fImportState); }
  void SetImportState(TDBImportFileState iValue) override { SetField(fImportState, kAllChanged, iValue); }

private:
  QString fErrorMessage;
  TDBImportFileState fImportState = ifsNew;
};

// The entries of the import files dialog: a playlist whose entries carry an import state.
class TDBImportFilesPlaylist : public TPlaylist {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TPlaylist::TPlaylist;

  // The entry's import metadata; none for an index out of range.
  Ref<IDBImportFilesPlaylistItemMetadata> ImportMetadata(int iIndex);

protected:
  Ref<IInterface> CreateMetadata(const Ref<IInterface>& iItem) override;
};
