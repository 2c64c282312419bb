#pragma once

#include <QByteArray>
#include <QLocale>

#include <clocale>

// Runs its scope under the German locale (decimal comma) for both the C library and Qt's default
// locale, whatever the test executable was started with: stored forms must not follow it.
class TDecimalCommaLocaleScope {
public:
  TDecimalCommaLocaleScope() : fPreviousNumeric(std::setlocale(LC_NUMERIC, nullptr)) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  }
  ~TDecimalCommaLocaleScope() {
    QLocale::setDefault(fPreviousLocale);
    std::setlocale(LC_NUMERIC, fPreviousNumeric.constData());
  }
  TDecimalCommaLocaleScope(const TDecimalCommaLocaleScope&) = delete;
  TDecimalCommaLocaleScope& operator=(const TDecimalCommaLocaleScope&) = delete;

  // Whether the C library's numbers really use a decimal comma now (the locale is installed).
  static bool Active() { return std::localeconv()->decimal_point[0] == ','; }

private:
  QLocale fPreviousLocale;
  QByteArray fPreviousNumeric;
};
