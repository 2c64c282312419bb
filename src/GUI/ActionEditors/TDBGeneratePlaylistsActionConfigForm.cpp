/*
 * Extends the database dialog with a group of options for playlist generation. It adds no sheet of
 * its own: the constructor renames the inherited database sheet and slips the group into that
 * sheet's layout, so it depends on how the base class builds it. Load and save run the base class
 * first, then move the option values between widgets and action.
 */
#include "GUI/ActionEditors/TDBGeneratePlaylistsActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Upper end of the spin box; 3600 hours are 150 days.
constexpr int kMaxHours = 3600;

}  // namespace

const TConfigFormClass& TDBGeneratePlaylistsActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TDBGeneratePlaylistsActionConfigForm, TBaseDBActionConfigForm>(
          QStringLiteral("TDBGeneratePlaylistsActionConfigForm"), {SupportsObjectAttribute<IDBGeneratePlaylistsAction>()});
  return info;
}

TDBGeneratePlaylistsActionConfigForm::TDBGeneratePlaylistsActionConfigForm(QWidget* iOwner, void* iData,
                                                                           const Ref<IInterface>& iObject,
                                                                           const Ref<IInstanceData>& iInstance)
    : TBaseDBActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // The sheet now holds more than the database, hence the wider name; indexOf finds it wherever it
  // stands among the tabs.
  pcMain->setTabText(pcMain->indexOf(tsDatabase), Translate("General"));
  gbOptions = new QGroupBox(Translate("Options"), tsDatabase);
  auto* label = new QLabel(Translate("Number of hours to generate playlists for in advance:"), gbOptions);
  udHours = new QSpinBox(gbOptions);
  udHours->setObjectName(QStringLiteral("udHours"));
  udHours->setRange(0, kMaxHours);
  label->setBuddy(udHours);
  cbIncludeCurrent = new QCheckBox(Translate("Include current hour"), gbOptions);
  cbOverwrite = new QCheckBox(Translate("Overwrite existing playlists"), gbOptions);
  cbDebugLog = new QCheckBox(Translate("Generate debug log file"), gbOptions);
  auto* options = new QVBoxLayout(gbOptions);
  options->addWidget(label);
  options->addWidget(udHours);
  options->addWidget(cbIncludeCurrent);
  options->addWidget(cbOverwrite);
  options->addWidget(cbDebugLog);
  // The cast relies on the base class giving this sheet a QVBoxLayout. Its last item is the
  // stretch, so inserting at count - 1 (2 with the two inherited groups) keeps the new group above
  // the empty space.
  auto* layout = static_cast<QVBoxLayout*>(tsDatabase->layout());
  layout->insertWidget(layout->count() - 1, gbOptions);
}

void TDBGeneratePlaylistsActionConfigForm::DoLoad() {
  TBaseDBActionConfigForm::DoLoad();
  const Ref<IDBGeneratePlaylistsAction> action = Supports<IDBGeneratePlaylistsAction>(Object());
  if (!action) return;
  // The spin box clamps to its range: a stored 5000 shows as 3600, and DoSave would then write
  // 3600.
  udHours->setValue(action->GetHours());
  cbIncludeCurrent->setChecked(action->GetIncludeCurrent());
  cbOverwrite->setChecked(action->GetOverwrite());
  cbDebugLog->setChecked(action->GetDebugLog());
}

void TDBGeneratePlaylistsActionConfigForm::DoSave() {
  TBaseDBActionConfigForm::DoSave();
  const Ref<IDBGeneratePlaylistsAction> action = Supports<IDBGeneratePlaylistsAction>(Object());
  if (!action) return;
  action->SetHours(udHours->value());
  action->SetIncludeCurrent(cbIncludeCurrent->isChecked());
  action->SetOverwrite(cbOverwrite->isChecked());
  action->SetDebugLog(cbDebugLog->isChecked());
}
