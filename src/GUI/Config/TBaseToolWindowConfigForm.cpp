/*
 * Edits the common settings of a tool window that already exists. The object passed in is resolved
 * to its form once, in the constructor, and that pointer, fForm, is what the later steps work on:
 * FormCreate fills the position list, DoLoad copies the form's values into the controls, DoSave
 * writes them back. Until DoSave runs, changes live in the controls and in fShapeColor, so the
 * window itself keeps its old settings. SupportsObject uses the same lookup to rate how well a
 * dialog class fits an object.
 */
#include "GUI/Config/TBaseToolWindowConfigForm.h"

#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TBaseToolWindowForm.h"
#include "GUI/ColorDialog.h"
#include "GUI/DrawingTools.h"

#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Gives null both for an object that is not a tool window and for a tool window without a form, so
// callers have a single case to test.
TBaseToolWindowForm* FormOfToolWindow(const Ref<IInterface>& iObject) {
  const Ref<IToolWindow> toolWindow = Supports<IToolWindow>(iObject);
  return toolWindow ? toolWindow->GetForm() : nullptr;
}

}  // namespace

// Stores the address of the class description as an integer, because the attribute's value is a
// QVariant. SupportsObject casts it back, so the description must outlive the attribute; the
// function-local statics returned by the FormClassInfo methods do.
TAttribute SupportsToolWindowAttribute(const TFormClass& iToolWindowClass) {
  return {
      kSupportsToolWindowAttribute, QVariant::fromValue(reinterpret_cast<quintptr>(&iToolWindowClass)), {}};
}

const TConfigFormClass& TBaseToolWindowConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseToolWindowConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseToolWindowConfigForm"), {});
  return info;
}

// Walks from the dialog class up through its parents, so inherited attributes count too. With one
// matching attribute in the chain the score is 2, with two it is 3, and a dialog without such
// attributes gets 1 and loses to both.
int TBaseToolWindowConfigForm::SupportsObject(const TConfigFormClass& iClass,
                                              const Ref<IInterface>& iObject) {
  const TBaseToolWindowForm* form = FormOfToolWindow(iObject);
  if (!form) return 0;
  int score = 1;
  for (const TFormClass* current = &iClass; current; current = current->Parent())
    for (const TAttribute& attribute : current->Attributes()) {
      if (attribute.Kind != kSupportsToolWindowAttribute) continue;
      const auto* toolWindowClass = reinterpret_cast<const TFormClass*>(attribute.Value1.value<quintptr>());
      // The conditions are cumulative: a single mismatch rejects the object, whatever was counted
      // before.
      if (!form->FormClass().InheritsFrom(*toolWindowClass)) return 0;
      ++score;
    }
  return score;
}

bool TBaseToolWindowConfigForm::ConfigureExistingObject(const TConfigFormClass& iClass,
                                                        const Ref<IInstanceData>& iInstance,
                                                        const Ref<IInterface>& iObject, void*) {
  // The dialog gets no parent, so the unique_ptr is its sole owner and deletes it after exec
  // returns.
  const std::unique_ptr<TBaseConfigForm> form(iClass.CreateDialog(nullptr, nullptr, iObject, iInstance));
  return form->exec() == QDialog::Accepted;
}

