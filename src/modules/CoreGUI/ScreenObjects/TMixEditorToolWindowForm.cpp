#include "modules/CoreGUI/ScreenObjects/TMixEditorToolWindowForm.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"

#include <QLabel>
#include <QVBoxLayout>

const TFormClass& TMixEditorToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TMixEditorToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TMixEditorToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("MixEditor")), ClassDescriptionAttribute(QStringLiteral("Mix Editor"))});
  return info;
}

TMixEditorToolWindowForm::TMixEditorToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance),
      lblNotAvailable(new QLabel(Translate("Mix editor not available."), pnlMain)) {
  lblNotAvailable->setObjectName(QStringLiteral("lblNotAvailable"));
  lblNotAvailable->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lblNotAvailable);
}

Ref<IConfigValues> TMixEditorToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  TMixEditorToolWindowOptions::ToConfigValues(*values, fOptions);
  values->WriteInteger(QStringLiteral("ItemCount"), fItemCount);
  return values;
}

void TMixEditorToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  fOptions = TMixEditorToolWindowOptions::FromConfigValues(*iConfig, TMixEditorToolWindowOptions::AllValues());
  fItemCount = iConfig->ReadInteger(QStringLiteral("ItemCount"), fItemCount);
}
