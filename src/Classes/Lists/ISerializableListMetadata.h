#pragma once

#include "Classes/Serialization/ISerializable.h"

// The data that belongs to an item's place in one serializable list; its changes go straight to
// the owning list.
class ISerializableListMetadata : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{E821AF87-ECE2-4BE8-935F-4ECE29E17B86}"_guid;

  // A free number for the owner; neither saved nor copied.
  virtual int GetTag() = 0;
  virtual void SetTag(int iValue) = 0;
  // From now on changes are no longer reported to a list.
  virtual void ReleaseOwner() = 0;
};
