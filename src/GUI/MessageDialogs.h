#pragma once

#include "Classes/Base/IProgressIndicator.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// The buttons a dialog closed with (the numbers stored configurations and scripts know).
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

enum TTaskDialogIcon : int { tiBlank, tiWarning, tiQuestion, tiError, tiInformation, tiShield };

// Modal message boxes of the application, always on top; their captions are translated, their texts
// shown as given. Main thread only.

// The text with OK under the application's name.
void ShowMessage(const QString& iText);
// The application's handler of an error nobody caught: its text in an error box (nothing for the
// silent EAbort).
void ShowException(const std::exception& iError);
// The command as a handler for a button or an action: an error it raises is shown by ShowException
// instead of leaving the event loop.
std::function<void()> ShowingErrors(std::function<void()> iCommand);
// "Confirmation" with Yes and No (No the default unless iYesIsDefault); true for Yes.
bool ConfirmYesNo(const QString& iText, bool iYesIsDefault = false);
// "Confirmation" with OK and Cancel (Cancel the default unless iOKIsDefault); true for OK.
bool ConfirmOKCancel(const QString& iText, bool iOKIsDefault = false);
// "Confirmation" with Yes, No and Cancel, Yes the default: mrYes, mrNo or mrCancel.
TModalResult ConfirmYesNoCancel(const QString& iText);
// Abort, Retry and Ignore under the caption ("Warning" when empty).
TModalResult ShowAbortRetryIgnore(const QString& iText, const QString& iCaption);
// The same as ariAbort, ariRetry or ariIgnore; any other answer raises "Unexpected dialog result".
TAbortRetryIgnore QueryAbortRetryIgnoreDialog(const QString& iText, const QString& iCaption);

// A task dialog titled with the application's name: the instruction above the content and one
// command link per caption. Returns the chosen caption's index, or a negative number when the
// dialog was closed with Escape. With iVerificationText a check box of that caption below the
// buttons starts as *ioVerification and leaves its state there.
int ShowChoiceDialog(const QString& iInstruction, const QString& iContent, const QStringList& iButtonCaptions,
                     int iDefaultButton, TTaskDialogIcon iIcon, const QString& iVerificationText = {},
                     bool* ioVerification = nullptr);
inline constexpr int kChoiceDialogCancelled = mrCancel - 100;

// "This is monitor %d." at the centre of each screen in turn.
void IdentifyMonitors();
