#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Objects/IUpdateObject.h"

class IPlaylist;
class IPlaylistExporter;
class IPlaylistVersionInfo;

// Where the content of a playing playlist came from and can go back to: its captions for window
// titles, whether two sources are the same, loading the current content and saving content back.
// Any thread.
class IPlaylistContentProvider : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{8B3E1D52-04A7-4C69-B1F8-5D2E7A90C6B3}"_guid;

  virtual QString GetShortCaption() = 0;
  virtual QString GetLongCaption() = 0;
  virtual bool Equals(const Ref<IPlaylistContentProvider>& iOther) = 0;
  virtual bool CanSaveContent() = 0;
  // Writes iContent back to the source; call only after CanSaveContent. iBaseContent is the content
  // as last loaded or saved; ioVersionInfo is updated to the version written. Errors raise.
  virtual void SaveContent(const Ref<IPlaylist>& iContent, const Ref<IPlaylist>& iBaseContent,
                           Ref<IPlaylistVersionInfo>& ioVersionInfo) = 0;
  // New objects with the content as the source holds it now; errors of reading raise.
  virtual void GetCurrentContent(Ref<IPlaylist>& oContent, Ref<IPlaylistVersionInfo>& oVersionInfo) = 0;
};

// Content that has no source yet ("(Untitled)"); the default playlist counts as such.
class IUntitledPlaylistContentProvider : public virtual IPlaylistContentProvider {
public:
  static constexpr TGUID IID = "{C14F7A28-9E53-4B06-8D71-2A6B3E95F0D7}"_guid;
};

// Content of a playlist file, saved back through the exporter of the importer that read it.
class IFilePlaylistContentProvider : public virtual IPlaylistContentProvider {
public:
  static constexpr TGUID IID = "{5A92D0E6-3C18-4F7B-9E4A-B06C81D27F35}"_guid;

  virtual QString GetFilename() = 0;
  // None when the file's format cannot be written.
  virtual Ref<IPlaylistExporter> GetExporter() = 0;
};

// Content of a database playlist slot (no class provides it yet).
class IDatabasePlaylistContentProvider : public virtual IPlaylistContentProvider {
public:
  static constexpr TGUID IID = "{E7063B19-AD42-4C85-B3F0-1F9D5C6E2A48}"_guid;

  virtual QString GetDatabase() = 0;
  virtual TDateTime GetSlot() = 0;
  virtual int GetSubPlaylist() = 0;
};
