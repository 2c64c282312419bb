/*
 * Edits what a player countdown window counts down to, its options and, through the base dialog,
 * its time format. The constructor builds the tab and swaps the base's list of formats for one
 * that suits durations. DoLoad and DoSave then move the values between window and controls, after
 * the base part, and skip their own part when fForm is of another class.
 */
#include "modules/CoreGUI/ScreenObjects/TPlayerCountdownToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/TPlayerCountdownToolWindowForm.h"

#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TPlayerCountdownToolWindowConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TPlayerCountdownToolWindowConfigForm, TBaseTimeToolWindowConfigForm>(
          QStringLiteral("TPlayerCountdownToolWindowConfigForm"),
          {SupportsToolWindowAttribute(TPlayerCountdownToolWindowForm::FormClassInfo())});
  return info;
}

TPlayerCountdownToolWindowConfigForm::TPlayerCountdownToolWindowConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseTimeToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsCountdown = InsertSheet(*pcMain, 0, QStringLiteral("tsCountdown"), Translate("Countdown"));
  auto* gbType = new QGroupBox(Translate("Countdown Type"), tsCountdown);
  cbCountdownType = new QComboBox(gbType);
  cbCountdownType->setObjectName(QStringLiteral("cbCountdownType"));
  // Rows are added in the order of the enum's ordinals, so a row's index is the ordinal of its
  // type. DoLoad and DoSave convert by index alone; sorting the box or leaving out a type would
  // make them pick the wrong one.
  for (int type = 0; type < TEnum<TPlayerCountdownType>::Count(); ++type)
    cbCountdownType->addItem(TEnum<TPlayerCountdownType>::ToCaption(TPlayerCountdownType(type)));
  (new QVBoxLayout(gbType))->addWidget(cbCountdownType);
  auto* gbOptions = new QGroupBox(Translate("Options"), tsCountdown);
  clbOptions = new QListWidget(gbOptions);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  (new QVBoxLayout(gbOptions))->addWidget(clbOptions);
  auto* layout = new QVBoxLayout(tsCountdown);
  layout->addWidget(gbType);
  layout->addWidget(gbOptions, 1);
  // Durations, not times of day.
  cbTimeFormat->clear();
  // The box belongs to the base class, whose constructor has already run, so its entries can be
  // replaced here.
  cbTimeFormat->addItems({QStringLiteral("nn:ss"), QStringLiteral("nn:ss.zzz"), QStringLiteral("hh:nn:ss"),
                          QStringLiteral("ss")});
}

// Null when the dialog's fForm is no countdown window, which both callers test for.
TPlayerCountdownToolWindowForm* TPlayerCountdownToolWindowConfigForm::CountdownWindow() const {
  return dynamic_cast<TPlayerCountdownToolWindowForm*>(fForm);
}

void TPlayerCountdownToolWindowConfigForm::DoLoad() {
  TBaseTimeToolWindowConfigForm::DoLoad();
  if (const TPlayerCountdownToolWindowForm* window = CountdownWindow()) {
    cbCountdownType->setCurrentIndex(TEnum<TPlayerCountdownType>::ToOrd(window->CountdownType()));
    // Fills the list, which the constructor leaves without rows; DoSave reads the ticks back from
    // these rows and so needs DoLoad to have run.
    TGUIEnumSet<TPlayerCountdownOptions>::ToCheckListBox(*clbOptions, window->CountdownOptions());
  }
}

void TPlayerCountdownToolWindowConfigForm::DoSave() {
  TBaseTimeToolWindowConfigForm::DoSave();
  if (TPlayerCountdownToolWindowForm* window = CountdownWindow()) {
    // The reverse of the step in DoLoad: the row index is turned back into the type with that
    // ordinal.
    window->SetCountdownType(TEnum<TPlayerCountdownType>::FromOrd(cbCountdownType->currentIndex()));
    window->SetCountdownOptions(TGUIEnumSet<TPlayerCountdownOptions>::FromCheckListBox(*clbOptions));
  }
}
