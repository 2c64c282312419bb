/*
 * Presents one tool window form as a configured object. Class ID and caption are asked from the
 * form, and saving and loading handle the base class's values before the form's, in the same value
 * set.
 */
#include "GUI/Config/TToolWindowWrapper.h"

#include "GUI/Config/TBaseToolWindowForm.h"

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TToolWindowWrapper::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TToolWindowWrapper, TConfigObject>(
      QStringLiteral("TToolWindowWrapper"), {PersistentXMLNodeNameAttribute(QStringLiteral("ScreenObject"))});
  return info;
}

// The form class must create a TBaseToolWindowForm, since the static cast does not check it.
TToolWindowWrapper::TToolWindowWrapper(const Ref<IInstanceData>& iInstance, const TFormClass& iFormClass)
    : TConfigObject(iInstance),
      fForm(static_cast<TBaseToolWindowForm*>(iFormClass.CreateForm(nullptr, iInstance))) {
  fForm->setWindowTitle(fForm->GetCaption());
}

TToolWindowWrapper::~TToolWindowWrapper() {
  // fForm is emptied before the form is deleted, so GetForm returns null to code that runs during
  // the form's destruction.
  std::exchange(fForm, nullptr).reset();
}

QString TToolWindowWrapper::GetObjectClassID() const {
  return fForm->FormClass().GetClassID();
}

QString TToolWindowWrapper::DeclaredClassID() const {
  return fForm->FormClass().GetClassID();
}

QString TToolWindowWrapper::DoGetCaption() {
  return fForm->GetCaption();
}

void TToolWindowWrapper::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TConfigObject::SaveToConfigValues(oValues);
  oValues->AddStrings(fForm->GetConfig());
}

void TToolWindowWrapper::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TConfigObject::LoadFromConfigValues(iValues);
  fForm->SetConfig(iValues);
}
