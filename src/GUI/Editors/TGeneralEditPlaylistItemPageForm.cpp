/*
 * Carries the general properties between the item and the widgets at different moments. Most
 * fields are filled by DoLoadItem and written back by DoSaveItem; a chosen colour waits in fColor
 * until then. The icon does not wait: SetIconFile and ClearIcon change the item immediately, and
 * ShowIcon then draws what the item holds. The duration can also change from the item's side, in
 * which case ItemChange refreshes its box. fLoading keeps the title and artist handlers from
 * writing to the item while the page is being filled.
 */
#include "GUI/Editors/TGeneralEditPlaylistItemPageForm.h"

#include "GUI/ColorDialog.h"
#include "GUI/DrawingTools.h"
#include "GUI/MenuTools.h"
#include "GUI/MessageDialogs.h"

#include "Playlist/IInlineData.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/PlaylistItemConstants.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The text has whole seconds only, so it can't carry a fraction of the item's duration. DoSaveItem
// takes this into account by comparing texts.
QString DurationText(TTimeValue iSeconds) {
  return FormatDuration(QStringLiteral("hh:nn:ss"), false, iSeconds);
}

// Builds the form a Qt file dialog expects, patterns in parentheses separated by spaces, such as
// "All pictures (*.bmp *.png)". The list comes from the image formats Qt can read on this machine,
// the same list ShowIcon checks.
QString PictureFileFilter() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
  return Translate("All pictures") + QStringLiteral(" (") + patterns.join(u' ') + QLatin1Char(')');
}

}  // namespace

const TFormClass& TGeneralEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TGeneralEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
          QStringLiteral("TGeneralEditPlaylistItemPageForm"),
          {ClassIDAttribute(QStringLiteral("General")), ClassDescriptionAttribute(QStringLiteral("General")),
           ClassPriorityAttribute(0)});
  return info;
}

TGeneralEditPlaylistItemPageForm::TGeneralEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      edTitle(new QLineEdit(this)),
      edArtist(new QLineEdit(this)),
      cbItemType(new QComboBox(this)),
      edDuration(new QLineEdit(this)),
      edEndType(new QLineEdit(this)),
      edDatabaseID(new QLineEdit(this)),
      edExternalID(new QLineEdit(this)),
      memComment(new QPlainTextEdit(this)),
      pnlColor(new QLabel(this)),
      btnColorSelect(new QPushButton(Translate("Select..."), this)),
      btnColorClear(new QPushButton(Translate("Clear"), this)),
      pnlIcon(new QLabel(this)),
      btnIconSelect(new QPushButton(Translate("Select..."), this)),
      btnIconClear(new QPushButton(Translate("Clear"), this)) {
  auto* form = new QFormLayout(this);
  form->addRow(Translate("Title:"), edTitle);
  form->addRow(Translate("Artist:"), edArtist);
  form->addRow(Translate("Type:"), cbItemType);
  form->addRow(Translate("Duration:"), edDuration);
  form->addRow(Translate("Ending:"), edEndType);
  form->addRow(Translate("Internal ID:"), edDatabaseID);
  form->addRow(Translate("External ID:"), edExternalID);
  form->addRow(Translate("Comment/Description:"), memComment);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(pnlColor, 1);
  colorRow->addWidget(btnColorSelect);
  colorRow->addWidget(btnColorClear);
  form->addRow(Translate("Color:"), colorRow);
  auto* iconRow = new QHBoxLayout;
  iconRow->addWidget(pnlIcon, 1);
  iconRow->addWidget(btnIconSelect);
  iconRow->addWidget(btnIconClear);
  form->addRow(Translate("Icon:"), iconRow);

  // The position in this list is used directly as the item type by DoLoadItem and DoSaveItem, so
  // the entries must stay in the order of TPlaylistItemType.
  FillItemTypeCombo(*cbItemType);
  cbItemType->setMaxVisibleItems(20);
  edDatabaseID->setReadOnly(true);
  memComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pnlColor->setFrameShape(QFrame::Panel);
  pnlColor->setFrameShadow(QFrame::Sunken);
  pnlColor->setAlignment(Qt::AlignCenter);
  pnlColor->setMinimumHeight(24);
  // A QLabel has no clicked signal, so eventFilter turns a press on the panel into SelectColor.
  pnlColor->installEventFilter(this);
  pnlIcon->setFrameShape(QFrame::Panel);
  pnlIcon->setFrameShadow(QFrame::Sunken);
  pnlIcon->setAlignment(Qt::AlignCenter);
  pnlIcon->setMinimumHeight(48);
  // Lets eventFilter note whether Shift was held when the button was pressed, before the click is
  // reported on release.
  btnIconSelect->installEventFilter(this);
  // The dialog opening on this page puts the caret into the title.
  setFocusProxy(edTitle);

  // Read once here; ShowIcon and SetIconFile both resolve names against this copy.
  fIconFolder = iInstance->GetIconFolder();

  // textEdited reports the user's typing but not setText, so filling the page does not come back
  // as an edit.
  connect(edTitle, &QLineEdit::textEdited, this, [this](const QString& iText) {
    if (Item() && !fLoading) Item()->SetTitle(iText);
  });
  connect(edArtist, &QLineEdit::textEdited, this, [this](const QString& iText) {
    if (Item() && !fLoading) Item()->SetArtist(iText);
  });
  // Fires on Return and when the box loses the focus, so half-typed durations are not rewritten.
  connect(edDuration, &QLineEdit::editingFinished, this, [this] { NormalizeDurationText(); });
  connect(btnColorSelect, &QPushButton::clicked, this, [this] { SelectColor(); });
  connect(btnColorClear, &QPushButton::clicked, this, [this] { ClearColor(); });
  connect(btnIconSelect, &QPushButton::clicked, this, [this] { SelectIconFile(); });
  connect(btnIconClear, &QPushButton::clicked, this, [this] { ClearIcon(); });
}

bool TGeneralEditPlaylistItemPageForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iEvent->type() == QEvent::MouseButtonPress) {
    if (iWatched == pnlColor) {
      SelectColor();
      // The press on the panel is consumed here. A press on the icon button goes on to the base
      // below, otherwise the button would never report a click.
      return true;
    }
    if (iWatched == btnIconSelect)
      fShiftAtIconSelect = static_cast<QMouseEvent*>(iEvent)->modifiers().testFlag(Qt::ShiftModifier);
  }
  return TBaseEditPlaylistItemPageForm::eventFilter(iWatched, iEvent);
}

void TGeneralEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  fLoading = true;
  IPlaylistItem& item = *Item();
  edTitle->setText(item.GetTitle());
  edArtist->setText(item.GetArtist());
  cbItemType->setCurrentIndex(item.GetItemType());
  // Kept so that DoSaveItem can tell an edited duration from an untouched one.
  fOriginalDurationText = DurationText(item.GetDuration());
  edDuration->setText(fOriginalDurationText);
  // Items without picEditDuration show their duration greyed out, and DoSaveItem tests the same
  // capability before writing it.
  edDuration->setEnabled(item.GetCapabilities().Contains(picEditDuration));
  edEndType->setText(item.GetEndType());
  edDatabaseID->setText(item.GetDatabaseID());
  edExternalID->setText(item.GetExternalID());
  memComment->setPlainText(item.GetComment());
  // Also sets fColor, so saving without choosing a colour writes back the one loaded.
  ShowColor(item.GetColor());
  fLoading = false;
  ShowIcon();
}

void TGeneralEditPlaylistItemPageForm::DoSaveItem() {
  TBaseEditPlaylistItemPageForm::DoSaveItem();
  IPlaylistItem& item = *Item();
  // Puts the changes below under one update guard, which is released on leaving the method, also
  // by the exception for a bad duration.
  const TUpdateGuard guard(item);
  item.SetItemType(static_cast<TPlaylistItemType>(cbItemType->currentIndex()));
  // An untouched duration is not written, which preserves what the text can't show: an item of
  // 61.4 seconds displays no fraction, and writing the text back would lose the 0.4.
  if (item.GetCapabilities().Contains(picEditDuration) && edDuration->text() != fOriginalDurationText) {
    // A duration that does not read is refused rather than saved as none.
    TTimeValue duration = 0;
    if (!TryParseDuration(edDuration->text().trimmed(), duration))
      throw EConvertError(FormatText(Translate("'%s' is not a valid duration"), {edDuration->text()}));
    item.SetDuration(duration);
  }
  item.SetEndType(edEndType->text());
  item.SetExternalID(edExternalID->text());
  item.SetComment(memComment->toPlainText());
  item.SetColor(fColor);
}

void TGeneralEditPlaylistItemPageForm::ItemChange(int iDetails) {
  // iDetails is a set of bits, of which only the duration matters here. Items with
  // pioDontUpdateDuration keep the text that is in the box.
  if ((iDetails & cdPIDuration) == 0 || !Item() || Item()->GetOptions().Contains(pioDontUpdateDuration)) return;
  edDuration->setText(DurationText(Item()->GetDuration()));
}

void TGeneralEditPlaylistItemPageForm::NormalizeDurationText() {
  if (!edDuration->isEnabled()) return;
  TTimeValue duration = 0;
  // Unreadable text stays as typed, so the user can correct it; DoSaveItem is the one to refuse
  // it.
  if (TryParseDuration(edDuration->text().trimmed(), duration)) edDuration->setText(DurationText(duration));
}

void TGeneralEditPlaylistItemPageForm::ShowColor(TColor iColor) {
  // Remembers the colour for DoSaveItem without touching the item. clNone is a value of its own
  // here: it removes the background, shows "(not set)" and disables "Clear".
  fColor = iColor;
  if (iColor == clNone) {
    pnlColor->setStyleSheet({});
    pnlColor->setText(Translate("(not set)"));
  } else {
    pnlColor->setStyleSheet(QStringLiteral("background-color: %1;").arg(ToQColor(iColor).name()));
    pnlColor->setText({});
  }
  btnColorClear->setEnabled(iColor != clNone);
}

