/*
 * Drives a text window from a timer: each tick calls UpdateTime, which gets the text from
 * GetTimeText and puts it into the panel. GetTimeText in turn formats the value of GetTimeValue,
 * so a derived class can replace the value, the whole text or the tick. The two format strings are
 * shared state that the dialog or SetConfig may change between ticks; the next tick uses them
 * without further notice.
 */
#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowForm.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Formats/IConfigValues.h"

#include <QTimer>

namespace {

constexpr int kUpdateIntervalMs = 100;

}  // namespace

QString FormatTimeText(const QString& iTextFormat, const QString& iText) {
  // For example "- %s" with "05:00" gives "- 05:00".
  return FormatText(iTextFormat, {iText});
}

const TFormClass& TBaseTimeToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TBaseTimeToolWindowForm, TBaseTextToolWindowForm>(
      QStringLiteral("TBaseTimeToolWindowForm"), {});
  return info;
}

// Passes no configuration prefix, so the panel's keys are stored under their plain names.
TBaseTimeToolWindowForm::TBaseTimeToolWindowForm(const TFormClass& iClass, QWidget* iOwner,
                                                 const Ref<IInstanceData>& iInstance, const QString& iTextFormat,
                                                 const QString& iTimeFormat)
    : TBaseTextToolWindowForm(iClass, iOwner, iInstance),
      timUpdate(new QTimer(this)),
      fTextFormat(iTextFormat),
      fTimeFormat(iTimeFormat) {
  timUpdate->setInterval(kUpdateIntervalMs);
  connect(timUpdate, &QTimer::timeout, this, [this] { UpdateTime(); });
  // Started in the constructor, yet the first tick needs the event loop. Once construction is
  // complete, the virtual call in the handler reaches the override of the derived class.
  timUpdate->start();
}

QString TBaseTimeToolWindowForm::GetTimeText() {
  return FormatTimeText(fTextFormat, FormatDateTimeEx(fTimeFormat, GetTimeValue()));
}

void TBaseTimeToolWindowForm::UpdateTime() {
  QString text;
  // Called from a timer slot, which an exception must not leave.
  try {
    text = GetTimeText();
  } catch (const std::exception& error) {
    // The reason stands in the window until a later tick succeeds.
    text = QString::fromUtf8(error.what());
  }
  SetText(text);
}

Ref<IConfigValues> TBaseTimeToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseTextToolWindowForm::GetConfig();
  values->WriteString(QStringLiteral("TimeFormat"), fTimeFormat);
  values->WriteString(QStringLiteral("TextFormat"), fTextFormat);
  return values;
}

void TBaseTimeToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseTextToolWindowForm::SetConfig(iConfig);
  // Both formats pass their current value as the default. The panel's text is not refreshed here;
  // that is left to the next tick.
  fTimeFormat = iConfig->ReadString(QStringLiteral("TimeFormat"), fTimeFormat);
  fTextFormat = iConfig->ReadString(QStringLiteral("TextFormat"), fTextFormat);
}
