#pragma once

#include "Classes/Config/IBaseConfigObject.h"
#include "Classes/Serialization/TSerializableObject.h"

// The base of configured objects: the persistent fields map to settings (keys of the fields, one
// on/off key per member for enumeration sets, nested configured objects under the field's key as
// prefix), and the XML, JSON and copy forms pass through those settings.
class TBaseConfigObject : public TSerializableObject, public virtual IBaseConfigObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseConfigObject(const Ref<IInstanceData>& iInstance);

  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  // The class ID the object is stored under ("Type"): the one its class itself declares, empty for
  // classes without one. Wrappers of another kind of class answer that class's ID.
  virtual QString DeclaredClassID() const;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override;
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  // Every persistent field, also those equal to their defaults, in the order of the class's
  // persistent fields (own class first, then its ancestors).
  virtual void SaveToConfigValues(const Ref<IConfigValues>& oValues);
  // Missing keys leave fields as they are, except enumerations, which take their defaults; keys
  // of no field are ignored.
  virtual void LoadFromConfigValues(const Ref<IConfigValues>& iValues);
};
