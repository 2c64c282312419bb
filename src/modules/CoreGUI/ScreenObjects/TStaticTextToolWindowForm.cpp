/*
 * Shows a settable text and, on a click, passes a stored command to the instance's remote
 * controller. Text and command travel through GetConfig and SetConfig, while a command sent to the
 * window goes to the base class first and then to ExecuteTextCommand.
 */
#include "modules/CoreGUI/ScreenObjects/TStaticTextToolWindowForm.h"

#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"

const TFormClass& TStaticTextToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TStaticTextToolWindowForm, TBaseTextToolWindowForm>(
      QStringLiteral("TStaticTextToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("StaticText")), ClassDescriptionAttribute(QStringLiteral("Static Text"))});
  return info;
}

TStaticTextToolWindowForm::TStaticTextToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseTextToolWindowForm(FormClassInfo(), iOwner, iInstance) {
  pnlText->OnClick = [this] { Click(); };
}

QString TStaticTextToolWindowForm::GetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {TBaseTextToolWindowForm::GetCaption(), Text()});
}

void TStaticTextToolWindowForm::Click() {
  if (fClickCommand.isEmpty()) return;
  // Without a remote controller the click has no effect.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->ExecuteCommand(fClickCommand);
}

Ref<IConfigValues> TStaticTextToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseTextToolWindowForm::GetConfig();
  values->WriteString(QStringLiteral("Text"), Text());
  // An empty command needs no key, since a new window starts with an empty one.
  if (!fClickCommand.isEmpty()) values->WriteString(QStringLiteral("ClickCommand"), fClickCommand);
  return values;
}

void TStaticTextToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseTextToolWindowForm::SetConfig(iConfig);
  // The present values serve as defaults, so a configuration lacking one of these two keys leaves
  // that value as it is.
  SetText(iConfig->ReadString(QStringLiteral("Text"), Text()));
  fClickCommand = iConfig->ReadString(QStringLiteral("ClickCommand"), fClickCommand);
}

void TStaticTextToolWindowForm::DoExecuteCommand(const QString& iCommand) {
  TBaseTextToolWindowForm::DoExecuteCommand(iCommand);
  ExecuteTextCommand(iCommand);
}
