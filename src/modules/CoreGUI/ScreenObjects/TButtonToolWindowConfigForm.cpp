/*
 * Edits a button window's font, caption and action list on copies held by the dialog. DoLoad fills
 * fFont, the preview button and fActionList from the window, the controls change those, and DoSave
 * writes them back. The list object is created once and keeps its identity, since the embedded
 * editor is given the same reference; loading therefore replaces its content and not the object.
 */
#include "modules/CoreGUI/ScreenObjects/TButtonToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/FontSelection.h"
#include "modules/CoreGUI/ScreenObjects/TButtonToolWindowForm.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/TabSheets.h"
#include "GUI/DrawingTools.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TButtonToolWindowConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TButtonToolWindowConfigForm, TBaseToolWindowConfigForm>(
      QStringLiteral("TButtonToolWindowConfigForm"),
      {SupportsToolWindowAttribute(TButtonToolWindowForm::FormClassInfo())});
  return info;
}

TButtonToolWindowConfigForm::TButtonToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fActionList(CreateActionList(iInstance)) {
  // The explicit indexes put Appearance first and Actions second, ahead of the sheets pcMain
  // already holds.
  tsAppearance = InsertSheet(*pcMain, 0, QStringLiteral("tsAppearance"), Translate("Appearance"));
  tsActions = InsertSheet(*pcMain, 1, QStringLiteral("tsActions"), Translate("Actions"));
  auto* gbButton = new QGroupBox(Translate("Button Properties"), tsAppearance);
  btnPreview = new QPushButton(gbButton);
  btnPreview->setObjectName(QStringLiteral("btnPreview"));
  btnChangeFont = new QPushButton(Translate("Change Font..."), gbButton);
  btnChangeFont->setObjectName(QStringLiteral("btnChangeFont"));
  edText = new QLineEdit(gbButton);
  edText->setObjectName(QStringLiteral("edText"));
  auto* buttonLayout = new QFormLayout(gbButton);
  buttonLayout->addRow(btnPreview);
  buttonLayout->addRow(btnChangeFont);
  buttonLayout->addRow(Translate("Text:"), edText);
  (new QVBoxLayout(tsAppearance))->addWidget(gbButton);
  // textEdited fires for typing but not for setText, so code that sets edText must set the
  // preview's text too, as DoLoad does.
  connect(edText, &QLineEdit::textEdited, btnPreview, &QPushButton::setText);
  connect(btnChangeFont, &QPushButton::clicked, this, [this] {
    // The dialog works on a copy, so fFont and the preview change together or not at all.
    TFontSettings font = fFont;
    if (SelectFontInDialog(this, font)) SetPreviewFont(font);
  });
  fActionListForm = TEditActionListForm::Create(tsActions, iInstance);
  fActionListForm->EmbedInto(*tsActions);
  // The editor works on fActionList, the same object DoLoad fills and DoSave passes on.
  fActionListForm->SetActionList(fActionList);
}

// Null when fForm is not a button window; DoLoad and DoSave then stop after the base part.
TButtonToolWindowForm* TButtonToolWindowConfigForm::ButtonWindow() const {
  return dynamic_cast<TButtonToolWindowForm*>(fForm);
}

// Keeps the settings beside the preview's font because a QFont carries no colour: reading the font
// back from the preview would lose it. Changes of the font go through here so that the two stay in
// step.
void TButtonToolWindowConfigForm::SetPreviewFont(const TFontSettings& iFont) {
  fFont = iFont;
  btnPreview->setFont(ToQFont(iFont));
}

void TButtonToolWindowConfigForm::DoLoad() {
  TBaseToolWindowConfigForm::DoLoad();
  TButtonToolWindowForm* window = ButtonWindow();
  if (!window) return;
  SetPreviewFont(window->ButtonFont());
  btnPreview->setText(window->btnButton->text());
  edText->setText(window->btnButton->text());
  // Copies the content, so edits in the dialog do not reach the window's list before saving.
  fActionList->Copy(window->Actions().List());
}

void TButtonToolWindowConfigForm::DoSave() {
  TBaseToolWindowConfigForm::DoSave();
  TButtonToolWindowForm* window = ButtonWindow();
  if (!window) return;
  window->SetButtonFont(fFont);
  // The preview's text is the saved caption; it follows edText through the connection made in the
  // constructor.
  window->btnButton->setText(btnPreview->text());
  window->Actions().AssignIfChanged(fActionList);
}
