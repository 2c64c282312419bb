#pragma once

#include "DB/DBTemplateTypes.h"
#include "Classes/Lists/ISerializableList.h"

class IDBTemplateItem;

// What an hour template's timing pass computed for one position: its start (seconds from the start
// of the hour, -1 without a place), its length and the gap before it, and its flags. Shares the
// template's lock. The setters store without marking a change; an update that ends with other
// values than it began with announces "METADATA_CHANGE" with kTimingChanged.
class IDBTemplateItemMetadata : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{FAB6C1DA-4244-4921-817A-B13F772DE9E8}"_guid;
  static constexpr std::uint32_t kTimingChanged = 0x40;

  virtual double GetCalculatedDuration(TDBTemplateItemDurationType iType) = 0;
  virtual void SetCalculatedDuration(TDBTemplateItemDurationType iType, double iValue) = 0;
  virtual TDBTemplateItemStatusFlags GetStatusFlags() = 0;
  virtual void SetStatusFlags(TDBTemplateItemStatusFlags iValue) = 0;
};

// The plan of one hour: positions (IDBTemplateItem, not owned: each keeps its own lock) with a
// name, a description, the file name of a script run on the generated playlist, and options. After
// every change the template computes where each position starts, how long it runs, the gap before
// it and whether it has a place in the hour, into the position's metadata. ID is the database's,
// kept for the code that loaded or stores the template, in neither stored form.
class IDBTemplate : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{B97B4DA1-FC7E-4408-B02E-88FACDBC4B23}"_guid;

  virtual QString GetID() = 0;
  virtual void SetID(const QString& iValue) = 0;
  virtual QString GetName() = 0;
  virtual void SetName(const QString& iValue) = 0;
  virtual QString GetDescription() = 0;
  virtual void SetDescription(const QString& iValue) = 0;
  virtual QString GetPostprocessingScript() = 0;
  virtual void SetPostprocessingScript(const QString& iValue) = 0;
  virtual TDBTemplateOptions GetOptions() = 0;
  virtual void SetOptions(TDBTemplateOptions iValue) = 0;
  // The list's index error outside the list.
  virtual Ref<IDBTemplateItem> GetItem(int iIndex) = 0;
  virtual Ref<IDBTemplateItemMetadata> GetMetadata(int iIndex) = 0;
};
