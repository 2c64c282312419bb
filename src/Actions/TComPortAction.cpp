/*
 * Turns the stored text into bytes and sends them to a named serial port. DoExecute converts first
 * and asks the port manager for the port afterwards, so malformed data fails before a port is
 * requested.
 */
#include "Actions/TComPortAction.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/AnsiText.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Serial/ISerialPortManager.h"
#include "Classes/Serialization/PersistentFields.h"

#include <cctype>

const TInstanceObjectClass& TComPortAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TComPortAction, TBaseAction>(
      QStringLiteral("TComPortAction"),
      {ClassIDAttribute(QStringLiteral("ComPortSend")), ClassCategoryAttribute(QStringLiteral("Miscellaneous")),
       ClassDescriptionAttribute(QStringLiteral("Send data to serial port")),
       PersistentFieldsAttribute({
           PersistentString(&TComPortAction::fData, QStringLiteral("Data")),
           PersistentString(&TComPortAction::fPort, QStringLiteral("Port")),
       })});
  return info;
}

TComPortAction::TComPortAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TComPortAction::GetCaption() {
  // One lock covers both fields, so the caption can't mix an old port with new data.
  TReadGuard guard(*this);
  return FormatText(QStringLiteral("%s (%s, %s)"), {GetObjectClassDescription(), fPort, fData});
}

// "$0D0A" gives the bytes 13 and 10, "$$5" gives the text "$5", and a lone "$" gives no bytes.
QByteArray TComPortAction::DataToBytes(const QString& iData) {
  const QByteArray text = TextToAnsi(iData);
  if (!text.startsWith('$')) return text;
  const QByteArray rest = text.mid(1);
  if (rest.startsWith('$')) return rest;
  QByteArray result;
  // A single digit left at the end is ignored.
  for (qsizetype i = 0; i + 1 < rest.size(); i += 2) {
    const QByteArray pair = rest.mid(i, 2);
    // Checked beforehand because toInt is called without a success flag and would turn a bad pair
    // into 0. The casts matter because isxdigit is undefined for negative char values.
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
      throw EConvertError(
          FormatText(Translate("'%s' is not a valid integer value"), {"$" + QString::fromLatin1(pair)}));
    result.append(static_cast<char>(pair.toInt(nullptr, 16)));
  }
  return result;
}

void TComPortAction::DoExecute(int, int) {
  // Empty data ends the run without touching the port manager.
  if (fData.isEmpty()) return;
  const QByteArray bytes = DataToBytes(fData);
  Instance()->GetSerialPortManager()->GetPort(fPort)->SendStr(bytes);
}
