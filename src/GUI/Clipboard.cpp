/*
 * Maps numbered formats to MIME types and moves text, XML and file lists through QMimeData. The
 * setters go through Write, which changes pending content that reaches the system clipboard when
 * the outermost CloseAppClipboard runs. Readers look at the pending content first, so inside an
 * open group they see what was just written. The format table and the session are single static
 * objects shared by all calls.
 */
#include "GUI/Clipboard.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TSXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace {

const QString kTextMime = QStringLiteral("text/plain");
const QString kGnomeCopiedFilesMime = QStringLiteral("x-special/gnome-copied-files");

struct TClipboardFormats {
  QHash<QString, TClipboardFormat> Numbers;
  QHash<TClipboardFormat, QString> MimeTypes;
  TClipboardFormat Next = kFirstRegisteredFormat;
};

TClipboardFormats& Formats() {
  static TClipboardFormats formats;
  return formats;
}

// The content being written while the clipboard is open: none until the first write or emptying.
struct TClipboardSession {
  int OpenCount = 0;
  std::unique_ptr<QMimeData> Pending;
};

TClipboardSession& Session() {
  static TClipboardSession session;
  return session;
}

// Pending content hides the system clipboard completely, even when empty: after EmptyAppClipboard
// no format is found until something is written.
const QMimeData* CurrentData() {
  if (Session().Pending) return Session().Pending.get();
  return QGuiApplication::clipboard()->mimeData();
}

// The content to add a format to: the clipboard's as it stands, unless emptied.
QMimeData& PendingData() {
  TClipboardSession& session = Session();
  if (!session.Pending) {
    session.Pending = std::make_unique<QMimeData>();
    // setMimeData replaces the whole clipboard content, so the present formats are copied first.
    // Without this, adding one format would drop all the others.
    if (const QMimeData* current = QGuiApplication::clipboard()->mimeData())
      for (const QString& format : current->formats())
        session.Pending->setData(format, current->data(format));
  }
  return *session.Pending;
}

// Writes outside an open clipboard commit at once.
template <class TWrite>
void Write(TWrite&& iWrite) {
  // The count is tested first so that Write opens and commits only when no group is open. Inside a
  // group, the commit is left to the group's own close.
  const bool opened = Session().OpenCount == 0 && OpenAppClipboard();
  iWrite(PendingData());
  if (opened) CloseAppClipboard();
}

[[noreturn]] void RaiseCannotRead() {
  throw EClipboardError(
      QString::asprintf(Translate("Cannot read clipboard data: %d").toUtf8().constData(), 0));
}

}  // namespace

bool OpenAppClipboard() {
  ++Session().OpenCount;
  return true;
}

void CloseAppClipboard() {
  TClipboardSession& session = Session();
  // A close without an open is ignored, and nested groups only count down: after two opens, the
  // first close goes from 2 to 1 and returns, the second reaches 0 and commits.
  if (session.OpenCount == 0 || --session.OpenCount > 0) return;
  // The clipboard takes ownership, and release leaves Pending null, so the next group starts from
  // the clipboard's content. A group that only read leaves the clipboard untouched.
  if (session.Pending) QGuiApplication::clipboard()->setMimeData(session.Pending.release());
}

void EmptyAppClipboard() {
  // An empty object, not null: with null, PendingData would copy the old formats back in.
  Session().Pending = std::make_unique<QMimeData>();
}

TClipboardFormat RegisterClipboardFormatName(const QString& iName) {
  if (iName.isEmpty()) return 0;
  TClipboardFormats& formats = Formats();
  // The lower-case name is both the lookup key and the source of the MIME type, so "FileNameMapW"
  // becomes "application/x-filenamemapw".
  const QString key = iName.toLower();
  if (const auto found = formats.Numbers.constFind(key); found != formats.Numbers.constEnd()) return *found;
  const TClipboardFormat number = formats.Next++;
  formats.Numbers.insert(key, number);
  formats.MimeTypes.insert(
      number, QLatin1String("application/x-") + QString(key).replace(QLatin1Char(' '), QLatin1Char('-')));
  return number;
}

