/*
 * Edits one number, the normalization target level, directly against the configuration. FormCreate
 * turns the stored float into text and SavePermanently parses the text back; no Save step hands
 * the value to the running instance.
 */
#include "modules/CoreGUI/ConfigPages/TNormalizationConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

const QString kNormalizationSection = QStringLiteral("Normalization");
const QString kTargetLevelKey = QStringLiteral("PeakTargetLevel");

}  // namespace

const TConfigPageFormClass& TNormalizationConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TNormalizationConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TNormalizationConfigPageForm"), {ClassIDAttribute(QStringLiteral("NormalizationConfigPage"))});
  return info;
}

QString TNormalizationConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Normalization");
}

TNormalizationConfigPageForm::TNormalizationConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance), edTargetLevel(new QLineEdit(pnlMain)) {
  edTargetLevel->setObjectName(QStringLiteral("edTargetLevel"));
  auto* layout = new QFormLayout(pnlMain);
  layout->addRow(Translate("Normalization target level (dBFS):"), edTargetLevel);
}

void TNormalizationConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  // An absent key shows as zero. Only two decimals survive the trip through the edit: a stored
  // -1.234 is shown as -1.23, and saving the untouched page then writes -1.23.
  edTargetLevel->setText(FloatToStrInvariant(
      2, Instance()->GetConfig()->ReadFloat(kInstanceCategory, kNormalizationSection, kTargetLevelKey, 0)));
}

void TNormalizationConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  // Uses the parsing counterpart of the formatter in FormCreate, so the text shown there reads
  // back as a number. " -3.5 " gives -3.5, while "abc" or an empty edit gives 0.
  Instance()->GetConfig()->WriteFloat(kInstanceCategory, kNormalizationSection, kTargetLevelKey,
                                      float(StrToFloatDefInvariant(edTargetLevel->text().trimmed(), 0)));
}
