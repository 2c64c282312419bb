/*
 * Creates, parses and compares GUIDs, using QUuid for the random value and TGUID for the text
 * form.
 */
#include "Classes/Base/GUIDText.h"

#include <QUuid>

#include <stdexcept>

TGUID CreateGUID() {
  const QUuid uuid = QUuid::createUuid();
  TGUID guid;
  guid.D1 = uuid.data1;
  guid.D2 = uuid.data2;
  guid.D3 = uuid.data3;
  for (std::size_t i = 0; i < guid.D4.size(); ++i) guid.D4[i] = uuid.data4[i];
  return guid;
}

QString CreateGUIDString() {
  return CreateGUID().ToString();
}

bool TryStringToGUID(const QString& iText, TGUID& oGUID) {
  const QByteArray text = iText.trimmed().toLatin1();
  try {
    // When Parse throws, the assignment is never reached and oGUID keeps its value.
    oGUID = TGUID::Parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

bool SameGUID(const QString& iA, const QString& iB) {
  TGUID a;
  TGUID b;
  // If either text is no GUID, the texts themselves are compared, so equal non-GUID names still
  // match.
  if (TryStringToGUID(iA, a) && TryStringToGUID(iB, b)) return a == b;
  return iA.trimmed().compare(iB.trimmed(), Qt::CaseInsensitive) == 0;
}
