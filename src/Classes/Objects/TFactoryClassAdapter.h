/*
 * Lets reference-counted factory code work with a class descriptor, which is itself a plain object
 * without a count, through the IFactoryClass interface.
 */
#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Objects/IFactoryClass.h"

class TInstanceObjectClass;

// The factory's record of one instance-object class.
class TFactoryClassAdapter : public TInterfacedObject, public IFactoryClass {
public:
  explicit TFactoryClassAdapter(const TInstanceObjectClass& iClass) : fClass(iClass) {}

  QString GetClassID() override;
  QString GetClassDescription() override;
  QString GetClassTypeDescription() override;
  QString GetClassCategory() override;
  int GetClassPriority() override;
  TColor GetClassColor() override;
  bool SupportsClassID(const QString& iID) override;
  void InitializeClass(const Ref<IInstanceData>& iInstance) override;
  Ref<IInterface> CreateInstance(const Ref<IInstanceData>& iInstance) override;
  Ref<IInterface> CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                               const QVariantList& iParameters) override;
  // Leads back from the factory's record to the descriptor, for what IFactoryClass does not offer,
  // such as InheritsFrom or CanCreate.
  const TInstanceObjectClass& Class() const { return fClass; }

private:
  // Not owned: the descriptor must outlive the adapter, as one kept in a function-local static of
  // ClassInfo does.
  const TInstanceObjectClass& fClass;
};
