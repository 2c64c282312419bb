/*
 * Edits the settings of an extended button on copies and transfers them to the window on saving.
 * Loading fills the general fields, the captions, the skin and both action lists from the window.
 * From then on the selected state tab decides which caption, colours and font the editors show and
 * change, and each such change refreshes the preview. Saving writes everything back in one pass
 * and ends with a refresh of the window's look.
 */
#include "modules/CoreGUI/ScreenObjects/TALButtonToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/ButtonPadding.h"
#include "modules/CoreGUI/ScreenObjects/FontSelection.h"
#include "modules/CoreGUI/ScreenObjects/TALButtonToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TColorSwatch.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/TabSheets.h"
#include "GUI/TALButton.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// The description is built once, on the first call, and the attribute ties this dialog to the
// class of the extended button window.
const TConfigFormClass& TALButtonToolWindowConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TALButtonToolWindowConfigForm, TBaseToolWindowConfigForm>(
      QStringLiteral("TALButtonToolWindowConfigForm"),
      {SupportsToolWindowAttribute(TALButtonToolWindowForm::FormClassInfo())});
  return info;
}

// Both action lists exist before the body runs, because the embedded editors are handed them here.
// The window's values are not read yet; that is left to DoLoad.
TALButtonToolWindowConfigForm::TALButtonToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                             const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fActivateActions(CreateActionList(iInstance)),
      fDeactivateActions(CreateActionList(iInstance)) {
  // Positions 0 and 1 put the two sheets ahead of those already in the page control.
  tsAppearance = InsertSheet(*pcMain, 0, QStringLiteral("tsAppearance"), Translate("Appearance"));
  tsActions = InsertSheet(*pcMain, 1, QStringLiteral("tsActions"), Translate("Actions"));

  btnPreview = new TALButton(tsAppearance);
  btnPreview->setObjectName(QStringLiteral("btnPreview"));
  tcStates = new QTabBar(tsAppearance);
  tcStates->setObjectName(QStringLiteral("tcStates"));
  // Tabs are added in the order of the enum's values, so a tab's index is its state; SelectedState
  // relies on this.
  for (int state = 0; state < TALButtonSkin::kStateCount; ++state)
    tcStates->addTab(TEnum<TButtonState>::ToCaption(TButtonState(state)));
  edCaption = new QLineEdit(tsAppearance);
  edCaption->setObjectName(QStringLiteral("edCaption"));
  fColor = new TColorSwatch(tsAppearance);
  fBorderColor = new TColorSwatch(tsAppearance);
  btnFont = new QPushButton(Translate("Select..."), tsAppearance);
  btnFont->setObjectName(QStringLiteral("btnFont"));
  auto* stateFields = new QFormLayout;
  stateFields->addRow(Translate("Caption:"), edCaption);
  stateFields->addRow(Translate("Background color:"), fColor);
  stateFields->addRow(Translate("Border color:"), fBorderColor);
  stateFields->addRow(Translate("Font:"), btnFont);

  auto* gbGeneral = new QGroupBox(Translate("General"), tsAppearance);
  edDefaultCaption = new QLineEdit(gbGeneral);
  edDefaultCaption->setObjectName(QStringLiteral("edDefaultCaption"));
  rbSimpleButton = new QRadioButton(TEnum<TButtonStyle>::ToCaption(bsButton), gbGeneral);
  rbToggleButton = new QRadioButton(TEnum<TButtonStyle>::ToCaption(bsToggle), gbGeneral);
  cbDefaultActive = new QCheckBox(Translate("Active at startup"), gbGeneral);
  cbExecuteActions = new QCheckBox(Translate("Execute actions when toggled remotely"), gbGeneral);
  auto* general = new QFormLayout(gbGeneral);
  general->addRow(Translate("Default caption:"), edDefaultCaption);
  general->addRow(Translate("Button style:"), rbSimpleButton);
  general->addRow(QString(), rbToggleButton);
  general->addRow(cbDefaultActive);
  general->addRow(cbExecuteActions);

  auto* appearance = new QVBoxLayout(tsAppearance);
  appearance->addWidget(btnPreview);
  appearance->addWidget(tcStates);
  appearance->addLayout(stateFields);
  appearance->addWidget(gbGeneral);
  appearance->addStretch();

  auto* gbActivate = new QGroupBox(Translate("Actions when activated/clicked"), tsActions);
  auto* gbDeactivate = new QGroupBox(Translate("Actions when deactivated"), tsActions);
  // The editors get the dialog's own lists, so the window's lists stay untouched until DoSave.
  fActivateEditor = TEditActionListForm::Create(gbActivate, iInstance);
  fActivateEditor->EmbedInto(*gbActivate);
  fActivateEditor->SetActionList(fActivateActions);
  fDeactivateEditor = TEditActionListForm::Create(gbDeactivate, iInstance);
  fDeactivateEditor->EmbedInto(*gbDeactivate);
  fDeactivateEditor->SetActionList(fDeactivateActions);
  auto* actions = new QVBoxLayout(tsActions);
  actions->addWidget(gbActivate);
  actions->addWidget(gbDeactivate);

  // Connected only after the tabs were added: the first addTab selects its tab and would run
  // ShowState before the editors exist.
  connect(tcStates, &QTabBar::currentChanged, this, [this] { ShowState(); });
  // textEdited reports only typing. The setText in ShowState therefore does not come back here as
  // an edit.
  connect(edCaption, &QLineEdit::textEdited, this, [this](const QString& iText) {
    fCaptions[SelectedState()] = iText;
    UpdatePreview();
  });
  // The default caption shows in the preview wherever the selected state has no caption of its
  // own.
  connect(edDefaultCaption, &QLineEdit::textEdited, this, [this] { UpdatePreview(); });
  fColor->OnChange = [this](TColor iColor) {
    fSkin.SetColor(SelectedState(), iColor);
    UpdatePreview();
  };
  fBorderColor->OnChange = [this](TColor iColor) {
    fSkin.SetBorderColor(SelectedState(), iColor);
    UpdatePreview();
  };
  connect(btnFont, &QPushButton::clicked, this, [this] {
    // The dialog writes straight into the skin's font record of the selected state, so after
    // acceptance only the preview is left to refresh.
    if (SelectFontInDialog(this, fSkin.GetFont(SelectedState()))) UpdatePreview();
  });
  // "Active at startup" means something only for a toggle.
  connect(rbToggleButton, &QRadioButton::toggled, cbDefaultActive, &QCheckBox::setEnabled);
  // The simple button is checked next, which does not change the unchecked toggle button and so
  // emits no toggled signal. The check box has to be disabled by hand to match.
  cbDefaultActive->setEnabled(false);
  rbSimpleButton->setChecked(true);
}

