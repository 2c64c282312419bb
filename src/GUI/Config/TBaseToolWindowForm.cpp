/*
 * Implements the common part of the tool windows: a bordered panel whose settings can be stored
 * and restored, and which can be addressed by text commands. The constructor registers the
 * window's message queue with the remote controller, and the destructor undoes that. Messages
 * arrive in DoProcessMessage, which compares the text with fRemoteID and hands the rest to the
 * virtual DoExecuteCommand. GetCapabilities, also virtual, decides which settings are stored and
 * whether commands are declared and accepted, so a derived window switches these features on by
 * overriding it.
 */
#include "GUI/Config/TBaseToolWindowForm.h"

#include "GUI/Config/TToolWindowAdapter.h"
#include "GUI/DrawingTools.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QPalette>
#include <QVBoxLayout>

namespace {

Ref<IFactoryClass> CreateToolWindowAdapter(const TFormClass& iClass) {
  return MakeRef<TToolWindowAdapter>(iClass);
}

const QString kPositionKey = QStringLiteral("Position");

}  // namespace

const TFormClass& TBaseToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TBaseToolWindowForm, TBaseInstanceForm>(
      QStringLiteral("TBaseToolWindowForm"), {ClassTypeDescriptionAttribute(QStringLiteral("Screen object"))},
      &CreateToolWindowAdapter);
  return info;
}

TBaseToolWindowForm::TBaseToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance) {}

TBaseToolWindowForm::TBaseToolWindowForm(const TFormClass& iClass, QWidget* iOwner,
                                         const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance), pnlMain(new QWidget(this)) {
  // Makes the form an ordinary widget that can sit inside its owner instead of being a window of
  // its own.
  setWindowFlags(Qt::Widget);
  resize(305, 151);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setAutoFillBackground(true);
  // A colour of its own: the border colour set on the window shows around it, not behind the
  // window's controls.
  QPalette face = pnlMain->palette();
  // Setting the role to its present value has an effect: an explicitly set colour is no longer
  // inherited from the parent. It must be read before SetBorderColor below, or the panel would
  // pick up the border's black.
  face.setColor(QPalette::Window, face.color(QPalette::Window));
  pnlMain->setPalette(face);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlMain);
  setAutoFillBackground(true);
  SetBorderColor(clBlack);
  // The window receives the remote controller's "EXECUTE" messages from its creation on.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
}

// Undoes both registrations while the base class, with the instance and the message queue, still
// exists. The empty list is declared under the same owner name that SetRemoteID used.
TBaseToolWindowForm::~TBaseToolWindowForm() {
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) {
    controller->RemoveObserver(MessageQueue().GetHandle());
    controller->DeclareCommands(CommandOwner(), {});
  }
}

// Built from the object's address, so the name differs between windows that exist at the same time
// and stays the same for a window's whole life.
QString TBaseToolWindowForm::CommandOwner() const {
  return QStringLiteral("Tool window %1").arg(reinterpret_cast<quintptr>(this));
}

void TBaseToolWindowForm::SetRemoteID(const QString& iValue) {
  fRemoteID = iValue;
  const Ref<IRemoteController> controller = Instance()->GetRemoteController();
  if (!controller) return;
  // Clearing the ID has to replace an earlier declaration, so an empty list is declared here
  // instead of just returning.
  if (!GetCapabilities().Contains(twcExecuteCommand) || fRemoteID.isEmpty()) {
    controller->DeclareCommands(CommandOwner(), {});
    return;
  }
  // The address is matched in any letter case, as the window itself matches it.
  const QString address = fRemoteID.toUpper();
  controller->DeclareCommands(CommandOwner(), {{address + QStringLiteral(" <command>"),
                                                QStringLiteral("A command for the tool window with that remote ID"),
                                                address.size()}});
}

QString TBaseToolWindowForm::GetCaption() {
  return FormClass().GetClassDescription();
}

void TBaseToolWindowForm::SetBorderWidth(int iValue) {
  // Checked before anything changes, so a rejected value leaves the old border in place.
  if (iValue < 0) throw ERangeError(Translate("Range check error"));
  fBorderWidth = iValue;
  // The border is the strip of this window that pnlMain leaves free: at 305 x 151 a width of 5
  // leaves the panel 295 x 141.
  layout()->setContentsMargins(iValue, iValue, iValue, iValue);
}

