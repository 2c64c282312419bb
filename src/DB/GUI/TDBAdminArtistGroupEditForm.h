#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// "Edit Artist Group": the artists the separation rules treat as one, one per line. OK keeps the
// lines that are not empty, in order. Main thread.
class TDBAdminArtistGroupEditForm : public QDialog {
public:
  TDBAdminArtistGroupEditForm(QWidget* iOwner, QStringList& ioGroup);

  void accept() override;

  QPlainTextEdit* memArtists = nullptr;

private:
  QStringList& fGroup;
};
