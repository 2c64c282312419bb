#pragma once

#include <QRegularExpression>
#include <QString>

#include <vector>

// A text command (or a family of them) as the part that carries it out declares it to the remote
// controller: its form as users write it and what it does. In a form, words in capitals stand as
// they are; "<name>" is a value (a number for <playlist>, <player>, <cart>, <number>,
// <milliseconds>; any text otherwise); "{A|B|C}" is one of the alternatives. The user guide's list
// of text commands is made of these declarations.
struct TCommandDeclaration {
  QString Form;
  QString Description;
  // The length of the address the form starts with, for a part addressed by its remote ID: those
  // characters match in any letter case, the rest of the command only as written.
  qsizetype AddressLength = 0;
};
using TCommandDeclarations = std::vector<TCommandDeclaration>;

// The regular expression matching the commands of a form, anchored at both ends; the form's first
// iAddressLength characters match in any letter case.
QRegularExpression CommandFormExpression(const QString& iForm, qsizetype iAddressLength = 0);
// A command of the form with example values (1 for numbers, "x" for texts, the first alternative),
// for tests and examples.
QString CommandFormExample(const QString& iForm);
// "{A|B}" of the texts.
QString CommandAlternatives(const QStringList& iTexts);
