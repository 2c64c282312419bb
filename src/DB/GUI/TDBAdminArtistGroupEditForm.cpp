/*
 * Edits one artist group as plain text, joined with line feeds on opening and split again on OK.
 * The form works on the caller's list by reference, so that list must outlive the dialog; Cancel
 * leaves it as it was.
 */
#include "DB/GUI/TDBAdminArtistGroupEditForm.h"

#include "Classes/Base/Translate.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TDBAdminArtistGroupEditForm::TDBAdminArtistGroupEditForm(QWidget* iOwner, QStringList& ioGroup)
    : QDialog(iOwner), fGroup(ioGroup) {
  setWindowTitle(Translate("Edit Artist Group"));
  auto* note = new QLabel(Translate("Artists within the same group will be treated as the same artist by the artist "
                                    "separation rules. Enter one artist name per line."),
                          this);
  note->setWordWrap(true);
  memArtists = new QPlainTextEdit(fGroup.join(QLatin1Char('\n')), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TDBAdminArtistGroupEditForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TDBAdminArtistGroupEditForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addWidget(memArtists, 1);
  layout->addWidget(buttons);
}

void TDBAdminArtistGroupEditForm::accept() {
  fGroup.clear();
  // Trimming serves only the test for blank lines; the line itself is kept as typed. "A", an empty
  // line and "B" give the two entries "A" and "B".
  for (const QString& line : memArtists->toPlainText().split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) fGroup.append(line);
  QDialog::accept();
}
