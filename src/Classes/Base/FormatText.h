#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// One argument of FormatText: a text or a number, kept as it was given.
class TFormatArgument {
public:
  enum TKind : int { fakText, fakSigned, fakUnsigned, fakFloat };

  TFormatArgument(const QString& iText) : fKind(fakText), fText(iText) {}
  TFormatArgument(QLatin1StringView iText) : fKind(fakText), fText(iText) {}
  TFormatArgument(const char* iText) : fKind(fakText), fText(QString::fromUtf8(iText)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
  TFormatArgument(T iValue) : fKind(fakSigned), fSigned(iValue) {}
  template <class T, std::enable_if_t<
                         std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>, int> = 0>
  TFormatArgument(T iValue) : fKind(fakUnsigned), fUnsigned(iValue) {}
  TFormatArgument(double iValue) : fKind(fakFloat), fFloat(iValue) {}

  TKind Kind() const { return fKind; }
  const QString& Text() const { return fText; }
  std::int64_t Signed() const;
  std::uint64_t Unsigned() const;
  double Float() const;

private:
  TKind fKind;
  QString fText;
  std::int64_t fSigned = 0;
  std::uint64_t fUnsigned = 0;
  double fFloat = 0;
};

// The message with its printf-style place-holders filled in order, after translation: the message
// catalogues keep the texts with "%s" and "%d" as the program writes them. Understands %s, %d, %i,
// %u, %x, %X, %f, %g, %e, %c and %% with flags ("-", "0", "+", " "), width and precision ("%.3f",
// "%02d", "%.04d"); numbers are written in the C locale's form (a point before the fraction)
// whatever the user's locale. An argument is written by its own kind when the place-holder names
// another; a place-holder without an argument stays as it stands, and what an argument contains is
// never read as a place-holder.
QString FormatText(const QString& iFormat, std::initializer_list<TFormatArgument> iArguments);
