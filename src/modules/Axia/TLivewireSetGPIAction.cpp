/*
 * Stores a port and a pin state and, when executed, sends them as one GPI line to the addressed
 * Axia remote. The state is kept as it was given; GPILine normalizes it only for sending.
 */
#include "modules/Axia/TLivewireSetGPIAction.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// Serves as default and as filling, so it needs one "x" for each of the AXIA_MAX_PIN pins.
const QString kUnchanged = QStringLiteral("xxxxx");

}  // namespace

const TInstanceObjectClass& TLivewireSetGPIAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TLivewireSetGPIAction, TBaseLivewireAction>(
      QStringLiteral("TLivewireSetGPIAction"),
      {ClassIDAttribute(QStringLiteral("LivewireSetGPI")), ClassCategoryAttribute(QStringLiteral("Livewire")),
       ClassDescriptionAttribute(QStringLiteral("Set GPI")),
       PersistentFieldsAttribute({PersistentInteger(&TLivewireSetGPIAction::fPort, QStringLiteral("Port"), 1),
                                  PersistentString(&TLivewireSetGPIAction::fState, QStringLiteral("State"), kUnchanged)})});
  return info;
}

TLivewireSetGPIAction::TLivewireSetGPIAction(const Ref<IInstanceData>& iInstance) : TBaseLivewireAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TLivewireSetGPIAction::FiveLetters(const QString& iState) {
  // Appends first and cuts afterwards: "HL" becomes "HLxxxxx", then "HLxxx"; an empty state gives
  // "xxxxx".
  return (iState.left(AXIA_MAX_PIN) + kUnchanged).left(AXIA_MAX_PIN);
}

QString TLivewireSetGPIAction::GPILine(int iPort, const QString& iState) {
  QString letters = FiveLetters(iState);
  // Case matters: a small "h" also becomes "x", so port 3 with "HhL" gives "GPI 3 HxLxx".
  for (QChar& letter : letters)
    if (letter != QLatin1Char('H') && letter != QLatin1Char('L')) letter = QLatin1Char('x');
  return FormatText(QStringLiteral("GPI %d %s"), {iPort, letters});
}

QString TLivewireSetGPIAction::GetCaption() {
  TReadGuard guard(*this);
  return FormatText(QStringLiteral("%s %d %s"), {TBaseLivewireAction::GetCaption(), fPort, fState});
}

void TLivewireSetGPIAction::DoExecute(int, int) {
  // The line is built before the remote is looked up; when the lookup throws, nothing is sent.
  const QString line = GPILine(GetPort(), GetState());
  GetAxiaRemote()->SendString(line);
}
