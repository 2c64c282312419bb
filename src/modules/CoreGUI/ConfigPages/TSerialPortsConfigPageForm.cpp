/*
 * Edits the line parameters of the serial ports, one tab per port, through a single set of
 * controls shared by all tabs. fPorts, fConfigs and the tabs run in parallel: the same index means
 * the same port in each. ShowConfig copies the selected record into the controls, and Edit copies
 * a change back into that record; fShowing keeps the first from setting off the second.
 * SavePermanently writes the records and not the controls, so edits made on other tabs are saved
 * too.
 */
#include "modules/CoreGUI/ConfigPages/TSerialPortsConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serial/ISerialPortManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QString kSerialCategory = QStringLiteral("serial");
// None, even, odd, mark and space, in the list's order.
const QStringList kParities = {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("O"), QStringLiteral("M"),
                               QStringLiteral("S")};
// A typed baud rate or buffer size that is not a whole number.
constexpr int kFallbackBaudRate = 9600;
// Applies to typed text only. A buffer size missing from the configuration becomes 4096 instead,
// see ReadPortConfig.
constexpr int kFallbackBufferSize = 10240;

// Adding the entries to the empty list selects the first one. The constructor connects its signals
// only after the lists are built, so this selection changes no record.
QComboBox* NewPortList(const char* iName, const QStringList& iEntries, bool iEditable, QWidget* iParent) {
  auto* list = new QComboBox(iParent);
  list->setObjectName(QString::fromLatin1(iName));
  list->setEditable(iEditable);
  list->addItems(iEntries);
  return list;
}

// Blanks around the number are ignored. An empty text, "12k", "1.5" or a number too large for an
// int gives iFallback.
int WholeNumberOr(const QString& iText, int iFallback) {
  bool isNumber = false;
  const int value = iText.trimmed().toInt(&isNumber);
  return isNumber ? value : iFallback;
}

// Comparing doubles exactly works here because 1, 1.5 and 2 have exact binary forms and the
// records get their values from just these numbers. The fixed texts are the ones ReadPortConfig
// recognizes; a number formatted as "2.0" would be read back as 1.
QString StopBitsText(double iStopBits) {
  if (iStopBits == 2.0) return QStringLiteral("2");
  if (iStopBits == 1.5) return QStringLiteral("1.5");
  return QStringLiteral("1");
}

// The port's name serves as the section. Keys that are missing give 9600 baud, 8 bits, parity N, 1
// stop bit and buffers of 4096.
TComPortConfig ReadPortConfig(IConfiguration& iConfig, const QString& iPort) {
  const auto readInteger = [&](const char* iKey, int iDefault) {
    return iConfig.ReadInteger(kSerialCategory, iPort, QLatin1String(iKey), iDefault);
  };
  TComPortConfig config;
  config.BaudRate = readInteger("BaudRate", 9600);
  config.ByteSize = quint8(readInteger("ByteSize", 8));
  const QString parity = iConfig.ReadString(kSerialCategory, iPort, QStringLiteral("Parity"), QStringLiteral("N"));
  // Only the first character counts, so a stored "Even" is read as 'E'. The test for an empty text
  // is needed because front() must not be called on one.
  config.Parity = parity.isEmpty() ? 'N' : parity.front().toLatin1();
  const QString stopBits = iConfig.ReadString(kSerialCategory, iPort, QStringLiteral("StopBits"), QStringLiteral("1"));
  // Only the exact texts "2" and "1.5" are recognized; anything else counts as one stop bit.
  config.StopBits = stopBits == QLatin1String("2") ? 2.0 : stopBits == QLatin1String("1.5") ? 1.5 : 1.0;
  config.RxBuffer = readInteger("RxBuffer", 4096);
  config.TxBuffer = readInteger("TxBuffer", 4096);
  return config;
}

}  // namespace

const TConfigPageFormClass& TSerialPortsConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TSerialPortsConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TSerialPortsConfigPageForm"), {ClassIDAttribute(QStringLiteral("SerialPortsConfigPage"))});
  return info;
}

QString TSerialPortsConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Serial Ports");
}

