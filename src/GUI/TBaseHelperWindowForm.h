#pragma once

#include "GUI/IHelperFormAdapter.h"
#include "GUI/TBaseInstanceForm.h"
#include "GUI/TBaseInstanceFormAdapter.h"

// Base of the helper windows: a top-level window with a taskbar button of its own that is not kept
// above the station's window. It takes its place from configuration category "position", section =
// its class ID, when first shown and keeps it there when destroyed. Closing only hides it; the
// station's window creates it hidden and destroys it. Main thread.
class TBaseHelperWindowForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();
  // A class redeclares this to decide whether it is offered for the instance.
  static bool IsAvailable(const Ref<IInstanceData>& iInstance);

  TBaseHelperWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TBaseHelperWindowForm() override;

  // T's descriptor whose factory record asks T::IsAvailable (the nearest declaration).
  template <class T, class TParent>
  static TFormClass Declare(const QString& iName, TAttributeList iAttributes) {
    return TFormClass::Declare<T, TParent>(iName, std::move(iAttributes), &CreateAdapterOf<T>);
  }

protected:
  TBaseHelperWindowForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  void RestorePosition() override;

private:
  using TIsAvailable = bool (*)(const Ref<IInstanceData>&);
  static Ref<IFactoryClass> CreateAdapter(const TFormClass& iClass, TIsAvailable iIsAvailable);
  template <class T>
  static Ref<IFactoryClass> CreateAdapterOf(const TFormClass& iClass) {
    return CreateAdapter(iClass, &T::IsAvailable);
  }
};

// The factory record of a helper window class.
class TBaseHelperWindowFormAdapter : public TBaseInstanceFormAdapter, public virtual IHelperFormAdapter {
public:
  TBaseHelperWindowFormAdapter(const TFormClass& iClass, bool (*iIsAvailable)(const Ref<IInstanceData>&))
      : TBaseInstanceFormAdapter(iClass), fIsAvailable(iIsAvailable) {}

  bool IsAvailable(const Ref<IInstanceData>& iInstance) override { return fIsAvailable(iInstance); }

private:
  bool (*const fIsAvailable)(const Ref<IInstanceData>&);
};
