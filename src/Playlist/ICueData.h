#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Lists/ISerializableList.h"

class IActionList;

// A marker in an item's audio: a position (seconds from the start of the audio) at which something
// happens while the item plays. Marker classes are registered under this GUID and created by class
// ID when a marker list loads.
class ICueDataItem : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{68780D0C-D7C8-45BA-9C6B-02EE35C7332B}"_guid;

  // The class description of the marker's class.
  virtual QString GetDescription() = 0;
  virtual TTimeValue GetPosition() = 0;
  virtual void SetPosition(TTimeValue iValue) = 0;
  // A summary of what the marker carries, for the cue editors.
  virtual QString GetParameters() = 0;
};

// Names a track inside a long recording, so that it can be announced and logged on its own.
class ITrackCueDataItem : public virtual ICueDataItem {
public:
  static constexpr TGUID IID = "{59CE8B29-0394-4907-9FA0-81B55A7651D2}"_guid;

  virtual QString GetTitle() = 0;
  virtual void SetTitle(const QString& iValue) = 0;
  virtual QString GetArtist() = 0;
  virtual void SetArtist(const QString& iValue) = 0;
  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  virtual QString GetDatabaseID() = 0;
  virtual void SetDatabaseID(const QString& iValue) = 0;
};

// Runs its action list when playback passes its position.
class IActionsCueDataItem : public virtual ICueDataItem {
public:
  static constexpr TGUID IID = "{A290DBAB-2C3D-4EB7-BF4E-6814CD60DDF5}"_guid;

  // The marker's own list, the same object for its whole life.
  virtual Ref<IActionList> GetActions() = 0;
};

// The factory key of the marker kinds a user may add in the editors.
class IAddableCueDataItem : public virtual ICueDataItem {
public:
  static constexpr TGUID IID = "{D297E19B-096C-43EC-86E7-F8011FFA131E}"_guid;
};

// The marker a player's source control adds at run time for its end-of-file warning; it has no
// class ID and is never stored.
class IEOFWarningCueDataItem : public virtual ICueDataItem {
public:
  static constexpr TGUID IID = "{610A2BDD-E0A6-466C-B5EC-60F72A58ACFB}"_guid;
};

// The marker list of an item. The markers are not owned: each keeps its own lock.
class ICueData : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{B780B786-D885-44FB-B7A6-FCCDC6CD3967}"_guid;

  virtual Ref<ICueDataItem> GetItem(int iIndex) = 0;
  // Replace the whole list by the tracks of a CUE sheet, or by the markers of a tab-separated
  // marker list as audio editors export it. The file is read before the list is locked, and a file
  // that cannot be read leaves the list as it was.
  virtual void LoadFromCueSheet(const QString& iFilename) = 0;
  virtual void LoadFromAuditionCSV(const QString& iFilename) = 0;
};
