/*
 * Edits how a mix editor window follows the playlist selection: how many items it takes and which
 * options are on. DoLoad copies the window's values into the controls and DoSave copies them back,
 * each after the base class has done its part. Until DoSave runs, changes stay in the controls.
 */
#include "modules/CoreGUI/ScreenObjects/TMixEditorToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/TMixEditorToolWindowForm.h"

#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TMixEditorToolWindowConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TMixEditorToolWindowConfigForm, TBaseToolWindowConfigForm>(
      QStringLiteral("TMixEditorToolWindowConfigForm"),
      {SupportsToolWindowAttribute(TMixEditorToolWindowForm::FormClassInfo())});
  return info;
}

TMixEditorToolWindowConfigForm::TMixEditorToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                               const Ref<IInterface>& iObject,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  auto* gbSettings = new QGroupBox(Translate("Settings"), tsGeneral);
  udItemCount = new QSpinBox(gbSettings);
  udItemCount->setObjectName(QStringLiteral("udItemCount"));
  // The spin box clamps what DoLoad puts in: a configured count of 150 shows as 100 and is then
  // saved as 100. With 0, a single selected item gives the editor an empty list.
  udItemCount->setRange(0, 100);
  (new QFormLayout(gbSettings))->addRow(Translate("Number of items when following playlist selection:"), udItemCount);
  auto* gbOptions = new QGroupBox(Translate("Options"), tsGeneral);
  clbOptions = new QListWidget(gbOptions);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  (new QVBoxLayout(gbOptions))->addWidget(clbOptions);
  auto* layout = new QVBoxLayout(tsGeneral);
  layout->addWidget(gbSettings);
  layout->addWidget(gbOptions, 1);
}

// Null when fForm is not a mix editor window; DoLoad and DoSave then do only the base part.
TMixEditorToolWindowForm* TMixEditorToolWindowConfigForm::MixEditorWindow() const {
  return dynamic_cast<TMixEditorToolWindowForm*>(fForm);
}

void TMixEditorToolWindowConfigForm::DoLoad() {
  TBaseToolWindowConfigForm::DoLoad();
  if (const TMixEditorToolWindowForm* window = MixEditorWindow()) {
    // The constructor adds no rows to the list, so it is filled here, and DoSave depends on this
    // having run before it reads the ticks.
    TGUIEnumSet<TMixEditorToolWindowOptions>::ToCheckListBox(*clbOptions, window->Options());
    udItemCount->setValue(window->ItemCount());
  }
}

void TMixEditorToolWindowConfigForm::DoSave() {
  TBaseToolWindowConfigForm::DoSave();
  if (TMixEditorToolWindowForm* window = MixEditorWindow()) {
    window->SetOptions(TGUIEnumSet<TMixEditorToolWindowOptions>::FromCheckListBox(*clbOptions));
    window->SetItemCount(udItemCount->value());
  }
}
