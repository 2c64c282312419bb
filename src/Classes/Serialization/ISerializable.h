#pragma once

#include "Classes/Objects/IUpdateObject.h"

#include <QString>
#include <QVariant>

#include <cstdint>

class IPersistentStorage;
class ISXMLDocument;
class ISXMLNode;
class TSerializableObject;

// An update object whose persistent fields are saved to and loaded from an XML element and the
// JSON value tree, copied, compared and reached by their keys, all driven by the fields' declared
// metadata. Every operation takes the object's lock itself (reads for saving, an update bracket for
// loading and setting); loading and assigning end with one change message carrying all bits.
class ISerializable : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{DF9B1F9D-09D1-4790-BC9E-D299A578B71A}"_guid;

  // Runs on an item a list created for an old class ID it translated while loading.
  virtual void HandleTranslatedClassName(const QString& iClassName) = 0;
  // Lists answer whether they hold no item; other objects false.
  virtual bool IsEmpty() = 0;
  // A missing source leaves the object unchanged.
  virtual void Load(const Ref<IPersistentStorage>& iSource) = 0;
  // A new JSON object: the fields that differ from their defaults and pass the filter.
  virtual Ref<IPersistentStorage> Save(std::uint32_t iFilter = 0) = 0;
  // Writes the fields into an existing element.
  virtual void SaveXMLData(const Ref<ISXMLNode>& iParent, std::uint32_t iFilter) = 0;
  // A new element of the document, named by the class, not yet attached: the caller attaches it.
  virtual Ref<ISXMLNode> SaveAsXML(const Ref<ISXMLDocument>& iDocument, std::uint32_t iFilter) = 0;
  virtual Ref<ISXMLNode> SaveAsXMLRenamed(const Ref<ISXMLDocument>& iDocument, const QString& iTagName,
                                          std::uint32_t iFilter) = 0;
  virtual void LoadFromXML(const Ref<ISXMLNode>& iElement) = 0;
  // A new document whose root element is the object.
  virtual Ref<ISXMLDocument> GetXMLDoc() = 0;
  virtual QString GetXML(bool iIndent = false) = 0;
  // By key (exact, case-sensitive); an unknown key raises ESerializableError "Unknown field: %s".
  // The variant forms give booleans as bool and enumerations as their ordinal (qint64).
  virtual QVariant GetField(const QString& iName) = 0;
  // Stores and marks the field's change bits only when the value differs.
  virtual void SetField(const QString& iName, const QVariant& iValue) = 0;
  // The field's own value (enumerations as ordinal, sets as member bits).
  virtual QVariant GetValue(const QString& iName) = 0;
  // Stores and marks the field's change bits without comparing.
  virtual void SetValue(const QString& iName, const QVariant& iValue) = 0;
  virtual void Clear() = 0;
  // Copies the fields of the most-derived class both objects share; nested objects are assigned.
  virtual void Assign(const Ref<ISerializable>& iItem) = 0;
  // As Assign, but nested objects are copied, and no after-load step runs.
  virtual void AssignCopy(const Ref<ISerializable>& iSource) = 0;
  // A new, unshared object of the same class with a copy of the content.
  virtual Ref<ISerializable> Clone() = 0;
  virtual TSerializableObject* GetImplementor() = 0;
  // MD5 of the JSON form as 32 upper-case hexadecimal digits; a negative filter raises ERangeError.
  virtual QString GetHash(int iFilter = 0) = 0;
  // Equal JSON forms (filter 0).
  virtual bool Equals(const Ref<ISerializable>& iOther) = 0;
};
