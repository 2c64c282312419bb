/*
 * Splits a marker's position, held in seconds, into a time edit for whole seconds and a spin box
 * for the remaining milliseconds, and joins them again on save. The constructor builds the General
 * tab and keeps its form layout for derived dialogs to add rows to. When the object is not a cue
 * marker, loading leaves the fields as they are and saving does nothing beyond the base class's
 * part.
 */
#include "GUI/ActionEditors/TBaseCueDataItemConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Playlist/ICueData.h"
#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Milliseconds always with three digits ("050").
class TMillisecondsSpinBox : public QSpinBox {
public:
  using QSpinBox::QSpinBox;

protected:
  // The precision pads with zeros, so 7 shows as "007".
  QString textFromValue(int iValue) const override { return QString::asprintf("%.3d", iValue); }
};

}  // namespace

const TConfigFormClass& TBaseCueDataItemConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseCueDataItemConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseCueDataItemConfigForm"), {SupportsObjectAttribute<ICueDataItem>()});
  return info;
}

TBaseCueDataItemConfigForm::TBaseCueDataItemConfigForm(QWidget* iOwner, void* iData,
                                                       const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseCueDataItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived dialogs enter here with their own class description; the public constructor passes this
// class's.
TBaseCueDataItemConfigForm::TBaseCueDataItemConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                       void* iData, const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Edit Cue Data"));
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  tsGeneral = new QWidget(pcMain);
  tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
  pcMain->addTab(tsGeneral, Translate("General"));
  dtpTime = new QTimeEdit(tsGeneral);
  dtpTime->setObjectName(QStringLiteral("dtpTime"));
  dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  udMilliseconds = new TMillisecondsSpinBox(tsGeneral);
  udMilliseconds->setObjectName(QStringLiteral("udMilliseconds"));
  udMilliseconds->setRange(0, 999);
  auto* time = new QHBoxLayout;
  time->addWidget(dtpTime);
  time->addWidget(udMilliseconds);
  time->addStretch();
  fGeneralLayout = new QFormLayout(tsGeneral);
  fGeneralLayout->addRow(Translate("Time:"), time);
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
}

void TBaseCueDataItemConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<ICueDataItem> marker = Supports<ICueDataItem>(Object());
  if (!marker) return;
  // Rounding keeps a product just under a whole number from losing a millisecond. The remainder
  // keeps the time within one day, as QTime requires: 65.25 gives 65250, shown as 00:01:05 and
  // 250, while 86405 seconds show as 00:00:05.
  const auto milliseconds = static_cast<int>(std::llround(marker->GetPosition() * 1000) % 86'400'000);
  dtpTime->setTime(QTime::fromMSecsSinceStartOfDay(milliseconds - milliseconds % 1000));
  udMilliseconds->setValue(milliseconds % 1000);
}

void TBaseCueDataItemConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  // The integer division drops any milliseconds in the time edit, since the spin box supplies
  // them: 65000 + 250 gives 65.25.
  if (const Ref<ICueDataItem> marker = Supports<ICueDataItem>(Object()))
    marker->SetPosition((dtpTime->time().msecsSinceStartOfDay() / 1000 * 1000 + udMilliseconds->value()) /
                        1000.0);
}
