/*
 * Lays out a configuration dialog and moves values between its controls and the edited object. The
 * constructors only build widgets; FormCreate runs afterwards and calls DoLoad, which fills the
 * linked controls. OK and Apply both ask CanSave before DoSave writes the controls back, while
 * Cancel and reject go through DoCancel. Loading and saving share fLinkedFields, so a control must
 * be linked before the load that should fill it. The class functions receive the form class as an
 * argument and so serve derived dialogs too.
 */
#include "GUI/Config/TBaseConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Base/EAbort.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Serialization/ISerializable.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

Ref<IFactoryClass> CreateConfigFormAdapter(const TFormClass& iClass) {
  return MakeRef<TConfigFormAdapter>(iClass);
}

QPushButton* NewDialogButton(const QString& iText, const char* iName, QWidget* iParent) {
  auto* button = new QPushButton(iText, iParent);
  button->setObjectName(QString::fromLatin1(iName));
  button->setFixedSize(75, 25);
  return button;
}

}  // namespace

const TConfigFormClass& TBaseConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseConfigForm, TBaseInstanceForm>(
      QStringLiteral("TBaseConfigForm"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Configuration dialog"))}, &CreateConfigFormAdapter);
  return info;
}

// Climbs from iClass to its root class and counts the matching interface attributes; one mismatch
// ends the walk with 0. A dialog that declares one interface over a parent that declares another
// scores 2 when the object has both, and so outranks its parent's 1. A chain without such
// attributes also scores 0.
int TBaseConfigForm::SupportsObject(const TConfigFormClass& iClass, const Ref<IInterface>& iObject) {
  int score = 0;
  for (const TFormClass* current = &iClass; current; current = current->Parent())
    for (const TAttribute& attribute : current->Attributes()) {
      if (attribute.Kind != kSupportsObjectAttribute) continue;
      if (!attribute.Value1.value<TSupportedInterface>().IsSupportedBy(iObject.Get())) return 0;
      ++score;
    }
  return score;
}

bool TBaseConfigForm::PreConfigureObject(const TConfigFormClass&, const Ref<IInstanceData>&,
                                         const Ref<IInterface>&, void*) {
  return true;
}

bool TBaseConfigForm::ConfigureExistingObject(const TConfigFormClass& iClass,
                                              const Ref<IInstanceData>& iInstance,
                                              const Ref<IInterface>& iObject, void* iData) {
  // The dialog has no owner, and its AddRef and Release do nothing, so this pointer is what frees
  // it, also when exec throws. Apply followed by Cancel returns false although Apply has already
  // written to the object.
  const std::unique_ptr<TBaseConfigForm> form(iClass.CreateDialog(nullptr, iData, iObject, iInstance));
  return form->exec() == QDialog::Accepted;
}

TBaseConfigForm::TBaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                 const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// The panels are declared before the buttons placed on them, and members are initialized in
// declaration order, so pnlButtons exists when it becomes a parent. DoLoad is not called here,
// because a virtual call from a constructor would miss the overrides of derived dialogs.
TBaseConfigForm::TBaseConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                 const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance),
      pnlButtons(new QWidget(this)),
      btnOk(NewDialogButton(Translate("OK"), "btnOk", pnlButtons)),
      btnCancel(NewDialogButton(Translate("Cancel"), "btnCancel", pnlButtons)),
      pnlMain(new QWidget(this)),
      btnApply(NewDialogButton(Translate("Apply"), "btnApply", pnlButtons)),
      fObject(iObject),
      fData(iData) {
  resize(469, 551);
  setWindowTitle(QString());
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlButtons->setFixedHeight(41);
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(6, 8, 6, 8);
  buttons->setSpacing(6);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnApply);
  buttons->addWidget(btnCancel);
  btnOk->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlMain, 1);
  layout->addWidget(pnlButtons);
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TBaseConfigForm::FormCreate() {
  DoLoad();
}

void TBaseConfigForm::DoLoad() {
  LoadLinkedFields(fLinkedFields, Supports<ISerializable>(fObject));
  // A caption set before loading is kept. The translated text serves as a printf format, so every
  // translation must keep exactly one %s.
  if (windowTitle().isEmpty())
    if (const Ref<IUpdateObject> object = Supports<IUpdateObject>(fObject))
      setWindowTitle(QString::asprintf(Translate("Configure %s").toUtf8().constData(),
                                       qUtf8Printable(object->GetObjectClassDescription())));
}

void TBaseConfigForm::DoSave() {
  SaveLinkedFields(fLinkedFields, Supports<ISerializable>(fObject));
}

void TBaseConfigForm::LinkTo(QWidget* iControl, const QString& iProperty) {
  fLinkedFields.push_back({iControl, iProperty, false, {}});
}

void TBaseConfigForm::LinkToWithDefault(QWidget* iControl, const QString& iProperty,
                                        const QString& iDefault) {
  fLinkedFields.push_back({iControl, iProperty, true, iDefault});
}

void TBaseConfigForm::SetEmbedded(bool iValue) {
  fEmbedded = iValue;
  pnlButtons->setVisible(!iValue);
  // Embedded, the dialog is a borderless child of its host and shows the host's background.
  setWindowFlags(iValue ? Qt::Widget : Qt::Dialog);
  setAutoFillBackground(!iValue);
}

void TBaseConfigForm::Save() {
  if (const Ref<IUpdateObject> object = Supports<IUpdateObject>(fObject)) {
    // The guard lives until after DoSave, so the update bracket is closed even when DoSave throws.
    TUpdateGuard guard(*object);
    DoSave();
    return;
  }
  DoSave();
}

void TBaseConfigForm::btnOkClick() {
  try {
    bool canSave = true;
    CanSave(canSave);
    if (!canSave) return;
    DoSave();
    done(QDialog::Accepted);
  } catch (const EAbort&) {
  }
}

void TBaseConfigForm::btnApplyClick() {
  bool canSave = true;
  CanSave(canSave);
  if (canSave) Save();
}

void TBaseConfigForm::btnCancelClick() {
  // The destructor closes the dialog on both the normal and the throwing way out of DoCancel. The
  // call names QDialog::reject explicitly because the class's own reject leads back to
  // btnCancelClick and would recurse without end.
  struct TCloseWithCancel {
    TBaseConfigForm& Form;
    ~TCloseWithCancel() { Form.QDialog::reject(); }
  } closeWithCancel{*this};
  DoCancel();
}
