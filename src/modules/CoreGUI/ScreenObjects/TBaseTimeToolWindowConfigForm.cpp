/*
 * Extends the text dialog with the two format fields and keeps its preview text up to date. A
 * timer and edits of the text format both lead to UpdatePreview, which asks the window for its
 * time and formats it with what the fields hold at that moment, not with the window's stored
 * formats. DoLoad fills the fields from the window and DoSave hands them back, each after the text
 * dialog's own part.
 */
#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

const TConfigFormClass& TBaseTimeToolWindowConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseTimeToolWindowConfigForm, TBaseTextToolWindowConfigForm>(
          QStringLiteral("TBaseTimeToolWindowConfigForm"),
          {SupportsToolWindowAttribute(TBaseTimeToolWindowForm::FormClassInfo())});
  return info;
}

TBaseTimeToolWindowConfigForm::TBaseTimeToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                             const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseTimeToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TBaseTimeToolWindowConfigForm::TBaseTimeToolWindowConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                             void* iData, const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseTextToolWindowConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  cbTimeFormat = new QComboBox(gbText);
  cbTimeFormat->setObjectName(QStringLiteral("cbTimeFormat"));
  // The items are suggestions; a typed pattern is used in the same way, which is why UpdatePreview
  // must cope with unfinished ones.
  cbTimeFormat->setEditable(true);
  cbTimeFormat->addItems({QStringLiteral("hh:nn:ss"), QStringLiteral("t"), QStringLiteral("tt"),
                          QStringLiteral("dd.mm.yyyy"), QStringLiteral("ddd, dd.mm.yyyy"),
                          QStringLiteral("dddd, dd.mm.yyyy"), QStringLiteral("ddddd"),
                          QStringLiteral("dddddd"), QStringLiteral("ddddd, tt")});
  edTextFormat = new QLineEdit(QStringLiteral("%s"), gbText);
  edTextFormat->setObjectName(QStringLiteral("edTextFormat"));
  auto* formats = new QFormLayout;
  formats->addRow(Translate("Time format:"), cbTimeFormat);
  formats->addRow(Translate("Text format:"), edTextFormat);
  formats->addRow(new QLabel(Translate("(%s represents the formatted time/date)"), gbText));
  // Appended to the layout the base constructor filled, so the format rows stand below the preview
  // and its buttons.
  fTextLayout->addLayout(formats);
  timPreview = new QTimer(this);
  timPreview->setInterval(100);
  // The tick also picks up a changed time format, which has no connection of its own, so that
  // shows within about 100 ms. The text format updates at once through the connection below.
  connect(timPreview, &QTimer::timeout, this, [this] { UpdatePreview(); });
  connect(edTextFormat, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  timPreview->start();
}

// Null when the dialog's window is not a time window; the preview then formats the value 0, and
// loading and saving leave the formats out.
TBaseTimeToolWindowForm* TBaseTimeToolWindowConfigForm::TimeWindow() const {
  return dynamic_cast<TBaseTimeToolWindowForm*>(fForm);
}

void TBaseTimeToolWindowConfigForm::UpdatePreview() {
  TBaseTimeToolWindowForm* window = TimeWindow();
  QString text;
  // Runs from timer and edit signals, and an exception must not leave a Qt slot. A half-typed
  // format is a normal case here, so its message becomes the preview text until the format works
  // again.
  try {
    const TDateTime value = window ? window->GetTimeValue() : 0;
    text = FormatTimeText(edTextFormat->text(), FormatDateTimePlain(cbTimeFormat->currentText(), value));
  } catch (const std::exception& error) {
    text = QString::fromUtf8(error.what());
  }
  pnlPreview->setText(text);
}

void TBaseTimeToolWindowConfigForm::DoLoad() {
  TBaseTextToolWindowConfigForm::DoLoad();
  if (const TBaseTimeToolWindowForm* window = TimeWindow()) {
    // Set before the text format, because setText on a changed text emits textChanged and runs
    // UpdatePreview at once, which should already see the new time format.
    cbTimeFormat->setCurrentText(window->TimeFormat());
    edTextFormat->setText(window->TextFormat());
  }
  // Needed although setText may have refreshed the preview: an unchanged text emits no signal, and
  // without a time window nothing was set.
  UpdatePreview();
}

void TBaseTimeToolWindowConfigForm::DoSave() {
  TBaseTextToolWindowConfigForm::DoSave();
  if (TBaseTimeToolWindowForm* window = TimeWindow()) {
    // The setters merely store the strings; the window shows them at its next tick.
    window->SetTimeFormat(cbTimeFormat->currentText());
    window->SetTextFormat(edTextFormat->text());
  }
}
