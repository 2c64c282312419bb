#pragma once

#include "GUI/IInstanceFormAdapter.h"

#include "Classes/Base/TInterfacedObject.h"

class TFormClass;

// The factory record of a form class, reading the class's metadata.
class TBaseInstanceFormAdapter : public TInterfacedObject, public virtual IInstanceFormAdapter {
public:
  explicit TBaseInstanceFormAdapter(const TFormClass& iClass) : fClass(iClass) {}

  QString GetClassID() override;
  QString GetClassDescription() override;
  QString GetClassTypeDescription() override;
  QString GetClassCategory() override;
  int GetClassPriority() override;
  TColor GetClassColor() override;
  // The class ID exactly, or one of the class's other IDs.
  bool SupportsClassID(const QString& iID) override;
  void InitializeClass(const Ref<IInstanceData>&) override {}
  // Raise "Use CreateForm.".
  Ref<IInterface> CreateInstance(const Ref<IInstanceData>& iInstance) override;
  Ref<IInterface> CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                               const QVariantList& iParameters) override;
  TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override;

  const TFormClass& FormClass() const { return fClass; }

private:
  const TFormClass& fClass;
};
