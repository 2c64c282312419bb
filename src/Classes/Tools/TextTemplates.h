#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Tools/ITemplateItem.h"

#include <QString>

#include <functional>

// The template language of configured texts (file names of logs and recordings, now-playing
// texts, e-mails, export names): literal text with placeholders "%", an optional "^" (upper case),
// one code character and an optional parameter in braces. Stored in users' files, so its codes
// and quirks stay as they are: "%" before white space or at the end is literal, "%%" and unknown
// codes expand to nothing, and expanded text is never scanned again. The zero-padded number
// "%${width}" is at most 64 digits wide. Expanding takes time in proportion to the template's
// length and the expanded texts.
//
// Inputs besides the template: the instance (may be null: runtime data and listeners are then
// empty and 0), the item (may be null: item codes give empty text), a number, an extra text, a
// point in time and a duration in seconds (start = value - seconds).
struct TTemplateInputs {
  int Number = 0;
  QString ExtraText;
  TDateTime Value = 0;
  double Seconds = 0;
};

QString ExpandTextTemplate(const QString& iTemplate, const Ref<IInstanceData>& iInstance,
                           const Ref<ITemplateItem>& iItem, const TTemplateInputs& iInputs);
// As above, where a run of "+" after "%" selects the following items of the list (entry 0 is the
// current item); code S then uses that entry's expected start.
QString ExpandItemTextTemplate(const QString& iTemplate, const Ref<IInstanceData>& iInstance,
                               const TTemplateItemList& iItems, const TTemplateInputs& iInputs);
// One placeholder code with its parameter.
QString ExpandFilenameTemplate(const Ref<ITemplateItem>& iItem, const Ref<IInstanceData>& iInstance,
                               QChar iCode, const TTemplateInputs& iInputs, TDateTime iStart,
                               const QString& iParameter);

// The playlist file to import for an hour block: folder, then the template with "%B", "%2B",
// "%3B" (block) and "%N", "%2N", "%3N" (number) replaced, then expanded at the value.
QString ExpandImportFilenameTemplate(const Ref<IInstanceData>& iInstance, const QString& iFolder,
                                     const QString& iTemplate, int iNumber, int iBlock, TDateTime iValue);
// The name under which an item's audio file is exported: the file's own name when the configured
// format (main configuration, "Options", "ExportFilenameFormat", read by the caller) is empty,
// otherwise the expanded format made a valid file name, with the file's extension.
QString GetExportFilename(const QString& iExportFormat, const Ref<IInstanceData>& iInstance,
                          const Ref<ITemplateItem>& iFileItem, int iNumber, TDateTime iNow);

// Blanks and characters not allowed in file names (tab, CR, LF, '"', '*', '/', ':', '<', '>',
// '?', '\', '|') collapse into single blanks, then blanks are trimmed. Raises EConvertError
// "Resulting FileName was empty Input string was: ..." when nothing is left.
QString MakeValidFilename(const QString& iText);

// "title - artist" and "artist - title"; the title alone without artist.
QString FormatItemDisplayTitle(const Ref<ITemplateItem>& iItem);
QString FormatDataDisplayTitle(const Ref<ITemplateItem>& iItem);

// The current listener count of the streaming encoder for code "#". The encoder module installs
// it; without one the code gives 0.
using TListenerCountSource = std::function<int(const Ref<IInstanceData>& iInstance)>;
void SetListenerCountSource(TListenerCountSource iSource);