void TBaseToolWindowForm::SetBorderColor(TColor iColor) {
  fBorderColor = iColor;
  QPalette colors = palette();
  colors.setColor(QPalette::Window, ToQColor(iColor));
  setPalette(colors);
}

void TBaseToolWindowForm::RunControlPanel(const TGUID& iPage) {
  if (fOnRunControlPanel) fOnRunControlPanel(this, iPage);
}

Ref<IConfigValues> TBaseToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = CreateConfigValues();
  values->WriteString(kPositionKey, TEnum<TToolWindowPosition>::ToKey(fPosition));
  values->WriteInteger(QStringLiteral("BorderWidth"), fBorderWidth);
  values->WriteColor(QStringLiteral("BorderColor"), fBorderColor);
  // Settings of a missing capability are left out, matching the conditions in SetConfig.
  const TToolWindowCapabilities capabilities = GetCapabilities();
  if (capabilities.Contains(twcAutoHide)) values->WriteOnOff(QStringLiteral("AutoHide"), fAutoHide);
  if (capabilities.Contains(twcExecuteCommand)) values->WriteString(QStringLiteral("RemoteID"), fRemoteID);
  return values;
}

void TBaseToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  // Unlike the settings below, the position falls back on twcBrowserTop and not on its current
  // value.
  fPosition = TEnum<TToolWindowPosition>::FromKey(iConfig->ReadString(kPositionKey, {}), twcBrowserTop);
  if (const QString align = iConfig->ReadString(QStringLiteral("Align"), {});
      align == QLatin1String("Bottom"))
    fPosition = twcBrowserBottom;
  else if (align == QLatin1String("Top"))
    fPosition = twcBrowserTop;
  // Goes through the setters, so that the margins, the palette and the declared commands change
  // along with the fields.
  SetBorderWidth(iConfig->ReadInteger(QStringLiteral("BorderWidth"), fBorderWidth));
  SetBorderColor(iConfig->ReadColor(QStringLiteral("BorderColor"), fBorderColor));
  const TToolWindowCapabilities capabilities = GetCapabilities();
  if (capabilities.Contains(twcAutoHide))
    fAutoHide = iConfig->ReadOnOff(QStringLiteral("AutoHide"), fAutoHide);
  if (capabilities.Contains(twcExecuteCommand))
    SetRemoteID(iConfig->ReadString(QStringLiteral("RemoteID"), fRemoteID));
}

void TBaseToolWindowForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  if (!GetCapabilities().Contains(twcExecuteCommand) || fRemoteID.isEmpty() ||
      iMessage->GetMessageType() != QLatin1String("EXECUTE") || iMessage->GetDataCount() < 1)
    return;
  const QString text = iMessage->GetData(0).toString();
  // Both sides upper-cased: a remote ID stored with lower-case letters is addressed too.
  const QString address = fRemoteID.toUpper() + QLatin1Char(' ');
  // With the remote ID "Win1" the address is "WIN1 ", five characters long. "win1 show" matches
  // and passes on "show"; "win10 show" fails because its fifth character is 0, and "win1" alone
  // fails because the blank is missing.
  if (text.left(address.size()).toUpper() == address) DoExecuteCommand(text.mid(address.size()).trimmed());
}

QString AlignmentToString(Qt::Alignment iAlignment) {
  // Vertical flags are ignored, so Qt::AlignCenter gives "Center". Whatever has neither the right
  // nor the horizontal centre flag, justified text included, is stored as "Left".
  if (iAlignment & Qt::AlignRight) return QStringLiteral("Right");
  if (iAlignment & Qt::AlignHCenter) return QStringLiteral("Center");
  return QStringLiteral("Left");
}

Qt::Alignment StringToAlignment(const QString& iText, Qt::Alignment iDefault) {
  // The comparison is case-sensitive, and the result carries a horizontal flag alone; a caller
  // that needs a vertical alignment has to add it.
  if (iText == QLatin1String("Left")) return Qt::AlignLeft;
  if (iText == QLatin1String("Right")) return Qt::AlignRight;
  if (iText == QLatin1String("Center")) return Qt::AlignHCenter;
  return iDefault;
}
