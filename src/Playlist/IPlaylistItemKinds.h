#pragma once

#include "Playlist/IPlaylistItem.h"

// The interfaces of the item kinds that play nothing; the playout, the views and the importers tell
// the kinds apart by them.

// An automation break point: automatic playback stops when it reaches the item.
class IBreakPlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{100FEBDC-5A8F-4BA6-9300-2A71CC878A2E}"_guid;
};

// A text command the automation executes as if a remote had sent it, then goes on.
class ICommandPlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{9407BADF-A30E-43DC-A438-3EC7A3C1573F}"_guid;

  virtual QString GetCommand() = 0;
  // Marks cdPIItemData when the text differs.
  virtual void SetCommand(const QString& iValue) = 0;
};

// A plain entry with a title and a duration the user may type.
class IDummyPlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{9EEAA260-FBB4-46C4-9078-89CE1C5A119C}"_guid;
};

// Takes the place of an item whose creation failed; its title is the failure's message.
class IErrorPlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{B6E31A5B-5C32-4A79-99D9-59FDF2CABD0F}"_guid;
};

// Stands for a cartwall page file (".cwp") in playlists, browsers and drag and drop.
class ICartwallPagePlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{0C4E7B2D-91A6-4F38-B5D0-6E2A83C1F947}"_guid;

  virtual QString GetFilename() = 0;
  // Marks every change detail when the name differs.
  virtual void SetFilename(const QString& iValue) = 0;
};

// Plays silence for its duration, with the cue positions and markers of a cueable item.
class ISilencePlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{DA02B967-3352-4158-B11E-DE91B3D5FB2C}"_guid;
};

// Plays silence until the player stops it or a fade-out ends.
class IInfiniteSilencePlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{6B1F3E08-2D7C-4A95-B364-E9C05A17D2F3}"_guid;
};