// The widgets are created in the order the header declares them, whatever the order of this list.
// pnlPorts must stay declared before tcPorts and gbSettings, and gbSettings before its controls,
// because each serves as parent to those that follow.
TSerialPortsConfigPageForm::TSerialPortsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      pnlPorts(new QWidget(pnlMain)),
      tcPorts(new QTabBar(pnlPorts)),
      gbSettings(new QGroupBox(Translate("Settings"), pnlPorts)),
      cbBaudRate(NewPortList("cbBaudRate", {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}, true,
                         gbSettings)),
      cbByteSize(NewPortList("cbByteSize", {"7", "8"}, false, gbSettings)),
      cbParity(NewPortList("cbParity", kParities, false, gbSettings)),
      cbStopBits(NewPortList("cbStopBits", {"1", "1.5", "2"}, false, gbSettings)),
      edRxBuffer(new QLineEdit(gbSettings)),
      edTxBuffer(new QLineEdit(gbSettings)),
      cbShowAllPorts(new QCheckBox(Translate("Show all ports (requires restart)"), pnlMain)) {
  pnlPorts->setObjectName(QStringLiteral("pnlPorts"));
  tcPorts->setObjectName(QStringLiteral("tcPorts"));
  edRxBuffer->setObjectName(QStringLiteral("edRxBuffer"));
  edTxBuffer->setObjectName(QStringLiteral("edTxBuffer"));
  cbShowAllPorts->setObjectName(QStringLiteral("cbShowAllPorts"));
  auto* form = new QFormLayout(gbSettings);
  form->addRow(Translate("Baud rate:"), cbBaudRate);
  form->addRow(Translate("Byte size:"), cbByteSize);
  form->addRow(Translate("Parity:"), cbParity);
  form->addRow(Translate("Stop bits:"), cbStopBits);
  form->addRow(Translate("Receive Buffer:"), edRxBuffer);
  form->addRow(Translate("Transmit Buffer:"), edTxBuffer);
  auto* ports = new QVBoxLayout(pnlPorts);
  ports->setContentsMargins(0, 0, 0, 0);
  ports->addWidget(tcPorts);
  ports->addWidget(gbSettings);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(pnlPorts);
  layout->addWidget(cbShowAllPorts);
  layout->addStretch();

  // Fires for a picked entry as well as for each key typed. While "19200" is being typed the
  // record passes through 1, 19, 192 and 1920, and an emptied field sets 9600.
  connect(cbBaudRate, &QComboBox::editTextChanged, this, [this](const QString& iText) {
    Edit([&](TComPortConfig& ioConfig) { ioConfig.BaudRate = WholeNumberOr(iText, kFallbackBaudRate); });
  });
  connect(cbByteSize, &QComboBox::currentTextChanged, this, [this](const QString& iText) {
    Edit([&](TComPortConfig& ioConfig) { ioConfig.ByteSize = quint8(iText.toInt()); });
  });
  connect(cbParity, &QComboBox::currentTextChanged, this, [this](const QString& iText) {
    // front() needs a text that is not empty. That holds because the list is fixed, cannot be
    // edited and contains single letters, and ShowConfig never deselects its entry.
    Edit([&](TComPortConfig& ioConfig) { ioConfig.Parity = iText.front().toLatin1(); });
  });
  connect(cbStopBits, &QComboBox::currentTextChanged, this, [this](const QString& iText) {
    Edit([&](TComPortConfig& ioConfig) { ioConfig.StopBits = iText.toDouble(); });
  });
  connect(edRxBuffer, &QLineEdit::textChanged, this, [this](const QString& iText) {
    Edit([&](TComPortConfig& ioConfig) { ioConfig.RxBuffer = WholeNumberOr(iText, kFallbackBufferSize); });
  });
  connect(edTxBuffer, &QLineEdit::textChanged, this, [this](const QString& iText) {
    Edit([&](TComPortConfig& ioConfig) { ioConfig.TxBuffer = WholeNumberOr(iText, kFallbackBufferSize); });
  });
  // Nothing has to be stored when the tab changes, since Edit has already put each change into the
  // record of the tab being left.
  connect(tcPorts, &QTabBar::currentChanged, this, [this] { ShowConfig(); });
}

void TSerialPortsConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  // An instance may have no serial port manager. The list of ports then stays empty and only the
  // "Show all ports" box remains, which is still loaded and saved.
  if (const Ref<ISerialPortManager> manager = Instance()->GetSerialPortManager()) {
    const Ref<IStrings> names = manager->GetPortList();
    for (int index = 0; index < names->GetCount(); ++index) fPorts.append(names->GetItem(index));
  }
  // Adds exactly one record per port, in the order of fPorts; the index arithmetic in the other
  // methods depends on it.
  for (const QString& port : fPorts) fConfigs.push_back(ReadPortConfig(config, port));
  cbShowAllPorts->setChecked(
      config.ReadOnOff(kSerialCategory, QStringLiteral("Options"), QStringLiteral("ShowAllPorts"), false));
  {
    // Adding the first tab selects it; the record is shown once all are there.
    const QSignalBlocker blocker(tcPorts);
    for (const QString& port : fPorts) tcPorts->addTab(port);
  }
  pnlPorts->setVisible(!fPorts.isEmpty());
  // The blocked signal would have called ShowConfig, so the first tab's record has to be shown
  // explicitly.
  if (!fPorts.isEmpty()) ShowConfig();
}

void TSerialPortsConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  // Writes each port's record, edited or not. A port that had no section before gets one filled
  // with the defaults.
  for (std::size_t index = 0; index < fConfigs.size(); ++index) {
    const QString& port = fPorts[qsizetype(index)];
    const TComPortConfig& record = fConfigs[index];
    config.WriteInteger(kSerialCategory, port, QStringLiteral("BaudRate"), record.BaudRate);
    config.WriteInteger(kSerialCategory, port, QStringLiteral("ByteSize"), record.ByteSize);
    config.WriteString(kSerialCategory, port, QStringLiteral("Parity"), QString(QLatin1Char(record.Parity)));
    config.WriteString(kSerialCategory, port, QStringLiteral("StopBits"), StopBitsText(record.StopBits));
    config.WriteInteger(kSerialCategory, port, QStringLiteral("RxBuffer"), record.RxBuffer);
    config.WriteInteger(kSerialCategory, port, QStringLiteral("TxBuffer"), record.TxBuffer);
  }
  config.WriteOnOff(kSerialCategory, QStringLiteral("Options"), QStringLiteral("ShowAllPorts"),
                    cbShowAllPorts->isChecked());
}

void TSerialPortsConfigPageForm::ShowConfig() {
  const int tab = tcPorts->currentIndex();
  // A tab bar without tabs reports -1 as its current index.
  if (tab < 0 || std::size_t(tab) >= fConfigs.size()) return;
  const TComPortConfig& record = fConfigs[std::size_t(tab)];
  // Each setter below can emit a change signal, whose handler calls Edit on this same record.
  // Without the flag a mere display would alter data: an unknown parity is shown as the first
  // entry, "N", and would be stored as such.
  fShowing = true;
  cbBaudRate->setEditText(QString::number(record.BaudRate));
  // The list offers 7 and 8 only. A stored 5 is shown as "7", but the record keeps 5 until the
  // user picks another entry.
  cbByteSize->setCurrentIndex(record.ByteSize == 8 ? 1 : 0);
  const qsizetype parity = kParities.indexOf(QString(QLatin1Char(record.Parity)));
  cbParity->setCurrentIndex(parity < 0 ? 0 : int(parity));
  // The indexes follow the entries "1", "1.5" and "2" given in the constructor.
  cbStopBits->setCurrentIndex(record.StopBits == 1.5 ? 1 : record.StopBits == 2.0 ? 2 : 0);
  edRxBuffer->setText(QString::number(record.RxBuffer));
  edTxBuffer->setText(QString::number(record.TxBuffer));
  fShowing = false;
}

// The template can be defined here because it is private and used only by the constructor's
// handlers in the same source file. iChange receives the record itself, not a copy.
template <class TChange>
void TSerialPortsConfigPageForm::Edit(TChange iChange) {
  const int tab = tcPorts->currentIndex();
  if (fShowing || tab < 0 || std::size_t(tab) >= fConfigs.size()) return;
  iChange(fConfigs[std::size_t(tab)]);
}
