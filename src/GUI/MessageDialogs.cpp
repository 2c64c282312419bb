/*
 * Shows the application's modal message boxes and a choice dialog with command links. The standard
 * boxes go through ShowMessageBox, which runs a QMessageBox and translates Qt's button into a
 * TModalResult; the confirmations then reduce that to a bool or hand it on. Errors reach the user
 * through ShowException, either directly or by way of a command wrapped with ShowingErrors.
 * ShowChoiceDialog builds its own QDialog and encodes the chosen button in the dialog's result
 * code. Each call blocks in a nested event loop until the user answers.
 */
#include "GUI/MessageDialogs.h"

#include "Classes/Base/EAbort.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

namespace {

// Qt's button values differ from the TModalResult numbers, so they are mapped one by one; a value
// without a counterpart becomes mrNone.
TModalResult ToModalResult(int iButton) {
  switch (iButton) {
    case QMessageBox::Ok:
      return mrOk;
    case QMessageBox::Cancel:
      return mrCancel;
    case QMessageBox::Abort:
      return mrAbort;
    case QMessageBox::Retry:
      return mrRetry;
    case QMessageBox::Ignore:
      return mrIgnore;
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    default:
      return mrNone;
  }
}

TModalResult ShowMessageBox(QMessageBox::Icon iIcon, const QString& iCaption, const QString& iText,
                            QMessageBox::StandardButtons iButtons, QMessageBox::StandardButton iDefault) {
  // Without an active window the parent is null and the box stands on its own.
  QMessageBox box(iIcon, iCaption, iText, iButtons, QApplication::activeWindow());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setDefaultButton(iDefault);
  return ToModalResult(box.exec());
}

// The default covers tiInformation; tiBlank does not get here, because ShowChoiceDialog adds no
// icon for it.
QStyle::StandardPixmap TaskDialogPixmap(TTaskDialogIcon iIcon) {
  switch (iIcon) {
    case tiWarning:
      return QStyle::SP_MessageBoxWarning;
    case tiQuestion:
      return QStyle::SP_MessageBoxQuestion;
    case tiError:
      return QStyle::SP_MessageBoxCritical;
    case tiShield:
      return QStyle::SP_VistaShield;
    default:
      return QStyle::SP_MessageBoxInformation;
  }
}

}  // namespace

void ShowMessage(const QString& iText) {
  ShowMessageBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), iText, QMessageBox::Ok,
                 QMessageBox::Ok);
}

void ShowException(const std::exception& iError) {
  // Tested first, so that a deliberate abort ends silently before any box is built.
  if (dynamic_cast<const EAbort*>(&iError)) return;
  // The program's own exceptions carry their text as a QString; for others what() is read as
  // UTF-8.
  const auto* error = dynamic_cast<const Exception*>(&iError);
  ShowMessageBox(QMessageBox::Critical, Translate("Error"),
                 error ? error->Message() : QString::fromUtf8(iError.what()), QMessageBox::Ok,
                 QMessageBox::Ok);
}

// The command is moved into the returned handler, which therefore does not depend on the caller's
// object. Only errors derived from std::exception are caught; anything else still leaves the
// handler. An empty command raises std::bad_function_call, which is shown like any other error.
std::function<void()> ShowingErrors(std::function<void()> iCommand) {
  return [command = std::move(iCommand)] {
    try {
      command();
    } catch (const std::exception& error) {
      ShowException(error);
    }
  };
}

// Closing the box with Escape counts as No, since Qt takes the single button with the No role as
// the escape button.
bool ConfirmYesNo(const QString& iText, bool iYesIsDefault) {
  return ShowMessageBox(QMessageBox::Question, Translate("Confirmation"), iText,
                        QMessageBox::Yes | QMessageBox::No,
                        iYesIsDefault ? QMessageBox::Yes : QMessageBox::No) == mrYes;
}

bool ConfirmOKCancel(const QString& iText, bool iOKIsDefault) {
  return ShowMessageBox(QMessageBox::Question, Translate("Confirmation"), iText,
                        QMessageBox::Ok | QMessageBox::Cancel,
                        iOKIsDefault ? QMessageBox::Ok : QMessageBox::Cancel) == mrOk;
}

