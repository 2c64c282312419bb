#pragma once

#include "Classes/Objects/IFactoryClass.h"

class QWidget;
class TBaseInstanceForm;

// The factory record of a form class: forms are made only through CreateForm.
class IInstanceFormAdapter : public virtual IFactoryClass {
public:
  static constexpr TGUID IID = "{2EAAB531-1382-4810-9C6B-7286EE00F08F}"_guid;

  // A new form owned by iOwner (none: a window of its own); main thread.
  virtual TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) = 0;
};
