#pragma once

#include "DB/IDBTemplateItem.h"
#include "Classes/Base/ColorText.h"

#include <cstdint>

class IPlaylist;
class IStrings;

// The interfaces of the kinds of hour template item; the generator tells the kinds apart by them.

// A pick at random from a library folder, restricted to an item type (pitUnknown: any) and to
// items whose attributes carry the values of the attribute map.
class IBaseRandomDBTemplateItem : public virtual IDBTemplateItem {
public:
  static constexpr TGUID IID = "{187C21EF-0364-4DBC-BED7-12AB6F52940E}"_guid;

  virtual QString GetFolder() = 0;
  virtual void SetFolder(const QString& iValue) = 0;
  virtual bool GetRecursive() = 0;
  virtual void SetRecursive(bool iValue) = 0;
  virtual TPlaylistItemType GetItemType() = 0;
  virtual void SetItemType(TPlaylistItemType iValue) = 0;
  // The item's own name=value map, not a copy: read or change it under the item's lock.
  virtual Ref<IStrings> GetAttributes() = 0;
};

// One item picked from the folder.
class IRandomDBTemplateItem : public virtual IBaseRandomDBTemplateItem {
public:
  static constexpr TGUID IID = "{D62C99A5-C504-4F49-A4D9-8286CCDDBF5F}"_guid;
};

// Items picked from the folder up to the next fixed-time position.
class IRandomFillDBTemplateItem : public virtual IBaseRandomDBTemplateItem {
public:
  static constexpr TGUID IID = "{4E9C2D5A-8985-4D43-A8FF-5E2E158A3F66}"_guid;
};

// One library item by its database item ID.
class ISpecificDBTemplateItem : public virtual IDBTemplateItem {
public:
  static constexpr TGUID IID = "{687210A9-C4EF-4289-AD4C-C34ACF9124A2}"_guid;

  virtual QString GetItem() = 0;
  virtual void SetItem(const QString& iValue) = 0;
};

// Playlist items kept in the template itself, all of which the position contributes.
class IExternalDBTemplateItem : public virtual IDBTemplateItem {
public:
  static constexpr TGUID IID = "{8D33C087-9AE7-4752-9FDB-360C656AAA22}"_guid;

  // The item's own playlist, which shares the item's lock; not a copy.
  virtual Ref<IPlaylist> GetItems() = 0;
};

// Songs by the rules of one block (1 to 16) of the music template in use.
class IMusicDBTemplateItem : public virtual IDBTemplateItem {
public:
  static constexpr TGUID IID = "{5DAB8D86-672A-48FE-A53E-03AF62531A49}"_guid;

  virtual int GetBlock() = 0;
  virtual void SetBlock(int iValue) = 0;
};

class IMusicOneSongDBTemplateItem : public virtual IMusicDBTemplateItem {
public:
  static constexpr TGUID IID = "{18B3AD16-EE2C-47D5-A280-A0D193D8564B}"_guid;
};

class IMusicBlockDBTemplateItem : public virtual IMusicDBTemplateItem {
public:
  static constexpr TGUID IID = "{3A1CB561-6F02-4E37-AE18-23E042EA3857}"_guid;
};

class IMusicFillDBTemplateItem : public virtual IMusicDBTemplateItem {
public:
  static constexpr TGUID IID = "{4C07A023-A537-485F-AD95-C16D0E65BC5E}"_guid;
};

// A placeholder: the dummy playlist item the generator inserts, with this title, artist, type and
// colour (clNone: none).
class IBaseDummyDBTemplateItem : public virtual IDBTemplateItem {
public:
  static constexpr TGUID IID = "{DCF4C919-E78F-4ECC-8AFE-CFDE33B3F259}"_guid;

  virtual QString GetItemTitle() = 0;
  virtual void SetItemTitle(const QString& iValue) = 0;
  virtual QString GetItemArtist() = 0;
  virtual void SetItemArtist(const QString& iValue) = 0;
  virtual TPlaylistItemType GetItemType() = 0;
  virtual void SetItemType(TPlaylistItemType iValue) = 0;
  virtual TColor GetItemColor() = 0;
  virtual void SetItemColor(TColor iValue) = 0;
};

class IDummyDBTemplateItem : public virtual IBaseDummyDBTemplateItem {
public:
  static constexpr TGUID IID = "{2FE35BF3-3CFD-42CD-A990-C656D8189F90}"_guid;
};

class IStartOfHourDBTemplateItem : public virtual IBaseDummyDBTemplateItem {
public:
  static constexpr TGUID IID = "{A254A81E-A2CC-4021-B94C-913014843C2E}"_guid;
};

class IEndOfHourDBTemplateItem : public virtual IBaseDummyDBTemplateItem {
public:
  static constexpr TGUID IID = "{8E50AF66-2AEE-466B-A3D9-4227538FEB49}"_guid;
};
