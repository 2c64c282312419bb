/*
 * Looks message texts up through gettext and decodes the result as UTF-8.
 */
#include "Classes/Base/Translate.h"

#include <libintl.h>

QString Translate(const char* iText) {
  return QString::fromUtf8(dgettext(kTextDomain, iText));
}
