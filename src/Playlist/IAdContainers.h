#pragma once

#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Classes/Base/TDateTime.h"

// A container holding one commercial break, with the keys under which the advertising scheduler
// builds it again: the library database (its unique ID; empty: the default one), the slot and the
// block number (from 1).
class IAdContainer : public virtual IInterface {
public:
  static constexpr TGUID IID = "{380CED6B-F568-4AEA-8C12-E3EE75F66F76}"_guid;

  virtual QString GetAdDatabase() = 0;
  virtual void SetAdDatabase(const QString& iValue) = 0;
  virtual TDateTime GetAdSlot() = 0;
  virtual void SetAdSlot(TDateTime iValue) = 0;
  virtual int GetAdBlock() = 0;
  virtual void SetAdBlock(int iValue) = 0;
};

// The advertising container: one playlist of spots. The region mapping text is the one under
// which the playlist generator took it out of a sub-playlist; it is kept, not interpreted.
class IAdContainerPlaylistItem : public virtual IContainerPlaylistItem, public virtual IAdContainer {
public:
  static constexpr TGUID IID = "{9E5CEA25-4AA5-4CAD-9DC9-CC5D4CC5C2A2}"_guid;

  virtual QString GetRegionMapping() = 0;
  virtual void SetRegionMapping(const QString& iValue) = 0;
};

// The advertising region container: one playlist of spots per region.
class IAdRegionContainerPlaylistItem : public virtual IRegionContainerPlaylistItem, public virtual IAdContainer {
public:
  static constexpr TGUID IID = "{2E0A76DF-BEB1-4B4D-A33E-4F1F83478F26}"_guid;

  virtual QString GetRegionMapping() = 0;
  virtual void SetRegionMapping(const QString& iValue) = 0;
};
