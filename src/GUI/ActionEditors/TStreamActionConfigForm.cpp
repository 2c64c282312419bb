/*
 * Extends the address dialog with a playing time, held by two radio buttons and a text field. In
 * the action a single number carries both: 0 stands for unlimited, anything else is the duration.
 * DoLoad splits that number into button and text, DoSave joins them again, and UpdateDuration
 * keeps the field enabled just while the duration button is chosen.
 */
#include "GUI/ActionEditors/TStreamActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

const TConfigFormClass& TStreamActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TStreamActionConfigForm, TURLActionConfigForm>(
      QStringLiteral("TStreamActionConfigForm"), {SupportsObjectAttribute<IStreamAction>()});
  return info;
}

TStreamActionConfigForm::TStreamActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                 const Ref<IInstanceData>& iInstance)
    : TURLActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  auto* duration = new QWidget(tsGeneral);
  rbUnlimited = new QRadioButton(Translate("unlimited"), duration);
  rbUnlimited->setObjectName(QStringLiteral("rbUnlimited"));
  // Set before the signal is connected, so no slot runs here; the call at the end of the
  // constructor sets the field's first state.
  rbUnlimited->setChecked(true);
  rbDuration = new QRadioButton(duration);
  rbDuration->setObjectName(QStringLiteral("rbDuration"));
  edDuration = new QLineEdit(duration);
  edDuration->setObjectName(QStringLiteral("edDuration"));
  auto* row = new QHBoxLayout(duration);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(rbUnlimited);
  row->addWidget(rbDuration);
  row->addWidget(edDuration, 1);
  fGeneralLayout->addRow(Translate("Duration:"), duration);
  // Both buttons share a parent, so Qt makes them exclusive and a change of choice in either
  // direction toggles rbUnlimited. One connection is enough.
  connect(rbUnlimited, &QRadioButton::toggled, this, [this] { UpdateDuration(); });
  UpdateDuration();
}

void TStreamActionConfigForm::UpdateDuration() {
  edDuration->setEnabled(rbDuration->isChecked());
}

void TStreamActionConfigForm::DoLoad() {
  TURLActionConfigForm::DoLoad();
  const Ref<IStreamAction> action = Supports<IStreamAction>(Object());
  if (!action) return;
  const TTimeValue duration = action->GetDuration();
  (duration != 0 ? rbDuration : rbUnlimited)->setChecked(true);
  // Hours, minutes and seconds in every locale, milliseconds when there are any: a locale's time
  // of day with AM/PM would not read back as a duration, and OK would silently make the stream
  // unlimited or cut it.
  const bool fraction = duration != std::floor(duration);
  // Quoted colons: the pattern's own ":" is the locale's time separator.
  const QString pattern = fraction ? QStringLiteral("h':'nn':'ss.zzz") : QStringLiteral("h':'nn':'ss");
  // A duration of 90 takes the pattern without milliseconds, 90.5 the one with them.
  edDuration->setText(duration != 0 ? FormatDuration(pattern, false, duration) : QString());
  // Needed besides the signal, because setChecked emits nothing when the button already has that
  // state.
  UpdateDuration();
}

void TStreamActionConfigForm::DoSave() {
  TURLActionConfigForm::DoSave();
  // The unlimited button wins over any text left in the disabled field. A text that parses to 0
  // shows as unlimited at the next load.
  if (const Ref<IStreamAction> action = Supports<IStreamAction>(Object()))
    action->SetDuration(rbUnlimited->isChecked() ? 0 : ParseDuration(edDuration->text()));
}
