#pragma once

#include "GUI/TBaseInstanceFormAdapter.h"

// The factory record of a tool window class: the tool window list creates its entries by class ID
// through it, each a TToolWindowWrapper that makes and owns a form of the class.
class TToolWindowAdapter : public TBaseInstanceFormAdapter {
public:
  using TBaseInstanceFormAdapter::TBaseInstanceFormAdapter;

  // A new wrapper (IToolWindow) with a new form of the class.
  Ref<IInterface> CreateInstance(const Ref<IInstanceData>& iInstance) override;
  // Raises "Not implemented.".
  Ref<IInterface> CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                               const QVariantList& iParameters) override;
};
