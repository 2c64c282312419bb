#pragma once

#include "Playlist/ICartwallItem.h"
#include "Playlist/ICartwallTrigger.h"
#include "Classes/Serialization/TSerializableObject.h"

// The base of the carts (see ICartwallItem): the element "CartwallItem" with "ID", "Left", "Top",
// "Width" and "Height" as attributes, the options as "Options" and the triggers as "Triggers", each
// left out at its default. The trigger list is the cart's own, shares its lock and is heard on the
// cart's queue: any change of it changes the cart.
class TBaseCartwallItem : public TSerializableObject, public virtual ICartwallItem {
public:
  static constexpr std::uint32_t kChangedPlaylistItem = 2;
  static constexpr std::uint32_t kChangedGeometry = 4;
  static constexpr std::uint32_t kChangedIndex = 8;
  static constexpr std::uint32_t kChangedOptions = 16;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseCartwallItem(const Ref<IInstanceData>& iInstance);
  ~TBaseCartwallItem() override;

  int GetIndex() override { return ReadLocked(fIndex); }
  void SetIndex(int iValue) override { SetField(fIndex, kChangedIndex, iValue); }
  QString GetID() override { return ReadLocked(fID); }
  void SetID(const QString& iValue) override { SetFieldDefault(fID, iValue); }
  int GetLeft() override { return ReadLocked(fLeft); }
  void SetLeft(int iValue) override { SetField(fLeft, kChangedGeometry, iValue); }
  int GetTop() override { return ReadLocked(fTop); }
  void SetTop(int iValue) override { SetField(fTop, kChangedGeometry, iValue); }
  int GetWidth() override { return ReadLocked(fWidth); }
  void SetWidth(int iValue) override { SetField(fWidth, kChangedGeometry, iValue); }
  int GetHeight() override { return ReadLocked(fHeight); }
  void SetHeight(int iValue) override { SetField(fHeight, kChangedGeometry, iValue); }
  TRect GetRect() override;
  void SetRect(const TRect& iValue) override;
  TCartwallItemOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TCartwallItemOptions& iValue) override;
  Ref<ICartwallTriggerList> GetTriggers() override { return fTriggers; }
  QString GetCaption() override { return QStringLiteral("?"); }
  bool GetSelected() override { return ReadLocked(fSelected); }
  void SetSelected(bool iValue) override { SetFieldDefault(fSelected, iValue); }

protected:
  // Stores a new option set; SetOptions calls it when the set differs.
  virtual void DoSetOptions(const TCartwallItemOptions& iValue) { fOptions = iValue; }

  void SetMutex(const Ref<IMutex>& iMutex) override;
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  int fIndex = 0;
  QString fID;
  int fLeft = 0;
  int fTop = 0;
  int fWidth = 1;
  int fHeight = 1;
  TCartwallItemOptions fOptions;
  Ref<ICartwallTriggerList> fTriggers;
  bool fSelected = false;
};

inline const QString kCartwallItemChange = QStringLiteral("CARTWALLITEM_CHANGE");
