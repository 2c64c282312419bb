/*
 * Asks for one line of text in an editable combo box whose list is the stored history. The
 * constructor reads the history from the configuration to fill the box, and Confirm reads it
 * again, puts the entered value first and writes it back before closing. InputQueryWithHistory
 * wraps this into one blocking call.
 */
#include "GUI/TInputQueryHistoryForm.h"

#include "GUI/DialogButtons.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kPreferencesCategory = QStringLiteral("preferences");

}  // namespace

const TFormClass& TInputQueryHistoryForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TInputQueryHistoryForm, TBaseInstanceForm>(
      QStringLiteral("TInputQueryHistoryForm"), {});
  return info;
}

TInputQueryHistoryForm::TInputQueryHistoryForm(QWidget* iOwner, const QString& iDefaultValue,
                                               const QString& iPrompt, const QString& iCaption,
                                               const QString& iPreferencesSection,
                                               const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance), fPreferencesSection(iPreferencesSection) {
  setWindowTitle(iCaption);
  setWindowFlag(Qt::Tool);
  resize(522, 108);
  auto* layout = new QVBoxLayout(this);
  fPrompt = new QLabel(iPrompt + QLatin1Char(':'), this);
  layout->addWidget(fPrompt);
  fValue = new QComboBox(this);
  fValue->setObjectName(QStringLiteral("cbValue"));
  fValue->setEditable(true);
  // Keeps Enter from adding the typed text to the list; the history changes in Confirm alone.
  fValue->setInsertPolicy(QComboBox::NoInsert);
  const Ref<IStrings> history =
      Instance()->GetConfig()->ReadSectionItems(kPreferencesCategory, fPreferencesSection);
  for (int i = 0; i < history->GetCount(); ++i) fValue->addItem(history->GetItem(i));
  // A given default wins, otherwise the latest entry is offered. The count is tested first, so
  // item 0 is never read from an empty history.
  fValue->setEditText(!iDefaultValue.isEmpty() || history->GetCount() == 0 ? iDefaultValue
                                                                           : history->GetItem(0));
  layout->addWidget(fValue);
  AddOKCancelButtons(*this, *layout, [this] { Confirm(); });
}

QString TInputQueryHistoryForm::Value() const {
  return fValue->currentText();
}

void TInputQueryHistoryForm::SetValue(const QString& iValue) {
  fValue->setEditText(iValue);
}

void TInputQueryHistoryForm::Confirm() {
  if (const QString value = Value(); !value.isEmpty()) {
    const Ref<IConfiguration> config = Instance()->GetConfig();
    // Read afresh instead of taken from the box, so entries stored while the dialog was open are
    // kept.
    const Ref<IStrings> history = config->ReadSectionItems(kPreferencesCategory, fPreferencesSection);
    // Removing before inserting keeps the value from appearing twice: with A, B, C stored,
    // entering B gives B, A, C.
    if (const int index = history->IndexOf(value); index >= 0) history->Delete(index);
    history->Insert(0, value);
    config->WriteSectionItems(kPreferencesCategory, fPreferencesSection, history);
  }
  // An empty value is accepted too; it only leaves the history as it was.
  accept();
}

bool InputQueryWithHistory(const Ref<IInstanceData>& iInstance, const QString& iHistorySection,
                           const QString& iCaption, QString& ioValue, const QString& iPrompt) {
  // The caller's value serves as the default, so an empty one brings up the latest entry.
  TInputQueryHistoryForm form(nullptr, ioValue, iPrompt, iCaption, iHistorySection, iInstance);
  if (form.exec() != QDialog::Accepted) return false;
  ioValue = form.Value();
  return true;
}
