/*
 * Moves values between dialog controls and the fields of a serializable object, driven by a
 * binding table. Loading and saving each walk the table in order and choose the conversion by
 * testing the control's class, with a QVariant as the common form. The two chains of tests must
 * stay in step: a class added to one needs its counterpart in the other.
 */
#include "GUI/Config/LinkedFields.h"

#include "GUI/TColorBox.h"
#include "GUI/TRadioGroup.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Serialization/ISerializable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// The translated text is used as the format string, so a translation has to keep the one %s for
// the class name.
[[noreturn]] void RaiseUnsupportedLinkControl(const QWidget& iControl) {
  throw Exception(QString::asprintf(Translate("Cannot use LinkTo with %s").toUtf8().constData(),
                                    iControl.metaObject()->className()));
}

// An empty table passes without an object, so dialogs without bindings need none. Otherwise this
// check protects the dereference in the loops below.
void RequireLinkedObject(const TLinkedFields& iFields, const Ref<ISerializable>& iObject) {
  if (!iFields.empty() && !iObject)
    throw Exception(Translate("Linked fields need an object that supports ISerializable"));
}

// The control must not be null, as the final branch dereferences it. TColorBox is tested before
// QComboBox, so a control that is both would bind by its colour.
void LoadLinkedField(const TLinkedField& iField, ISerializable& iObject) {
  const QVariant value = iObject.GetField(iField.Property);
  QString text = value.toString();
  // With default "100", a field holding "100" leaves the edit box empty. The memos below take the
  // value itself and ignore the default.
  if (iField.HasDefault && text == iField.Default) text.clear();
  QWidget* control = iField.Control;
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->setText(text);
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
    memo->setPlainText(value.toString());
  else if (auto* richMemo = qobject_cast<QTextEdit*>(control))
    richMemo->setPlainText(value.toString());
  else if (auto* checkBox = qobject_cast<QCheckBox*>(control))
    checkBox->setChecked(value.toBool());
  else if (auto* colorBox = qobject_cast<TColorBox*>(control))
    colorBox->SetSelected(value.toInt());
  else if (auto* comboBox = qobject_cast<QComboBox*>(control)) {
    if (comboBox->isEditable())
      comboBox->setCurrentText(text);
    else
      comboBox->setCurrentIndex(value.toInt());
  } else if (auto* radioGroup = qobject_cast<TRadioGroup*>(control))
    radioGroup->SetItemIndex(value.toInt());
  else if (auto* spinBox = qobject_cast<QSpinBox*>(control))
    spinBox->setValue(value.toInt());
  else
    RaiseUnsupportedLinkControl(*control);
}

void SaveLinkedField(const TLinkedField& iField, ISerializable& iObject) {
  QWidget* control = iField.Control;
  QVariant value;
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    QString text = edit->text();
    // Reverses the clearing done on load: an edit box left empty writes "100" again if that is the
    // default.
    if (iField.HasDefault && text.isEmpty()) text = iField.Default;
    value = text;
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
    value = memo->toPlainText();
  else if (auto* richMemo = qobject_cast<QTextEdit*>(control))
    value = richMemo->toPlainText();
  else if (auto* checkBox = qobject_cast<QCheckBox*>(control))
    value = checkBox->isChecked();
  else if (auto* colorBox = qobject_cast<TColorBox*>(control))
    value = static_cast<int>(colorBox->Selected());
  else if (auto* comboBox = qobject_cast<QComboBox*>(control))
    value = comboBox->isEditable() ? QVariant(comboBox->currentText()) : QVariant(comboBox->currentIndex());
  else if (auto* radioGroup = qobject_cast<TRadioGroup*>(control))
    value = radioGroup->ItemIndex();
  else if (auto* spinBox = qobject_cast<QSpinBox*>(control))
    value = spinBox->value();
  else
    RaiseUnsupportedLinkControl(*control);
  // Reached only for a supported control; the raise above leaves this field unwritten.
  iObject.SetField(iField.Property, value);
}

}  // namespace

void LoadLinkedFields(const TLinkedFields& iFields, const Ref<ISerializable>& iObject) {
  RequireLinkedObject(iFields, iObject);
  for (const TLinkedField& field : iFields) LoadLinkedField(field, *iObject);
}

// Fields are written one by one, so those before a raising binding keep their new values.
void SaveLinkedFields(const TLinkedFields& iFields, const Ref<ISerializable>& iObject) {
  RequireLinkedObject(iFields, iObject);
  for (const TLinkedField& field : iFields) SaveLinkedField(field, *iObject);
}
