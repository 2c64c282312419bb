/*
 * Builds a dialog for one standard attribute and moves its data both ways. DoLoad fills the name,
 * kind and values fields from the object, and DoSave writes them back, replacing the whole list of
 * values. Both run the base class step first and then stop if the object is not an
 * IStandardAttribute. The rows of the kind box double as the numeric kinds, so their order matters
 * to loading and saving alike.
 */
#include "GUI/Editors/TStandardAttributeConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IStandardAttribute.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

const TConfigFormClass& TStandardAttributeConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TStandardAttributeConfigForm, TBaseConfigForm>(
      QStringLiteral("TStandardAttributeConfigForm"), {SupportsObjectAttribute<IStandardAttribute>()});
  return info;
}

TStandardAttributeConfigForm::TStandardAttributeConfigForm(QWidget* iOwner, void* iData,
                                                           const Ref<IInterface>& iObject,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setObjectName(QStringLiteral("StandardAttributeConfigForm"));
  setWindowTitle(Translate("Edit Standard Attribute"));
  resize(400, 360);
  auto* general = new QGroupBox(Translate("General"), pnlMain);
  edName = new QLineEdit(general);
  edName->setObjectName(QStringLiteral("edName"));
  cbKind = new QComboBox(general);
  cbKind->setObjectName(QStringLiteral("cbKind"));
  // DoLoad and DoSave cast between row and kind, so kValues has to list the kinds in numeric order
  // starting at 0.
  for (const TAttributeKind kind : TEnumTraits<TAttributeKind>::kValues)
    cbKind->addItem(TEnum<TAttributeKind>::ToCaption(kind));
  auto* generalLayout = new QFormLayout(general);
  generalLayout->addRow(Translate("Name:"), edName);
  generalLayout->addRow(Translate("Kind:"), cbKind);
  auto* values = new QGroupBox(Translate("Values (one per line)"), pnlMain);
  mmValues = new QPlainTextEdit(values);
  mmValues->setObjectName(QStringLiteral("mmValues"));
  // Without wrapping, each visible line is exactly one value.
  mmValues->setLineWrapMode(QPlainTextEdit::NoWrap);
  (new QVBoxLayout(values))->addWidget(mmValues);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(general);
  layout->addWidget(values, 1);
}

void TStandardAttributeConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IStandardAttribute> attribute = Supports<IStandardAttribute>(Object());
  if (!attribute) return;
  edName->setText(attribute->GetName());
  cbKind->setCurrentIndex(static_cast<int>(attribute->GetKind()));
  const Ref<IStrings> values = attribute->GetValues();
  QStringList lines;
  for (int i = 0; i < values->GetCount(); ++i) lines.append(values->GetItem(i));
  // Values "a" and "b" become two lines. A value that itself contained a line break would be saved
  // as two values.
  mmValues->setPlainText(lines.join(QLatin1Char('\n')));
}

void TStandardAttributeConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IStandardAttribute> attribute = Supports<IStandardAttribute>(Object());
  if (!attribute) return;
  attribute->SetName(edName->text());
  // With no row selected the index is -1 and the attribute keeps its kind.
  if (cbKind->currentIndex() >= 0) attribute->SetKind(static_cast<TAttributeKind>(cbKind->currentIndex()));
  const Ref<IStrings> values = attribute->GetValues();
  // The list obtained from the attribute is emptied and refilled in place; no setter follows.
  values->Clear();
  // A memo's lines: a closing line break adds no empty value.
  QStringList lines = mmValues->toPlainText().split(QLatin1Char('\n'));
  // "a\nb\n" splits into "a", "b" and an empty string, and the last is dropped. An empty line in
  // the middle stays as an empty value. Empty text splits into one empty string, so it saves no
  // values at all.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (const QString& line : lines) values->Add(line);
}
