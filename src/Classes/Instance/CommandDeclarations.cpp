/*
 * Turns command forms into regular expressions and example commands. WalkCommandForm cuts a form
 * into literals, values and choices and hands each piece, in order, to a callback;
 * CommandFormExpression and CommandFormExample differ in what they append for a piece. Both
 * consult kNumberValues, so an example has a digit where the expression wants one.
 */
#include "Classes/Instance/CommandDeclarations.h"

#include <QStringList>

#include <utility>

namespace {

const QStringList kNumberValues = {QStringLiteral("playlist"), QStringLiteral("player"), QStringLiteral("cart"),
                                   QStringLiteral("number"), QStringLiteral("milliseconds")};

// Calls iLiteral for text that stands as it is, iValue for "<name>" and iChoice for "{A|B}".
template <class TLiteral, class TValue, class TChoice>
void WalkCommandForm(const QString& iForm, const TLiteral& iLiteral, const TValue& iValue, const TChoice& iChoice) {
  QString literal;
  const auto flush = [&] {
    if (!literal.isEmpty()) iLiteral(std::exchange(literal, {}));
  };
  for (qsizetype at = 0; at < iForm.size(); ++at) {
    const QChar c = iForm.at(at);
    const QChar close = c == u'<' ? QChar(u'>') : c == u'{' ? QChar(u'}') : QChar();
    const qsizetype end = close.isNull() ? -1 : iForm.indexOf(close, at + 1);
    // An opening bracket without its closing one is kept as plain text.
    if (end < 0) {
      literal += c;
      continue;
    }
    flush();
    const QString inner = iForm.mid(at + 1, end - at - 1);
    if (c == u'<')
      iValue(inner);
    else
      iChoice(inner.split(u'|'));
    // The loop's own step then passes the closing bracket.
    at = end;
  }
  flush();
}

}  // namespace

// With an address length of 7, "PLAYER1 {PLAY|STOP} <number>" becomes
// ^(?i:PLAYER1)\s+(?:PLAY|STOP)\s+\d+$.
QRegularExpression CommandFormExpression(const QString& iForm, qsizetype iAddressLength) {
  QString pattern = QStringLiteral("^");
  if (iAddressLength > 0)
    pattern += QStringLiteral("(?i:") + QRegularExpression::escape(iForm.left(iAddressLength)) + u')';
  WalkCommandForm(
      iForm.mid(iAddressLength),
      [&](const QString& iText) {
        // Blanks between the words may be more than one, as the owners' parsers take them.
        QStringList words;
        // split keeps empty parts, so a single blank between two placeholders gives two empty
        // words, which join to one \s+.
        for (const QString& word : iText.split(u' ')) words << QRegularExpression::escape(word);
        pattern += words.join(QStringLiteral("\\s+"));
      },
      [&](const QString& iName) {
        pattern += kNumberValues.contains(iName) ? QStringLiteral("\\d+") : QStringLiteral(".+");
      },
      [&](const QStringList& iChoices) {
        QStringList escaped;
        for (const QString& choice : iChoices) escaped << QRegularExpression::escape(choice);
        // Without the group, the bar would split the whole pattern instead of this one place.
        pattern += QStringLiteral("(?:") + escaped.join(u'|') + u')';
      });
  return QRegularExpression(pattern + u'$');
}

QString CommandFormExample(const QString& iForm) {
  QString example;
  WalkCommandForm(
      iForm, [&](const QString& iText) { example += iText; },
      [&](const QString& iName) { example += kNumberValues.contains(iName) ? QStringLiteral("1") : QStringLiteral("x"); },
      [&](const QStringList& iChoices) { example += iChoices.value(0); });
  return example;
}

// "A" and "B" give "{A|B}", which WalkCommandForm splits again at the bar, so a text must hold
// neither a bar nor a closing brace.
QString CommandAlternatives(const QStringList& iTexts) {
  return u'{' + iTexts.join(u'|') + u'}';
}
