#pragma once

#include "GUI/Config/IToolWindow.h"

#include "Classes/Config/TConfigObject.h"

#include <memory>

class TFormClass;

// An entry of the user's tool window list: a configured object that makes and owns its tool
// window form. It is stored under the form's class ID, its caption is the form's, and its settings
// are its own followed by the form's.
class TToolWindowWrapper : public TConfigObject, public virtual IToolWindow {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // A new form of the tool window class, without owner.
  TToolWindowWrapper(const Ref<IInstanceData>& iInstance, const TFormClass& iFormClass);
  ~TToolWindowWrapper() override;

  TBaseToolWindowForm* GetForm() override { return fForm.get(); }
  QString GetObjectClassID() const override;
  QString DeclaredClassID() const override;

protected:
  QString DoGetCaption() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  std::unique_ptr<TBaseToolWindowForm> fForm;
};
