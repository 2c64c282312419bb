/*
 * Edits three cue levels and one time limit, each as a check box with a number field. The lambdas
 * addRow, read and write treat the three levels alike, so their names, keys, ranges and defaults
 * stand in the calls. The limit is read and written separately because a single number holds both
 * its switch and its value. Save is not overridden here: the settings are written in
 * SavePermanently.
 */
#include "modules/CoreGUI/ConfigPages/TAutoCueConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kAutoCueSection = QStringLiteral("AutoCue");

}  // namespace

const TConfigPageFormClass& TAutoCueConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TAutoCueConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TAutoCueConfigPageForm"), {ClassIDAttribute(QStringLiteral("AutoCueConfigPage"))});
  return info;
}

QString TAutoCueConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Auto Cue");
}

TAutoCueConfigPageForm::TAutoCueConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* grid = new QGridLayout;
  // Makes one row and hands both widgets back through the reference parameters, which set the
  // page's members.
  const auto addRow = [&](const QString& iCaption, const char* iCheckName, const char* iFieldName, int iMinimum,
                          int iMaximum, const QString& iUnit, QCheckBox*& oCheck, QSpinBox*& oField) {
    // Gives the index below the last row. Qt reports 1 even for an empty grid, so the rows start
    // at index 1.
    const int row = grid->rowCount();
    oCheck = new QCheckBox(iCaption, pnlMain);
    oCheck->setObjectName(QString::fromLatin1(iCheckName));
    oField = NewNumberField(pnlMain, iFieldName, iMinimum, iMaximum);
    grid->addWidget(oCheck, row, 0);
    grid->addWidget(oField, row, 1);
    grid->addWidget(new QLabel(iUnit, pnlMain), row, 2);
  };
  const QString dB = Translate("dB");
  addRow(Translate("Automatically determine Cue In for new items"), "cbCueIn", "udCueInThreshold", -255, 0, dB,
         cbCueIn, udCueInThreshold);
  addRow(Translate("Automatically determine Fade Out for new items"), "cbFadeOut", "udFadeOutThreshold", -255, 0, dB,
         cbFadeOut, udFadeOutThreshold);
  addRow(Translate("Automatically determine Cue Out for new items"), "cbCueOut", "udCueOutThreshold", -255, 0, dB,
         cbCueOut, udCueOutThreshold);
  addRow(Translate("Limit time between Fade Out and Cue Out"), "cbMaxFadeLength", "udMaxFadeLength", 0, 32767,
         Translate("sec"), cbMaxFadeLength, udMaxFadeLength);
  // The captions take the spare width, which keeps fields and units together at the right.
  grid->setColumnStretch(0, 1);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addLayout(grid);
  layout->addStretch();
}

void TAutoCueConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  const auto read = [&](const char* iEnabledKey, const char* iThresholdKey, int iThreshold, QCheckBox& ioCheck,
                        QSpinBox& ioField) {
    // A switch that was never stored counts as on.
    ioCheck.setChecked(config.ReadOnOff(kInstanceCategory, kAutoCueSection, QLatin1String(iEnabledKey), true));
    // The field clips a stored level outside its range.
    ioField.setValue(config.ReadInteger(kInstanceCategory, kAutoCueSection, QLatin1String(iThresholdKey), iThreshold));
  };
  // The defaults apply to missing entries and lie inside the fields' range of -255 to 0.
  read("CueInEnabled", "CueInThreshold", -200, *cbCueIn, *udCueInThreshold);
  read("FadeOutEnabled", "FadeOutThreshold", -20, *cbFadeOut, *udFadeOutThreshold);
  read("CueOutEnabled", "CueOutThreshold", -200, *cbCueOut, *udCueOutThreshold);
  const int maxFadeLength = config.ReadInteger(kInstanceCategory, kAutoCueSection, QStringLiteral("MaxFadeLength"), 0);
  // A stored 8 checks the box and shows 8; 0 or no entry clears it. A stored -5 also clears it,
  // and the field clips the value to 0.
  cbMaxFadeLength->setChecked(maxFadeLength > 0);
  udMaxFadeLength->setValue(maxFadeLength);
}

void TAutoCueConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  const auto write = [&](const char* iEnabledKey, const char* iThresholdKey, const QCheckBox& iCheck,
                         const QSpinBox& iField) {
    config.WriteOnOff(kInstanceCategory, kAutoCueSection, QLatin1String(iEnabledKey), iCheck.isChecked());
    // The level is written even when its box is cleared, so it is still there when the box is
    // checked again. A level clipped on reading is stored clipped: -300 comes back as -255.
    config.WriteInteger(kInstanceCategory, kAutoCueSection, QLatin1String(iThresholdKey), iField.value());
  };
  write("CueInEnabled", "CueInThreshold", *cbCueIn, *udCueInThreshold);
  write("FadeOutEnabled", "FadeOutThreshold", *cbFadeOut, *udFadeOutThreshold);
  write("CueOutEnabled", "CueOutThreshold", *cbCueOut, *udCueOutThreshold);
  // Unlike the levels, the limit is not kept while switched off: with 8 in the field and the box
  // cleared, the page shows 0 the next time. A checked box with 0 in the field comes back cleared.
  config.WriteInteger(kInstanceCategory, kAutoCueSection, QStringLiteral("MaxFadeLength"),
                      cbMaxFadeLength->isChecked() ? udMaxFadeLength->value() : 0);
}
