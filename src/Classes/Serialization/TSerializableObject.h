#pragma once

#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TUpdateObject.h"
#include "Classes/Serialization/ISerializable.h"
#include "Classes/Serialization/TPersistentClassInfo.h"

class IPersistentObject;

// The update object whose persistent fields, declared with its class (PersistentFields.h), are
// saved to and loaded from XML and JSON, copied, compared and reached by key without code of
// its own. Subclasses declare their fields with PersistentFieldsAttribute in their ClassInfo and
// call ApplyFieldDefaults(ClassInfo()) in their constructors.
class TSerializableObject : public TUpdateObject, public virtual ISerializable {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSerializableObject(const Ref<IInstanceData>& iInstance);

  void HandleTranslatedClassName(const QString&) override {}
  bool IsEmpty() override { return false; }
  void Load(const Ref<IPersistentStorage>& iSource) override;
  Ref<IPersistentStorage> Save(std::uint32_t iFilter = 0) override;
  void SaveXMLData(const Ref<ISXMLNode>& iParent, std::uint32_t iFilter) override;
  Ref<ISXMLNode> SaveAsXML(const Ref<ISXMLDocument>& iDocument, std::uint32_t iFilter) override;
  Ref<ISXMLNode> SaveAsXMLRenamed(const Ref<ISXMLDocument>& iDocument, const QString& iTagName,
                                  std::uint32_t iFilter) override;
  void LoadFromXML(const Ref<ISXMLNode>& iElement) override;
  Ref<ISXMLDocument> GetXMLDoc() override;
  QString GetXML(bool iIndent = false) override;
  QVariant GetField(const QString& iName) override;
  void SetField(const QString& iName, const QVariant& iValue) override;
  QVariant GetValue(const QString& iName) override;
  void SetValue(const QString& iName, const QVariant& iValue) override;
  void Clear() override;
  void Assign(const Ref<ISerializable>& iItem) override;
  void AssignCopy(const Ref<ISerializable>& iSource) override;
  Ref<ISerializable> Clone() override;
  TSerializableObject* GetImplementor() override { return this; }
  QString GetHash(int iFilter = 0) override;
  bool Equals(const Ref<ISerializable>& iOther) override;

  const TPersistentClassInfo& PersistentInfo() const { return TPersistentClassInfo::Of(ClassType()); }
  QString GetXMLNodeName() const { return PersistentInfo().XMLNodeName(); }
  // Inside an update bracket: DoClear, then every persistent field back to its default (lists
  // cleared, nested objects reset the same way), then all change bits.
  void LoadDefaults();

  // The persistence steps, each run under the lock its caller took.
  virtual void ReadXMLData(const Ref<ISXMLNode>& iNode);
  virtual void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter);
  virtual void ReadPersistentData(const Ref<IPersistentObject>& iObject);
  virtual void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject);
  // Empties the content; nothing in the base, lists remove their items.
  virtual void DoClear() {}
  // Copies the persistent fields of the most-derived class that both objects' classes derive from.
  virtual void AssignFields(const Ref<ISerializable>& iSource, bool iCopy);
  // Runs after loading and after Assign.
  virtual void AfterLoad() {}

protected:
  // Gives the class's own value fields their declared defaults; call in the class's constructor.
  void ApplyFieldDefaults(const TInstanceObjectClass& iClass);

  // The typed field setters, beside the by-name SetField above.
  using TUpdateObject::SetField;

private:
  const TPersistentField& FieldByName(const QString& iName) const;
  QVariant ReadFieldValue(const TPersistentField& iField);
  // The nested object of the field, made now when it is made on demand and there is none yet.
  Ref<ISerializable> ObjectToFill(const TPersistentField& iField);
  QString JSONText(std::uint32_t iFilter);
};
