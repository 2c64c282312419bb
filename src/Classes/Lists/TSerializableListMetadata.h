#pragma once

#include "Classes/Lists/ISerializableListMetadata.h"
#include "Classes/Serialization/TSerializableObject.h"

class TSerializableList;

// Base of the per-item metadata of serializable lists. Shares its list's lock and reports every
// change to the list directly, which forwards it as "LIST_METADATACHANGE" at the end of its update.
// Its element is "Metadata", without a class ID.
class TSerializableListMetadata : public TSerializableObject, public virtual ISerializableListMetadata {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSerializableListMetadata(const Ref<IInstanceData>& iInstance, TSerializableList* iOwner = nullptr);

  int GetTag() override { return ReadLocked(fTag); }
  void SetTag(int iValue) override { SetFieldDefault(fTag, iValue); }
  void ReleaseOwner() override;

protected:
  void SendChangeMessage() override;

private:
  // Not counted: the list holds the metadata, and releases it from itself before letting go.
  TSerializableList* fOwner;
  int fTag = 0;
};
