/*
 * Adds a text field and a command box to the base dialog's appearance tab and carries both values
 * between dialog and window. Typing reaches the preview at once, but the window changes only in
 * DoSave. Loading and saving run the base's part first and leave the window's values alone when
 * the dialog's form is of another class.
 */
#include "modules/CoreGUI/ScreenObjects/TStaticTextToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/TStaticTextToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

const TConfigFormClass& TStaticTextToolWindowConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TStaticTextToolWindowConfigForm, TBaseTextToolWindowConfigForm>(
          QStringLiteral("TStaticTextToolWindowConfigForm"),
          {SupportsToolWindowAttribute(TStaticTextToolWindowForm::FormClassInfo())});
  return info;
}

TStaticTextToolWindowConfigForm::TStaticTextToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseTextToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  edText = new QLineEdit(gbText);
  edText->setObjectName(QStringLiteral("edText"));
  auto* text = new QFormLayout;
  text->addRow(Translate("Text:"), edText);
  fTextLayout->addLayout(text);
  connect(edText, &QLineEdit::textChanged, pnlPreview, &TTextPanel::setText);
  auto* gbClick = new QGroupBox(Translate("When Clicked, Execute Command"), tsAppearance);
  cbClickCommand = new QComboBox(gbClick);
  cbClickCommand->setObjectName(QStringLiteral("cbClickCommand"));
  cbClickCommand->setEditable(true);
  (new QVBoxLayout(gbClick))->addWidget(cbClickCommand);
  // Below the text group, above the stretch.
  auto* layout = static_cast<QVBoxLayout*>(tsAppearance->layout());
  // With gbText at index 0 the click group goes to index 1. The cast above holds only as long as
  // the base gives tsAppearance a QVBoxLayout.
  layout->insertWidget(layout->indexOf(gbText) + 1, gbClick);
}

TStaticTextToolWindowForm* TStaticTextToolWindowConfigForm::StaticTextWindow() const {
  return dynamic_cast<TStaticTextToolWindowForm*>(fForm);
}

void TStaticTextToolWindowConfigForm::DoLoad() {
  TBaseTextToolWindowConfigForm::DoLoad();
  // Emptied first, so that a second load does not list the commands twice.
  cbClickCommand->clear();
  if (const Ref<IStrings> commands = Instance()->GetCommandList())
    for (int i = 0; i < commands->GetCount(); ++i) cbClickCommand->addItem(commands->GetItem(i));
  const TStaticTextToolWindowForm* window = StaticTextWindow();
  if (!window) return;
  edText->setText(window->Text());
  // Has to follow the filling, because the first item added to an empty combo box becomes the
  // current one. As the box is editable, a command missing from the list is shown too.
  cbClickCommand->setCurrentText(window->ClickCommand());
  // Set directly as well: textChanged is not emitted when the field already held the same text.
  pnlPreview->setText(window->Text());
}

void TStaticTextToolWindowConfigForm::DoSave() {
  TBaseTextToolWindowConfigForm::DoSave();
  TStaticTextToolWindowForm* window = StaticTextWindow();
  if (!window) return;
  window->SetText(edText->text());
  window->SetClickCommand(cbClickCommand->currentText());
}
