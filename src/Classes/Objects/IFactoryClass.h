#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/TAttribute.h"

#include <QString>
#include <QVariantList>

class IInstanceData;

// A class as the class factory registers it: its metadata and its constructors.
class IFactoryClass : public virtual IInterface {
public:
  static constexpr TGUID IID = "{34435683-11C6-4D53-9AEF-8CB3E4B00AA5}"_guid;

  virtual QString GetClassID() = 0;
  virtual QString GetClassDescription() = 0;
  virtual QString GetClassTypeDescription() = 0;
  virtual QString GetClassCategory() = 0;
  virtual int GetClassPriority() = 0;
  virtual TColor GetClassColor() = 0;
  // The class ID exactly (letter case included), or any alias ignoring letter case.
  virtual bool SupportsClassID(const QString& iID) = 0;
  virtual void InitializeClass(const Ref<IInstanceData>& iInstance) = 0;
  virtual Ref<IInterface> CreateInstance(const Ref<IInstanceData>& iInstance) = 0;
  virtual Ref<IInterface> CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                                       const QVariantList& iParameters) = 0;
};
