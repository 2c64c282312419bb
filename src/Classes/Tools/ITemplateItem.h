#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <QByteArray>
#include <QString>

#include <vector>

// What text templates read of a playlist item. The playlist layer, which lies above these tools,
// hands its items in through an adapter implementing this. Called on the expanding thread.
class ITemplateItem : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5E0B6C1D-7A24-4F3E-9B81-2C6D4E8F1A37}"_guid;
  virtual QString GetArtist() = 0;
  virtual QString GetTitle() = 0;
  virtual QString GetComment() = 0;
  // As the item stores it: a text.
  virtual QString GetDatabaseID() = 0;
  virtual QString GetExternalID() = 0;
  // The key of the end type.
  virtual QString GetEndType() = 0;
  // The key of the item type (without prefix) and its translated caption.
  virtual QString GetItemTypeKey() = 0;
  virtual QString GetItemTypeCaption() = 0;
  virtual QString GetIconFileName() = 0;
  // Empty when the item has no icon.
  virtual QByteArray GetIconData() = 0;
  virtual QString GetAttribute(const QString& iName) = 0;
  virtual TTimeValue GetDuration() = 0;
  virtual TTimeValue GetEffectiveDuration() = 0;
  virtual bool IsPlayable() = 0;
  virtual bool IsCueable() = 0;
  // The position of the cue point of that type key ("CueIn", "Ramp1", ...); 0 when it has none.
  virtual TTimeValue GetCuePosition(const QString& iCueKey) = 0;
  virtual bool IsFileItem() = 0;
  // File items: the full path of the file and a tag value of it.
  virtual QString GetFileName() = 0;
  virtual QString GetFileTagData(const QString& iTag) = 0;
};

// The current item (entry 0) and those following it, with the start expected for each.
struct TTemplateListEntry {
  Ref<ITemplateItem> Item;
  TDateTime ExpectedStart = 0;
};
using TTemplateItemList = std::vector<TTemplateListEntry>;