QString ClipboardFormatMimeType(TClipboardFormat iFormat) {
  switch (iFormat) {
    case CF_TEXT:
    case CF_UNICODETEXT:
      return kTextMime;
    case CF_HDROP:
      return QStringLiteral("text/uri-list");
    default:
      // An unregistered number gives an empty string, on which SetClipboardText writes nothing and
      // ClipboardHasFormat returns false.
      return Formats().MimeTypes.value(iFormat);
  }
}

TClipboardFormat FileNameMapFormat() {
  static const TClipboardFormat format = RegisterClipboardFormatName(QStringLiteral("FileNameMapW"));
  return format;
}

void SetClipboardText(TClipboardFormat iFormat, const QString& iText) {
  const QString mime = ClipboardFormatMimeType(iFormat);
  if (mime.isEmpty()) return;
  Write([&](QMimeData& ioData) {
    if (mime == kTextMime)
      ioData.setText(iText);
    else
      ioData.setData(mime, iText.toUtf8());
  });
}

void SetClipboardAnsiText(TClipboardFormat iFormat, const QString& iText) {
  SetClipboardText(iFormat, iText);
}

bool ClipboardHasFormat(TClipboardFormat iFormat) {
  const QString mime = ClipboardFormatMimeType(iFormat);
  const QMimeData* data = CurrentData();
  return data && !mime.isEmpty() && data->hasFormat(mime);
}

bool ClipboardHasFiles() {
  const QMimeData* data = CurrentData();
  return data && data->hasUrls();
}

QString GetClipboardText(TClipboardFormat iFormat) {
  // This check also guarantees that data below is not null.
  if (!ClipboardHasFormat(iFormat)) RaiseCannotRead();
  const QString mime = ClipboardFormatMimeType(iFormat);
  const QMimeData* data = CurrentData();
  return mime == kTextMime ? data->text() : QString::fromUtf8(data->data(mime));
}

Ref<ISXMLDocument> GetClipboardXML(TClipboardFormat iFormat) {
  const auto document = MakeRef<TSXMLDocument>();
  document->SetXML(GetClipboardText(iFormat));
  return document;
}

void SetClipboardFiles(const Ref<IStrings>& iFilenames) {
  QList<QUrl> urls;
  for (int i = 0; i < iFilenames->GetCount(); ++i) urls.append(QUrl::fromLocalFile(iFilenames->GetItem(i)));
  Write([&](QMimeData& ioData) {
    ioData.setUrls(urls);
    // The list is the word "copy" and then one encoded URL per line with no final line break, so
    // two files give three lines.
    QByteArray copied = "copy";
    for (const QUrl& url : urls) copied += '\n' + url.toEncoded();
    ioData.setData(kGnomeCopiedFilesMime, copied);
  });
}

void SetClipboardFileNameMap(const Ref<IStrings>& iNames) {
  QString joined;
  for (int i = 0; i < iNames->GetCount(); ++i) joined += iNames->GetItem(i) + QChar(0);
  joined += QChar(0);
  // The size is passed explicitly because the text contains zeros. The names "a" and "b" give 5
  // UTF-16 units, hence 10 bytes.
  QByteArray block(reinterpret_cast<const char*>(joined.utf16()), joined.size() * 2);
  const QString mime = ClipboardFormatMimeType(FileNameMapFormat());
  Write([&](QMimeData& ioData) { ioData.setData(mime, block); });
}

Ref<IStrings> GetClipboardFiles() {
  if (!ClipboardHasFiles()) RaiseCannotRead();
  const auto result = MakeRef<TStringsAdapter>();
  for (const QUrl& url : CurrentData()->urls())
    result->Add(url.isLocalFile() ? url.toLocalFile() : url.toString());
  return result;
}
