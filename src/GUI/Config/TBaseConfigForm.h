#pragma once

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/LinkedFields.h"
#include "GUI/Config/TConfigFormClass.h"
#include "GUI/TBaseInstanceForm.h"

class QPushButton;
class QWidget;

// Base of the configuration dialogs: a modal OK/Apply/Cancel dialog that edits one object, chosen
// by the framework for the object by score (FindConfigFormAdapter), or embedded borderless in
// another form. Controls declared with LinkTo move their values to and from the object's fields
// without code of their own. Main thread only.
class TBaseConfigForm : public TBaseInstanceForm, public IConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  // Class functions (see TConfigFormClass). The score: 0 when the object lacks the interface of
  // any SupportsObjectAttribute over the class chain, else the number of those attributes.
  static int SupportsObject(const TConfigFormClass& iClass, const Ref<IInterface>& iObject);
  // Asked before a new object is first configured and added to a list; true in the base.
  static bool PreConfigureObject(const TConfigFormClass& iClass, const Ref<IInstanceData>& iInstance,
                                 const Ref<IInterface>& iObject, void* iData);
  // Shows a dialog of the class for the object modally; true when confirmed with OK.
  static bool ConfigureExistingObject(const TConfigFormClass& iClass, const Ref<IInstanceData>& iInstance,
                                      const Ref<IInterface>& iObject, void* iData);

  TBaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                  const Ref<IInstanceData>& iInstance);

  // Not reference counted: its owner (or the modal run) frees the dialog.
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}

  // IConfigForm
  bool GetEmbedded() override { return fEmbedded; }
  void SetEmbedded(bool iValue) override;
  // DoSave inside the object's update bracket, so the object announces one change for the save.
  void Save() override;

  const Ref<IInterface>& Object() const { return fObject; }
  void* Data() const { return fData; }
  const TLinkedFields& LinkedFields() const { return fLinkedFields; }

  // OK: CanSave, then DoSave and close; a silent abort keeps the dialog open.
  void btnOkClick();
  // Apply: CanSave, then Save; the dialog stays open.
  void btnApplyClick();
  // Cancel: DoCancel, then close with Cancel (also when DoCancel raises).
  void btnCancelClick();

  QWidget* const pnlButtons;
  QPushButton* const btnOk;
  QPushButton* const btnCancel;
  QWidget* const pnlMain;
  QPushButton* const btnApply;

protected:
  TBaseConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                  const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  // The OnCreate handler, run once right after construction (by TConfigFormClass::CreateDialog):
  // DoLoad, so every control is filled before the dialog is first shown.
  virtual void FormCreate();
  // Fills the controls from the object: the linked fields, and the caption "Configure %s" with the
  // object's class description when the dialog has none of its own.
  virtual void DoLoad();
  // Writes the controls back into the object: the linked fields.
  virtual void DoSave();
  virtual void DoCancel() {}
  // The last check before OK or Apply saves; set ioCanSave to false to refuse the save.
  virtual void CanSave(bool& ioCanSave) { (void)ioCanSave; }

  // Binds a control to the object's field (see LinkedFields.h).
  void LinkTo(QWidget* iControl, const QString& iProperty);
  void LinkToWithDefault(QWidget* iControl, const QString& iProperty, const QString& iDefault);

  void reject() override { btnCancelClick(); }

private:
  friend class TConfigFormClass;

  const Ref<IInterface> fObject;
  void* const fData;
  bool fEmbedded = false;
  TLinkedFields fLinkedFields;
};