// Null when the edited form is no extended button; DoLoad and DoSave then stop after the base's
// part.
TALButtonToolWindowForm* TALButtonToolWindowConfigForm::ButtonWindow() const {
  return dynamic_cast<TALButtonToolWindowForm*>(fForm);
}

// currentIndex() is -1 while nothing is selected. Raising it to 0 keeps the result a valid index
// into fCaptions.
TButtonState TALButtonToolWindowConfigForm::SelectedState() const {
  return TButtonState(std::max(0, tcStates->currentIndex()));
}

// Copies the selected state's values from the dialog's copies into the editors. Needed whenever
// the tab changes or the copies were replaced as a whole.
void TALButtonToolWindowConfigForm::ShowState() {
  const TButtonState state = SelectedState();
  edCaption->setText(fCaptions[state]);
  fColor->SetColor(fSkin.GetColor(state));
  fBorderColor->SetColor(fSkin.GetBorderColor(state));
  UpdatePreview();
}

void TALButtonToolWindowConfigForm::UpdatePreview() {
  const TButtonState state = SelectedState();
  const QString& caption = fCaptions[state];
  btnPreview->setText(caption.isEmpty() ? edDefaultCaption->text() : caption);
  btnPreview->SetColor(fSkin.GetColor(state));
  btnPreview->SetBorderColor(fSkin.GetBorderColor(state));
  btnPreview->SetFontSettings(fSkin.GetFont(state));
  // The height follows the largest font of the skin rather than that of the selected state, so
  // switching tabs does not resize the preview. A largest height of 20 gives 20 + 14 = 34.
  btnPreview->setFixedHeight(fSkin.GetMaxFontHeight() + kButtonPadding);
}

void TALButtonToolWindowConfigForm::DoLoad() {
  TBaseToolWindowConfigForm::DoLoad();
  TALButtonToolWindowForm* window = ButtonWindow();
  if (!window) return;
  (window->Style() == bsToggle ? rbToggleButton : rbSimpleButton)->setChecked(true);
  cbDefaultActive->setChecked(window->DefaultActive());
  cbExecuteActions->setChecked(window->ExecuteActions());
  edDefaultCaption->setText(window->DefaultCaption());
  for (int state = 0; state < TALButtonSkin::kStateCount; ++state)
    fCaptions[std::size_t(state)] = window->GetStateCaption(TButtonState(state));
  fSkin.Assign(window->Skin());
  // The contents are copied into the existing lists; exchanging the list objects would leave the
  // editors on the old ones.
  fActivateActions->Copy(window->ActivateActions().List());
  fDeactivateActions->Copy(window->DeactivateActions().List());
  // Called explicitly because loading need not change the selected tab, and without that signal
  // the state editors would keep their former contents.
  ShowState();
}

// The counterpart of DoLoad. Each value goes from the fields or copies to the window, the base's
// settings first.
void TALButtonToolWindowConfigForm::DoSave() {
  TBaseToolWindowConfigForm::DoSave();
  TALButtonToolWindowForm* window = ButtonWindow();
  if (!window) return;
  window->SetStyle(rbToggleButton->isChecked() ? bsToggle : bsButton);
  window->SetDefaultActive(cbDefaultActive->isChecked());
  window->SetExecuteActions(cbExecuteActions->isChecked());
  window->SetDefaultCaption(edDefaultCaption->text());
  for (int state = 0; state < TALButtonSkin::kStateCount; ++state)
    window->SetStateCaption(TButtonState(state), fCaptions[std::size_t(state)]);
  window->Skin().Assign(fSkin);
  window->ActivateActions().AssignIfChanged(fActivateActions);
  window->DeactivateActions().AssignIfChanged(fDeactivateActions);
  // The caption and style setters refresh the look themselves, but while the window still has its
  // old skin. This call shows the new one.
  window->UpdateLook();
}
