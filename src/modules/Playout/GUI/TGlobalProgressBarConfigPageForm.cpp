/*
 * Shows the progress bar's options as a check list and stores the ticks. It knows no configuration
 * keys itself: FormCreate reads through TProgressPanel and SavePermanently writes through it, so
 * the page and the panel cannot disagree on where the options are kept.
 */
#include "modules/Playout/GUI/TGlobalProgressBarConfigPageForm.h"

#include "modules/Playout/GUI/TProgressPanel.h"

#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

const TConfigPageFormClass& TGlobalProgressBarConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TGlobalProgressBarConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TGlobalProgressBarConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("GlobalProgressBarConfigPage"))});
  return info;
}

QString TGlobalProgressBarConfigPageForm::GetPath() {
  return Translate("GUI") + QLatin1Char('\\') + Translate("Progress Bar");
}

// gbProgressBar has to stay declared before clbOptions in the class: members are initialised in
// declaration order, and the list takes the group box as its parent.
TGlobalProgressBarConfigPageForm::TGlobalProgressBarConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      gbProgressBar(new QGroupBox(Translate("Global Progress Bar"), pnlMain)),
      clbOptions(new QListWidget(gbProgressBar)) {
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  auto* group = new QVBoxLayout(gbProgressBar);
  group->addWidget(clbOptions);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(gbProgressBar);
}

void TGlobalProgressBarConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  // Runs after the base class's FormCreate; the list is empty until then.
  TGUIEnumSet<TProgressBarOptions>::ToCheckListBox(*clbOptions, TProgressPanel::ReadOptions(*Instance()->GetConfig()));
}

void TGlobalProgressBarConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  // The exact reverse of the load: ticks become a set again, and the set replaces the stored
  // options.
  TProgressPanel::WriteOptions(*Instance()->GetConfig(), TGUIEnumSet<TProgressBarOptions>::FromCheckListBox(*clbOptions));
}
