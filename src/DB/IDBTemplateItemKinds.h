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

// The items of a sub-playlist the database keeps per station, hour and number: number SubPlaylist
// (counted from 0 in the database's list of sub-playlists) of station Station (empty: the station
// of the connection that generates the hour), HourOffset hours from the generated hour, with the
// region containers among them rearranged by RegionMapping (empty, one region number, or a comma
// list). Stored as typed: no setter checks its value.
class ISubPlaylistDBTemplateItem : public virtual IDBTemplateItem {
public:
  static constexpr TGUID IID = "{489FD56C-491B-4296-A73B-8A143D9A8814}"_guid;

  virtual int GetSubPlaylist() = 0;
  virtual void SetSubPlaylist(int iValue) = 0;
  virtual QString GetStation() = 0;
  virtual void SetStation(const QString& iValue) = 0;
  virtual int GetHourOffset() = 0;
  virtual void SetHourOffset(int iValue) = 0;
  virtual QString GetRegionMapping() = 0;
  virtual void SetRegionMapping(const QString& iValue) = 0;
};

// All of the sub-playlist in one container item with this title (empty: the sub-playlist's name),
// artist and item type (pitUnknown: the container's own).
class ISubPlaylistContainerDBTemplateItem : public virtual ISubPlaylistDBTemplateItem {
public:
  static constexpr TGUID IID = "{440AEC9E-D5F3-4A12-BD83-ECE89318A497}"_guid;

  virtual QString GetTitle() = 0;
  virtual void SetTitle(const QString& iValue) = 0;
  virtual QString GetArtist() = 0;
  virtual void SetArtist(const QString& iValue) = 0;
  virtual TPlaylistItemType GetItemType() = 0;
  virtual void SetItemType(TPlaylistItemType iValue) = 0;
};

// The sub-playlist's next item, taken from it, so that the next such position gets the one after.
class INextFromSubPlaylistDBTemplateItem : public virtual ISubPlaylistDBTemplateItem {
public:
  static constexpr TGUID IID = "{A3348881-A712-4AD2-954A-1673CD6D6125}"_guid;
};

// Every item of the sub-playlist, in order.
class IAllFromSubPlaylistDBTemplateItem : public virtual ISubPlaylistDBTemplateItem {
public:
  static constexpr TGUID IID = "{D7344281-EBA5-4A4D-B2B9-5CFB1DE05BAA}"_guid;
};

// One region container item whose region r (1 to 255) holds sub-playlist GetSubPlaylist(r) of the
// generated hour, with this title and artist, item type (pitUnknown: its own) and auto-fill method.
// Region 0 raises ERangeError.
class IRegionContainerDBTemplateItem : public virtual IDBTemplateItem {
public:
  static constexpr TGUID IID = "{A53CD70A-5381-45AB-96FF-F9BEA074E328}"_guid;

  virtual int GetSubPlaylist(std::uint8_t iRegion) = 0;
  virtual void SetSubPlaylist(std::uint8_t iRegion, int iValue) = 0;
  virtual QString GetTitle() = 0;
  virtual void SetTitle(const QString& iValue) = 0;
  virtual QString GetArtist() = 0;
  virtual void SetArtist(const QString& iValue) = 0;
  virtual TPlaylistItemType GetItemType() = 0;
  virtual void SetItemType(TPlaylistItemType iValue) = 0;
  virtual TAutoFillMethod GetAutoFillMethod() = 0;
  virtual void SetAutoFillMethod(TAutoFillMethod iValue) = 0;
};

// An advertising break: block GetBlock (from 1) of the hour's advertising schedule.
class IAdvertisingDBTemplateItem : public virtual IDBTemplateItem {
public:
  static constexpr TGUID IID = "{1B54AE51-66DF-4D74-9A5D-A1474350FE57}"_guid;

  virtual int GetBlock() = 0;
  virtual void SetBlock(int iValue) = 0;
};
