#pragma once

#include "Playlist/ICueData.h"
#include "Classes/Lists/TSerializableList.h"

// A marker list (element "CueData", one "CueDataItem" per marker, each created by the factory from
// its "Class" among the classes registered under ICueDataItem). The markers are not owned and keep
// their own locks; a change of any marker counts as a change of the whole list. Elements of class
// "Marker" are the cue positions of an older item format, which the item reads itself: the list
// skips them.
class TCueData : public TSerializableList, public virtual ICueData {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TCueData(const Ref<IInstanceData>& iInstance);
  TCueData(const Ref<IInstanceData>& iInstance, bool iOwnsObjects);

  Ref<ICueDataItem> GetItem(int iIndex) override;
  void LoadFromCueSheet(const QString& iFilename) override;
  void LoadFromAuditionCSV(const QString& iFilename) override;

protected:
  void ItemChanged(std::uint32_t iBits, std::int64_t iItemID) override;
  Ref<ISerializable> CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                         const QString& iClassID) override;
};
