#pragma once

#include "Playlist/CartwallGrid.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Serialization/ISerializable.h"

class ICartwallTriggerList;

// A cart of a cartwall page: a rectangle of grid cells with options and triggers. Getters read
// under the cart's lock, setters announce "CARTWALLITEM_CHANGE" only for real changes (bits: 4
// geometry, 8 index, 16 options, 2 the playlist item of an audio cart).
class ICartwallItem : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{66ACA8E0-0D4A-4DE3-AF67-E620643F7F23}"_guid;

  // The cart's number on its page, 0 for none; never stored.
  virtual int GetIndex() = 0;
  virtual void SetIndex(int iValue) = 0;
  // The unique ID on its page (a GUID text); triggers and sequences name carts by it.
  virtual QString GetID() = 0;
  virtual void SetID(const QString& iValue) = 0;
  virtual int GetLeft() = 0;
  virtual void SetLeft(int iValue) = 0;
  virtual int GetTop() = 0;
  virtual void SetTop(int iValue) = 0;
  virtual int GetWidth() = 0;
  virtual void SetWidth(int iValue) = 0;
  virtual int GetHeight() = 0;
  virtual void SetHeight(int iValue) = 0;
  // (Left, Top, Left + Width, Top + Height).
  virtual TRect GetRect() = 0;
  // Announces a change even when the rectangle stays the same.
  virtual void SetRect(const TRect& iValue) = 0;
  virtual TCartwallItemOptions GetOptions() = 0;
  virtual void SetOptions(const TCartwallItemOptions& iValue) = 0;
  // The cart's own list (not a copy).
  virtual Ref<ICartwallTriggerList> GetTriggers() = 0;
  virtual QString GetCaption() = 0;
  // Selected by the user or a select command; never stored.
  virtual bool GetSelected() = 0;
  virtual void SetSelected(bool iValue) = 0;
};
