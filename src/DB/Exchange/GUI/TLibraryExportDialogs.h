/*
 * Declares the front end's implementation of ILibraryExportDialogs. It adds no fields of its own:
 * each question gets its starting value and hands back its answer through the arguments, so a
 * caller must test the returned bool before taking an argument as the user's choice.
 */
#pragma once

#include "DB/Exchange/ILibraryExportDialogs.h"
#include "Classes/Objects/TInstanceObject.h"

// The library exporters' questions as the program's dialogs, over the active window.
class TLibraryExportDialogs : public TInstanceObject, public virtual ILibraryExportDialogs {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TInstanceObject::TInstanceObject;

  bool AskExportFilename(const QString& iFilter, const QString& iDefaultExtension,
                         QString& ioFilename) override;
  bool AskTextWithHistory(const QString& iCaption, const QString& iPrompt, const QString& iHistorySection,
                          QString& ioText) override;
  bool AskSingleItem(const QString& iCaption, const Ref<IStrings>& iItems, int& ioIndex) override;
};
