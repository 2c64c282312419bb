/*
 * Shows the runtime features as a check list and stores the ticks. FormCreate reads the set from
 * the configuration and SavePermanently writes it back under the same category and section; until
 * then a change exists only in the list. No running object is updated from here.
 */
#include "modules/CoreGUI/ConfigPages/TFeaturesConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

const QString kEnabledFeaturesSection = QStringLiteral("EnabledFeatures");

}  // namespace

const TConfigPageFormClass& TFeaturesConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TFeaturesConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TFeaturesConfigPageForm"), {ClassIDAttribute(QStringLiteral("FeaturesConfigPage"))});
  return info;
}

QString TFeaturesConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Runtime Features");
}

TFeaturesConfigPageForm::TFeaturesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* text = new QLabel(Translate("Clear a checkbox below to disable the feature at runtime."), pnlMain);
  // Created here rather than in an initialiser, as it needs pnlMain from the base class; the panel
  // owns it.
  clbFeatures = new QListWidget(pnlMain);
  clbFeatures->setObjectName(QStringLiteral("clbFeatures"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(text);
  layout->addWidget(clbFeatures, 1);
}

void TFeaturesConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  // The fallback is built by subtraction, so a feature added to the type later starts out enabled
  // when nothing is stored for it.
  TGUIEnumSet<TTrevalonFeatures>::ToCheckListBox(
      *clbFeatures, TTrevalonFeatures::FromConfig(*Instance()->GetConfig(), kInstanceCategory, kEnabledFeaturesSection,
                                                  TTrevalonFeatures::AllValues() - TTrevalonFeatures{mfDirectoryContextMenu}));
}

void TFeaturesConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  // The set is taken from the boxes alone, so FormCreate must have run first: an unfilled list
  // would be read as no features at all.
  TTrevalonFeatures::ToConfig(*Instance()->GetConfig(), kInstanceCategory, kEnabledFeaturesSection,
                              TGUIEnumSet<TTrevalonFeatures>::FromCheckListBox(*clbFeatures));
}
