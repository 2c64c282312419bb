#pragma once

#include <QString>

#include <functional>

class QWidget;

// Runs iAnswer on the next modal dialog once it is shown (the dialog's own event loop serves it), so
// a test can answer a dialog that the code under test opens with exec().
void AnswerNextModal(std::function<void(QWidget* iDialog)> iAnswer);
// Drops the answers no dialog took, for a test that answers a dialog only in case it comes: left
// waiting, one would answer a dialog of a later test.
void ForgetUnusedModalAnswers();
// Presses the dialog's button with that text (also the standard buttons of message boxes).
void ClickButton(QWidget* iDialog, const QString& iText);
// The texts of the dialog's labels, joined by line breaks.
QString DialogText(QWidget* iDialog);
