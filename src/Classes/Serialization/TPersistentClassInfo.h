#pragma once

#include "Classes/Serialization/TPersistentField.h"

#include <QHash>
#include <QString>

#include <vector>

class TInstanceObjectClass;

// What saving, loading, copying and access by name need of a class, computed once per class on
// first use and kept for the life of the process: the persistent fields (the class's own in
// declaration order, then its parent's, and so on up), the fields by key, the element name and
// whether the class name is written.
class TPersistentClassInfo {
public:
  static const TPersistentClassInfo& Of(const TInstanceObjectClass& iClass);

  const std::vector<const TPersistentField*>& Fields() const { return fFields; }
  // The same fields ordered by key (of equal keys in the order above): the JSON form is written in
  // this order, so that each member joins its object at the end.
  const std::vector<const TPersistentField*>& FieldsByKey() const { return fFieldsByKey; }
  // The class's own fields, without the inherited ones.
  const std::vector<const TPersistentField*>& OwnFields() const { return fOwnFields; }
  // Exact, case-sensitive; null for a key no field has.
  const TPersistentField* Find(const QString& iKey) const { return fByKey.value(iKey, nullptr); }
  const QString& XMLNodeName() const { return fXMLNodeName; }
  bool UseClassName() const { return fUseClassName; }

private:
  explicit TPersistentClassInfo(const TInstanceObjectClass& iClass);

  std::vector<const TPersistentField*> fFields;
  std::vector<const TPersistentField*> fFieldsByKey;
  std::vector<const TPersistentField*> fOwnFields;
  QHash<QString, const TPersistentField*> fByKey;
  QString fXMLNodeName;
  bool fUseClassName = true;
};
