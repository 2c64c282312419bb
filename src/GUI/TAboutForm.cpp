/*
 * Builds a fixed picture strip above two tabs of plain text lines, with a Close button below.
 * Everything is filled in once in the constructor, so a later change of language does not reach an
 * open window. The widgets belong to the dialog through Qt's parent chain, and the two list
 * pointers are only borrowed.
 */
#include "GUI/TAboutForm.h"

#include "GUI/TPNGStore.h"

#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// What the program is built on, after the version line.
const char* const kCreditLines[] = {
    "Qt 6 (LGPL)",
    "libxml2",
    "PCRE2",
    "SQLite, PostgreSQL, MariaDB and ODBC clients",
    "libcurl and OpenSSL",
    "FFmpeg",
    "libsoxr",
    "libebur128",
    "SoundTouch",
    "ALSA, PulseAudio and JACK",
    "nlohmann-json",
};

}  // namespace

TAboutForm::TAboutForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : QDialog(iOwner), fInstance(iInstance) {
  // The translated text is itself the printf format, so a translation has to keep its single %s.
  setWindowTitle(QString::asprintf(Translate("About %s...").toUtf8().constData(), "Trevalon"));
  setWindowFlag(Qt::Tool);
  setStyleSheet(QStringLiteral("QDialog { background: white; }"));
  resize(505, 414);
  auto* layout = new QVBoxLayout(this);
  // No margins at the sides and top, so the picture reaches the window's edges.
  layout->setContentsMargins(0, 0, 0, 8);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(QPixmap::fromImage(
      PNGStore().GetPNG(QStringLiteral("oem__about"), -1, false, false, false)->GetImage()));
  picture->setFixedHeight(93);
  layout->addWidget(picture);

  auto* pages = new QTabWidget(this);
  fCredits = new QListWidget(this);
  fCredits->addItem(Translate("Version ") + FormatProgramVersion(true, true));
  fCredits->addItem(QString());
  for (const char* line : kCreditLines) fCredits->addItem(QString::fromUtf8(line));
  pages->addTab(fCredits, Translate("Credits"));
  fLocalization = new QListWidget(this);
  // Empty parts are kept by split, so blank lines in the text show as blank rows.
  for (const QString& line : Translate("").split(QLatin1Char('\n'))) fLocalization->addItem(line);
  pages->addTab(fLocalization, Translate("Localization"));
  // The stretch factor gives the tabs all extra height when the window grows.
  layout->addWidget(pages, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setText(Translate("Close"));
  close->setDefault(true);
  // Close has the reject role in Qt, so the button box reports it through rejected, not accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}
