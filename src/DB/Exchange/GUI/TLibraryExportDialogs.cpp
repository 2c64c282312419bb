/*
 * Answers the exporters' questions with modal dialogs. The file and list questions write their
 * in/out argument only after the user has confirmed, so a cancelled dialog leaves the caller's
 * value as it was. The text question is passed on to InputQueryWithHistory, together with the
 * section that keeps its history.
 */
#include "DB/Exchange/GUI/TLibraryExportDialogs.h"

#include "GUI/FileDialogFilters.h"
#include "GUI/TInputQueryHistoryForm.h"
#include "GUI/TSelectSingleItemForm.h"
#include "Classes/Base/Translate.h"

#include <QApplication>
#include <QFileDialog>

const TInstanceObjectClass& TLibraryExportDialogs::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TLibraryExportDialogs, TInstanceObject>(
      QStringLiteral("TLibraryExportDialogs"), {});
  return info;
}

bool TLibraryExportDialogs::AskExportFilename(const QString& iFilter, const QString& iDefaultExtension,
                                              QString& ioFilename) {
  QFileDialog dialog(QApplication::activeWindow(), Translate("Export"));
  // Qt draws the dialog itself, so the filters and suffix set below don't depend on the platform's
  // dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(DialogFilterToNameFilters(iFilter));
  // Added to a name typed without an extension: "list" with "alb" becomes "list.alb".
  dialog.setDefaultSuffix(iDefaultExtension);
  if (!ioFilename.isEmpty()) dialog.selectFile(ioFilename);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  ioFilename = dialog.selectedFiles().first();
  return true;
}

bool TLibraryExportDialogs::AskTextWithHistory(const QString& iCaption, const QString& iPrompt,
                                               const QString& iHistorySection, QString& ioText) {
  return InputQueryWithHistory(Instance(), iHistorySection, iCaption, ioText, iPrompt);
}

bool TLibraryExportDialogs::AskSingleItem(const QString& iCaption, const Ref<IStrings>& iItems, int& ioIndex) {
  TSelectSingleItemForm form(QApplication::activeWindow());
  form.setWindowTitle(iCaption);
  // The lines go in before the index, which refers to them.
  form.SetItems(iItems);
  form.SetItemIndex(ioIndex);
  if (form.exec() != QDialog::Accepted) return false;
  ioIndex = form.ItemIndex();
  return true;
}
