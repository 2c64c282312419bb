/*
 * Builds the stream dialog in code and binds its four editors to the stream's fields by name.
 * There is no loading or saving step here: the constructor creates the widgets, arranges them, and
 * leaves the transfer of values to the links made at its end.
 */
#include "modules/StreamMonitor/GUI/TMonitoredStreamConfigForm.h"

#include "modules/StreamMonitor/IMonitoredStream.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The range also limits values set by code: QSpinBox moves a value outside it to the nearest
// bound, so a priority of 0 would show as 1.
QSpinBox* NewNumberField(QWidget* iParent, const char* iName, int iMinimum, int iMaximum) {
  auto* field = new QSpinBox(iParent);
  field->setObjectName(QLatin1String(iName));
  field->setRange(iMinimum, iMaximum);
  return field;
}

}  // namespace

const TConfigFormClass& TMonitoredStreamConfigForm::FormClassInfo() {
  // The attribute ties the dialog to objects that support IMonitoredStream.
  static const auto info = TConfigFormClass::Declare<TMonitoredStreamConfigForm, TBaseConfigForm>(
      QStringLiteral("TMonitoredStreamConfigForm"), {SupportsObjectAttribute<IMonitoredStream>()});
  return info;
}

TMonitoredStreamConfigForm::TMonitoredStreamConfigForm(QWidget* iOwner, void* iData,
                                                       const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setObjectName(QStringLiteral("MonitoredStreamConfigForm"));
  setWindowTitle(Translate("Configure Stream"));
  // Each widget is created with a parent, which owns and deletes it under Qt's rules, so the form
  // needs no clean-up of its own.
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  tsGeneral = new QWidget(pcMain);
  pcMain->addTab(tsGeneral, Translate("General"));

  gbURL = new QGroupBox(Translate("Stream URL"), tsGeneral);
  edURL = new QLineEdit(gbURL);
  edURL->setObjectName(QStringLiteral("edURL"));
  (new QVBoxLayout(gbURL))->addWidget(edURL);

  gbSettings = new QGroupBox(Translate("Settings"), tsGeneral);
  edDescription = new QLineEdit(gbSettings);
  edDescription->setObjectName(QStringLiteral("edDescription"));
  // Lower values win, as the note below tells the user: with available streams of priority 1, 1
  // and 5, both streams of priority 1 go on air.
  udPriority = NewNumberField(gbSettings, "udPriority", 1, 100);
  lblPriorityNote = new QLabel(
      Translate(
          "If more than one stream is available, only the one with the lowest priority value will go on "
          "air. If two or more streams with the same priority are available, all of them will go on air."),
      gbSettings);
  lblPriorityNote->setObjectName(QStringLiteral("lblPriorityNote"));
  lblPriorityNote->setWordWrap(true);
  udCheckInterval = NewNumberField(gbSettings, "udCheckInterval", 1, 60);
  auto* settings = new QFormLayout(gbSettings);
  settings->addRow(Translate("Description:"), edDescription);
  settings->addRow(Translate("Priority:"), udPriority);
  // A row of a single widget spans the label and field columns, which gives the wrapped note the
  // full width.
  settings->addRow(lblPriorityNote);
  settings->addRow(Translate("Check interval (seconds):"), udCheckInterval);

  auto* sheet = new QVBoxLayout(tsGeneral);
  sheet->addWidget(gbURL);
  sheet->addWidget(gbSettings);
  // The stretch takes the spare height, so both groups stay at the top at their natural size.
  sheet->addStretch(1);

  // The strings name fields of the stream, not widgets or captions. They must not be translated,
  // and they have to change together with the stream's field names.
  LinkTo(edURL, QStringLiteral("URL"));
  LinkTo(edDescription, QStringLiteral("Description"));
  LinkTo(udPriority, QStringLiteral("Priority"));
  LinkTo(udCheckInterval, QStringLiteral("CheckInterval"));
}
