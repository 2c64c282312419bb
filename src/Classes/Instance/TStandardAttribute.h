/*
 * Holds one standard attribute: a name, a kind and a list of values. Reads of the fields go
 * through ReadLocked, changes of name and kind through SetFieldDefault.
 */
#pragma once

#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Serialization/TSerializableObject.h"

class TStandardAttribute : public TSerializableObject, public virtual IStandardAttribute {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TStandardAttribute(const Ref<IInstanceData>& iInstance);

  QString GetName() override { return ReadLocked(fName); }
  void SetName(const QString& iName) override { SetFieldDefault(fName, iName); }
  TAttributeKind GetKind() override { return ReadLocked(fKind); }
  void SetKind(TAttributeKind iKind) override { SetFieldDefault(fKind, iKind); }
  /* Callers change the values through the returned list, as there is no setter. */
  Ref<IStrings> GetValues() override { return ReadLocked(fValues); }

private:
  QString fName;
  TAttributeKind fKind = akSingleLine;
  Ref<IStrings> fValues;
};
