#pragma once

#include "LogInterfaces/ILogInterfaceKinds.h"
#include "LogInterfaces/TBaseLogInterface.h"

// The base of the outputs that write lines to a file of their own: the file name template, append
// or overwrite, and the file encoding (UTF-8 or Windows-1252). Named "<description> (<file name>)".
class TBaseFileLogInterface : public TBaseLogInterface, public virtual IBaseFileLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseFileLogInterface(const Ref<IInstanceData>& iInstance);

  QString fFilename;
  bool fOverwrite = false;
  bool fUTF8Encoding = false;

protected:
  QString DoGetCaption() override;
  // Expands the file name with the same arguments as the line and writes the line with CR LF.
  void WriteLine(const QString& iLine, const QString& iFilename);
};

// One line per item start and per item stop, each from a template ("StartFormat", "StopFormat"); an
// empty template writes nothing.
class TFileLogInterface : public TBaseFileLogInterface, public virtual IFileLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TFileLogInterface(const Ref<IInstanceData>& iInstance);

  QString fStartFormat;
  QString fStopFormat;

protected:
  void DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, const QString& iUniqueID) override;
  void DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, TTimeValue iDuration,
                 const QString& iUniqueID) override;

private:
  void WriteLogLine(const Ref<IPlaylist>& iPlaylist, const QString& iFormat, TTimeValue iDuration,
                    const QString& iUniqueID);
};

// Copies the system log lines of chosen categories into a file:
// "yyyy-mm-dd hh:nn:ss<TAB>category<TAB>message", the time on the instance's clock and the same in
// every locale, the category's caption translated.
class TSystemLogFileLogInterface : public TBaseFileLogInterface, public virtual ISystemLogFileLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSystemLogFileLogInterface(const Ref<IInstanceData>& iInstance);

  TLogCategories fCategories;

protected:
  void DoSystemLog(TLogCategory iCategory, const QString& iMessage) override;
};