TBaseToolWindowConfigForm::TBaseToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// The base class receives no data and no object, since the settings belong to the form and not to
// an object of the dialog. fForm is a plain pointer that is not owned here: the tool window has to
// stay alive as long as the dialog.
TBaseToolWindowConfigForm::TBaseToolWindowConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void*,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, nullptr, {}, iInstance), fForm(FormOfToolWindow(iObject)) {
  setWindowTitle(Translate("Configure Screen Object"));
  resize(width(), 556);
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  tsAdvanced = new QWidget(pcMain);
  tsAdvanced->setObjectName(QStringLiteral("tsAdvanced"));
  pcMain->addTab(tsAdvanced, Translate("Advanced"));

  gbPosition = new QGroupBox(Translate("Position"), tsAdvanced);
  Label1 = new QLabel(Translate("Position:"), gbPosition);
  cbPosition = new QComboBox(gbPosition);
  cbPosition->setObjectName(QStringLiteral("cbPosition"));
  cbAutoHide = new QCheckBox(Translate("Automatically hide or minimize"), gbPosition);
  cbAutoHide->setObjectName(QStringLiteral("cbAutoHide"));
  auto* position = new QFormLayout(gbPosition);
  position->addRow(Label1, cbPosition);
  position->addRow(cbAutoHide);

  gbRemoteControl = new QGroupBox(Translate("Remote Control"), tsAdvanced);
  gbRemoteControl->setObjectName(QStringLiteral("gbRemoteControl"));
  // Hidden until DoLoad finds that the window can execute commands.
  gbRemoteControl->hide();
  Label3 = new QLabel(Translate("Remote ID:"), gbRemoteControl);
  edRemoteID = new QLineEdit(gbRemoteControl);
  edRemoteID->setObjectName(QStringLiteral("edRemoteID"));
  auto* remote = new QFormLayout(gbRemoteControl);
  remote->addRow(Label3, edRemoteID);

  gbBorder = new QGroupBox(Translate("Border"), tsAdvanced);
  lblBorderWidth = new QLabel(Translate("Border width:"), gbBorder);
  udBorderWidth = new QSpinBox(gbBorder);
  udBorderWidth->setObjectName(QStringLiteral("udBorderWidth"));
  // The lower limit keeps DoSave from passing a negative width, for which SetBorderWidth raises
  // ERangeError.
  udBorderWidth->setRange(0, 100);
  lblBorderColor = new QLabel(Translate("Border color:"), gbBorder);
  shBorderColor = new QFrame(gbBorder);
  shBorderColor->setObjectName(QStringLiteral("shBorderColor"));
  shBorderColor->setFixedSize(41, 21);
  shBorderColor->setFrameShape(QFrame::Box);
  // Without this the frame would not paint the palette colour that SetShapeColor gives it.
  shBorderColor->setAutoFillBackground(true);
  btnSelectBorderColor = new QPushButton(Translate("Select..."), gbBorder);
  btnSelectBorderColor->setObjectName(QStringLiteral("btnSelectBorderColor"));
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(shBorderColor);
  colorRow->addWidget(btnSelectBorderColor);
  colorRow->addStretch();
  auto* border = new QFormLayout(gbBorder);
  border->addRow(lblBorderWidth, udBorderWidth);
  border->addRow(lblBorderColor, colorRow);

  auto* advanced = new QVBoxLayout(tsAdvanced);
  advanced->addWidget(gbPosition);
  advanced->addWidget(gbRemoteControl);
  advanced->addWidget(gbBorder);
  advanced->addStretch();
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(pcMain);
  connect(btnSelectBorderColor, &QPushButton::clicked, this, [this] { btnSelectBorderColorClick(); });
}

// The positions must be in the list before DoLoad selects one, as an index set on an empty combo
// box has no effect. Clearing first avoids duplicates. With a form, its class description replaces
// the general title from the constructor.
void TBaseToolWindowConfigForm::FormCreate() {
  cbPosition->clear();
  cbPosition->addItems(TEnumSet<TToolWindowPosition>::Captions());
  TBaseConfigForm::FormCreate();
  if (fForm) setWindowTitle(fForm->FormClass().GetClassDescription());
}

void TBaseToolWindowConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  if (!fForm) return;
  // The enum value serves as the index, here and in DoSave, so the captions must stay in enum
  // order.
  cbPosition->setCurrentIndex(static_cast<int>(fForm->Position()));
  const TToolWindowCapabilities capabilities = fForm->GetCapabilities();
  // Without the capability the box is greyed out, and DoSave leaves the form's value alone.
  if (capabilities.Contains(twcAutoHide))
    cbAutoHide->setChecked(fForm->AutoHide());
  else
    cbAutoHide->setEnabled(false);
  edRemoteID->setText(fForm->RemoteID());
  gbRemoteControl->setVisible(capabilities.Contains(twcExecuteCommand));
  udBorderWidth->setValue(fForm->BorderWidth());
  SetShapeColor(fForm->BorderColor());
}

void TBaseToolWindowConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  if (!fForm) return;
  // No selection gives -1, which would not be a valid enum value; it becomes 0, the first
  // position.
  fForm->SetPosition(static_cast<TToolWindowPosition>(std::max(0, cbPosition->currentIndex())));
  if (fForm->GetCapabilities().Contains(twcAutoHide)) fForm->SetAutoHide(cbAutoHide->isChecked());
  fForm->SetBorderWidth(udBorderWidth->value());
  fForm->SetBorderColor(fShapeColor);
  // Written for windows without the command capability too. SetRemoteID checks the capability
  // itself and then declares an empty command list.
  fForm->SetRemoteID(edRemoteID->text());
}

// Keeps the colour value beside the swatch, so that DoSave writes exactly what was set instead of
// converting the palette colour back.
void TBaseToolWindowConfigForm::SetShapeColor(TColor iColor) {
  fShapeColor = iColor;
  QPalette colors = shBorderColor->palette();
  colors.setColor(QPalette::Window, ToQColor(iColor));
  shBorderColor->setPalette(colors);
}

// Starts the colour dialog at the current choice and changes the swatch; the window's border
// follows in DoSave.
void TBaseToolWindowConfigForm::btnSelectBorderColorClick() {
  SetShapeColor(SelectColorInDialog(this, fShapeColor));
}
