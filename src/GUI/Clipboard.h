#pragma once

#include "Classes/Base/Exception.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <cstdint>

class ISXMLDocument;
class IStrings;
class QMimeData;

// Clipboard formats by number, as stored configurations and other parts of the program name them:
// the standard text and file-list formats, and registered formats (from kFirstRegisteredFormat) by
// name. On this desktop each format is a MIME type: text "text/plain", the file list
// "text/uri-list" (with the file managers' copied-files form), a registered name "application/x-"
// followed by the name in lower case with its spaces as "-" ("Trevalon Playlist" becomes
// "application/x-trevalon-playlist").
using TClipboardFormat = std::uint16_t;
inline constexpr TClipboardFormat CF_TEXT = 1;
inline constexpr TClipboardFormat CF_UNICODETEXT = 13;
inline constexpr TClipboardFormat CF_HDROP = 15;
inline constexpr TClipboardFormat kFirstRegisteredFormat = 0xC000;

// Reading data the clipboard does not hold ("Cannot read clipboard data: %d").
class EClipboardError : public Exception {
public:
  using Exception::Exception;
};

// A group of clipboard writes or reads runs between OpenAppClipboard and CloseAppClipboard; the
// writes reach the system clipboard together when it is closed. Main thread only.
bool OpenAppClipboard();
void CloseAppClipboard();
// Starts the clipboard's content afresh (while open).
void EmptyAppClipboard();

// The number of a named format, the same for the same name (letter case ignored); 0 for an empty
// name.
TClipboardFormat RegisterClipboardFormatName(const QString& iName);
// The MIME type that stands for the format.
QString ClipboardFormatMimeType(TClipboardFormat iFormat);
// The number of the "FileNameMapW" format, registered at first use.
TClipboardFormat FileNameMapFormat();

void SetClipboardText(TClipboardFormat iFormat, const QString& iText);
// Text for programs that read 8-bit text; on this desktop the same UTF-8 text.
void SetClipboardAnsiText(TClipboardFormat iFormat, const QString& iText);
bool ClipboardHasFormat(TClipboardFormat iFormat);
bool ClipboardHasFiles();
QString GetClipboardText(TClipboardFormat iFormat);
// The format's text parsed as an XML document.
Ref<ISXMLDocument> GetClipboardXML(TClipboardFormat iFormat);
void SetClipboardFiles(const Ref<IStrings>& iFilenames);
// The names under which a file manager pastes the files of the file list ("FileNameMapW": the
// names joined by zero characters and ended by two, in UTF-16).
void SetClipboardFileNameMap(const Ref<IStrings>& iNames);
Ref<IStrings> GetClipboardFiles();
