/*
 * Makes the wrappers for one tool window form class: a plain request gives a new wrapper that
 * builds its own form, and a request with parameters is refused.
 */
#include "GUI/Config/TToolWindowAdapter.h"

#include "GUI/Config/TToolWindowWrapper.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

Ref<IInterface> TToolWindowAdapter::CreateInstance(const Ref<IInstanceData>& iInstance) {
  return Ref<IToolWindow>(MakeRef<TToolWindowWrapper>(iInstance, FormClass()));
}

Ref<IInterface> TToolWindowAdapter::CreateInstanceWithParameters(const Ref<IInstanceData>&,
                                                                 const QVariantList&) {
  throw Exception(Translate("Not implemented."));
}
