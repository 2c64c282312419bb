/*
 * Looks up headers and parameters of a request; a null Params reads like a parameter that is
 * missing.
 */
#include "modules/REST/TRESTRequestInfo.h"

#include "Classes/Formats/IStrings.h"

QByteArray TRESTRequestInfo::Header(const QByteArray& iName) const {
  for (const auto& [name, value] : Headers)
    if (name.compare(iName, Qt::CaseInsensitive) == 0) return value;
  return {};
}

QString TRESTRequestInfo::Param(const QString& iName) const {
  return Params ? Params->GetValue(iName) : QString();
}