TModalResult ConfirmYesNoCancel(const QString& iText) {
  return ShowMessageBox(QMessageBox::Question, Translate("Confirmation"), iText,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

TModalResult ShowAbortRetryIgnore(const QString& iText, const QString& iCaption) {
  // NoButton names no default, which leaves that choice to Qt.
  return ShowMessageBox(QMessageBox::Warning, iCaption.isEmpty() ? Translate("Warning") : iCaption, iText,
                        QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoButton);
}

// The switch turns the modal result into the progress indicator's own type; the exception keeps an
// unmapped answer from passing as one of the three choices.
TAbortRetryIgnore QueryAbortRetryIgnoreDialog(const QString& iText, const QString& iCaption) {
  switch (ShowAbortRetryIgnore(iText, iCaption)) {
    case mrAbort:
      return ariAbort;
    case mrRetry:
      return ariRetry;
    case mrIgnore:
      return ariIgnore;
    default:
      throw Exception(Translate("Unexpected dialog result"));
  }
}

int ShowChoiceDialog(const QString& iInstruction, const QString& iContent, const QStringList& iButtonCaptions,
                     int iDefaultButton, TTaskDialogIcon iIcon, const QString& iVerificationText,
                     bool* ioVerification) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("ChoiceDialog"));
  dialog.setWindowTitle(QApplication::applicationDisplayName());
  // Layouts and widgets belong to the dialog on the stack and are freed with it on return.
  auto* layout = new QVBoxLayout(&dialog);
  auto* header = new QHBoxLayout;
  layout->addLayout(header);
  if (iIcon != tiBlank) {
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(TaskDialogPixmap(iIcon)).pixmap(32, 32));
    header->addWidget(icon, 0, Qt::AlignTop);
  }
  auto* texts = new QVBoxLayout;
  // The stretch factor gives the texts the width that the icon leaves over.
  header->addLayout(texts, 1);
  auto* instruction = new QLabel(iInstruction, &dialog);
  instruction->setObjectName(QStringLiteral("instruction"));
  QFont font = instruction->font();
  font.setBold(true);
  // A font of 10 points becomes one of 12.
  font.setPointSizeF(font.pointSizeF() * 1.2);
  instruction->setFont(font);
  texts->addWidget(instruction);
  auto* content = new QLabel(iContent, &dialog);
  content->setObjectName(QStringLiteral("content"));
  content->setWordWrap(true);
  texts->addWidget(content);
  for (int i = 0; i < iButtonCaptions.size(); ++i) {
    auto* button = new QCommandLinkButton(iButtonCaptions[i], &dialog);
    layout->addWidget(button);
    // Command identifiers count from 100; the result is the caption's index.
    QObject::connect(button, &QCommandLinkButton::clicked, &dialog, [&dialog, i] { dialog.done(100 + i); });
    // An iDefaultButton outside the captions' range, such as -1, matches no button, so none is
    // marked here.
    if (i == iDefaultButton) {
      button->setDefault(true);
      button->setFocus();
    }
  }
  QCheckBox* verification = nullptr;
  if (!iVerificationText.isEmpty()) {
    verification = new QCheckBox(iVerificationText, &dialog);
    // Without ioVerification the box starts unchecked and its final state is dropped.
    verification->setChecked(ioVerification && *ioVerification);
    layout->addWidget(verification);
  }
  const int result = dialog.exec();
  // Written back before the result is examined, so the state is passed on after a cancel too.
  if (verification && ioVerification) *ioVerification = verification->isChecked();
  // Button 2 closes with 102 and gives 2. Escape closes with QDialog::Rejected, which is 0, and
  // gives kChoiceDialogCancelled, 2 - 100 = -98. The offset keeps button 0 apart from a rejected
  // dialog.
  return result >= 100 ? result - 100 : kChoiceDialogCancelled;
}

void IdentifyMonitors() {
  int number = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    // The translated text serves as the printf format, so a translation has to keep its single %d.
    // Numbers start at 1 in the order of Qt's screen list.
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(),
                    QString::asprintf(Translate("This is monitor %d.").toUtf8().constData(), ++number),
                    QMessageBox::Ok);
    const QRect bounds = screen->geometry();
    // Geometry is in desktop coordinates: a screen with left 1920 and width 1920 puts the box's
    // left edge at 2880.
    box.move(bounds.left() + bounds.width() / 2, bounds.top() + bounds.height() / 2);
    // Blocks until this box is closed; only then does the next screen get its box.
    box.exec();
  }
}
