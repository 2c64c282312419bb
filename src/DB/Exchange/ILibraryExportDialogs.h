#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

class IStrings;

// The questions library exporters ask the user, answered by the database front end's dialogs; the
// front end registers one class under this GUID, a program without windows none (and exporters then
// answer that the user did not confirm). Main thread.
class ILibraryExportDialogs : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5B0E7C3A-2F91-4D68-A4B3-8C1D9E6F2A07}"_guid;

  // A save-file dialog that asks before replacing a file. iFilter: "description|mask|" per entry;
  // ioFilename: the initial name, the chosen one on OK. False on Cancel, ioFilename unchanged.
  virtual bool AskExportFilename(const QString& iFilter, const QString& iDefaultExtension,
                                 QString& ioFilename) = 0;
  // A text input that remembers its entries under iHistorySection. False on Cancel.
  virtual bool AskTextWithHistory(const QString& iCaption, const QString& iPrompt,
                                  const QString& iHistorySection, QString& ioText) = 0;
  // A pick-one list of the lines, ioIndex preselected (-1: none) and the chosen one on OK. False on
  // Cancel.
  virtual bool AskSingleItem(const QString& iCaption, const Ref<IStrings>& iItems, int& ioIndex) = 0;
};