void TGeneralEditPlaylistItemPageForm::SelectColor() {
  // The dialog works on a copy, so fColor and the panel stay as they are unless PickColor returns
  // true.
  TColor color = fColor;
  if (PickColor(this, *Instance()->GetConfig(), color)) ShowColor(color);
}

void TGeneralEditPlaylistItemPageForm::ClearColor() {
  ShowColor(clNone);
}

void TGeneralEditPlaylistItemPageForm::SelectIconFile() {
  // Decided before the file dialog opens, since the key may be released by the time a file is
  // chosen. The state at the mouse press covers Shift let go before the click arrives; the current
  // state covers Shift pressed later or a click made from the keyboard.
  const bool embed = fShiftAtIconSelect || QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
  const QString directory = GetDefaultDirectory(*Instance()->GetConfig(), ddSelectIcon, fIconFolder);
  const QString filename = QFileDialog::getOpenFileName(this, Translate("Select Icon"), directory, PictureFileFilter());
  // An empty name means the dialog was cancelled; the icon then stays unchanged.
  if (!filename.isEmpty()) SetIconFile(filename, embed);
}

void TGeneralEditPlaylistItemPageForm::SetIconFile(const QString& iFilename, bool iEmbed) {
  if (!Item()) return;
  {
    IPlaylistItem& item = *Item();
    const TUpdateGuard guard(item);
    if (iEmbed) {
      item.GetIconData()->LoadFromFile(iFilename);
      // With the picture embedded, the bare name is enough. Its suffix must be kept, because
      // ShowIcon takes the picture format from it.
      item.SetIconFilename(QFileInfo(iFilename).fileName());
    } else {
      // Embedded data has to go, since ShowIcon prefers it to the file and would go on showing the
      // old picture.
      item.GetIconData()->Clear();
      QString folder = fIconFolder;
      // The added slash makes the comparison stop at a folder boundary. With the folder "/icons",
      // the file "/icons/news/a.png" is stored as "news/a.png", while "/icons2/a.png" does not
      // match and keeps its full path.
      if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
      if (!fIconFolder.isEmpty() && iFilename.startsWith(folder, Qt::CaseInsensitive))
        item.SetIconFilename(iFilename.mid(folder.size()));
      else
        item.SetIconFilename(iFilename);
    }
  }
  ShowIcon();
}

void TGeneralEditPlaylistItemPageForm::ClearIcon() {
  if (!Item()) return;
  {
    // The picture data and the name are cleared together, under one guard that ends before
    // ShowIcon reads the item.
    IPlaylistItem& item = *Item();
    const TUpdateGuard guard(item);
    item.GetIconData()->Clear();
    item.SetIconFilename({});
  }
  ShowIcon();
}

void TGeneralEditPlaylistItemPageForm::ShowIcon() {
  // Done first, so no earlier picture remains when there is no item, no icon or a loading error.
  pnlIcon->setPixmap({});
  if (!Item()) return;
  try {
    const TReadGuard guard(*Item());
    const QString filename = Item()->GetIconFilename();
    if (filename.isEmpty()) {
      btnIconClear->setEnabled(false);
      pnlIcon->setText(Translate("(not set)"));
      return;
    }
    // The format follows from the suffix alone, in lower case as Qt lists it: "Logo.PNG" gives
    // "png". With a suffix Qt can't read, no picture is drawn, but "Clear" is still enabled.
    const QByteArray format = QFileInfo(filename).suffix().toLower().toLatin1();
    if (QImageReader::supportedImageFormats().contains(format)) {
      QImage image;
      const Ref<IInlineData> data = Item()->GetIconData();
      if (data->HasData()) {
        image.loadFromData(data->AsString(), format.constData());
      } else {
        // Relative names stand for files of the icon folder.
        const QString path = QDir(fIconFolder).filePath(filename);
        QImageReader reader(path, format);
        image = reader.read();
        if (image.isNull()) throw EConvertError(FormatText(Translate("Cannot load %s: %s"), {path, reader.errorString()}));
      }
      const QPixmap pixmap = QPixmap::fromImage(image);
      // The room is never larger than the picture, so small icons are not enlarged. With 200 by 48
      // pixels available, a 32 by 32 icon keeps its size and a 256 by 256 one shrinks to 48 by 48.
      const QSize room = pnlIcon->contentsRect().size().boundedTo(pixmap.size());
      pnlIcon->setPixmap(pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    btnIconClear->setEnabled(true);
    pnlIcon->setText({});
  } catch (const std::exception& error) {
    // Errors end here as a message, so an unreadable icon does not stop DoLoadItem or the caller.
    ShowMessage(QString::fromUtf8(error.what()));
  }
}
