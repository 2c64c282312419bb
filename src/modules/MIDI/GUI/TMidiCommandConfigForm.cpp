/*
 * Builds the form for one command and ties its five boxes to the command's settings by name. The
 * constructor fills the lists first and links them afterwards; DoLoad then brings the values in
 * through the base class. UpdateData2 keeps the value box in step with the condition, both after
 * loading and whenever the condition changes.
 */
#include "modules/MIDI/GUI/TMidiCommandConfigForm.h"

#include "modules/MIDI/GUI/MidiHexText.h"
#include "modules/MIDI/IMidiCommand.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnumSet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Fills the list in counting order, so an entry's index is the byte value itself: index 144 reads
// "90". Inserting or sorting entries would break that.
QComboBox* NewHexList(QWidget* iParent, const char* iName, int iCount) {
  auto* list = new QComboBox(iParent);
  list->setObjectName(QString::fromLatin1(iName));
  for (int i = 0; i < iCount; ++i) list->addItem(MidiHexByte(i));
  return list;
}

}  // namespace

const TConfigFormClass& TMidiCommandConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TMidiCommandConfigForm, TBaseConfigForm>(
      QStringLiteral("TMidiCommandConfigForm"), {SupportsObjectAttribute<IMidiCommand>()});
  return info;
}

TMidiCommandConfigForm::TMidiCommandConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                               const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  pcMain = new QTabWidget(pnlMain);
  auto* general = new QWidget(pcMain);
  pcMain->addTab(general, Translate("General"));

  gbMessage = new QGroupBox(Translate("Message"), general);
  // 0xF0 entries end at "EF", which leaves out the system messages; a MIDI data byte has seven
  // bits, hence the 0x80 entries of the data lists.
  cbStatus = NewHexList(gbMessage, "cbStatus", 0xF0);
  cbData1 = NewHexList(gbMessage, "cbData1", 0x80);
  cbData2Condition = new QComboBox(gbMessage);
  cbData2Condition->setObjectName(QStringLiteral("cbData2Condition"));
  cbData2Condition->addItems(TEnumSet<TDataCondition>::Captions());
  cbData2 = NewHexList(gbMessage, "cbData2", 0x80);
  auto* message = new QFormLayout(gbMessage);
  message->addRow(Translate("Status/Channel:"), cbStatus);
  message->addRow(Translate("Data1:"), cbData1);
  message->addRow(Translate("Data2 Condition:"), cbData2Condition);
  message->addRow(Translate("Data2 Value:"), cbData2);

  gbCommand = new QGroupBox(Translate("Command"), general);
  cbCommand = new QComboBox(gbCommand);
  cbCommand->setObjectName(QStringLiteral("cbCommand"));
  // Editable, so that text outside the list, such as a command with "$DATA2" in it, can be typed.
  cbCommand->setEditable(true);
  if (const Ref<IStrings> commands = Instance()->GetCommandList())
    for (int i = 0; i < commands->GetCount(); ++i) cbCommand->addItem(commands->GetItem(i));
  (new QVBoxLayout(gbCommand))->addWidget(cbCommand);

  auto* page = new QVBoxLayout(general);
  page->addWidget(gbMessage);
  page->addWidget(gbCommand);
  page->addStretch();
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  LinkTo(cbStatus, QStringLiteral("Status"));
  LinkTo(cbData1, QStringLiteral("Data1"));
  LinkTo(cbData2Condition, QStringLiteral("Data2Condition"));
  LinkTo(cbData2, QStringLiteral("Data2"));
  LinkTo(cbCommand, QStringLiteral("Command"));
  connect(cbData2Condition, &QComboBox::currentIndexChanged, this, [this] { UpdateData2(); });
}

// Loading a condition that is already the current index emits no currentIndexChanged, so the value
// box is brought up to date here as well.
void TMidiCommandConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  UpdateData2();
}

void TMidiCommandConfigForm::UpdateData2() {
  // Compares a list index with an enum value, which works only while the captions stand in the
  // order of TDataCondition, counted from 0.
  cbData2->setEnabled(cbData2Condition->currentIndex() != int(dcAny));
}
