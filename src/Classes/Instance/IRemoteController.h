#pragma once

#include "Classes/Instance/CommandDeclarations.h"
#include "Classes/Instance/IRemoteList.h"

#include <QString>

// The router of text commands: splits a command text at ";", carries out "SLEEP n" itself and
// sends every other command as "EXECUTE" to its observers, which carry out the commands they own.
// It also owns the configured remotes and counts the players in pre-fade listening. Any thread.
class IRemoteController : public virtual IRemoteList {
public:
  static constexpr TGUID IID = "{33CE884A-B839-49D9-8535-2F687FA4F819}"_guid;

  // The first PFL period sends "PFL_ON".
  virtual void BeginPFL() = 0;
  // The last PFL period sends "PFL_OFF"; an end without a begin is ignored.
  virtual void EndPFL() = 0;
  virtual int GetPFLCount() = 0;
  // Carries out a command text. A "SLEEP n" pauses the rest of the text for n milliseconds: on the
  // shared "DispatchThread" the rest is resumed later without blocking the thread, on any other
  // thread the caller sleeps. Raises EConvertError for a pause beyond the 32-bit range; the
  // commands before it are carried out, those after it dropped.
  virtual void ExecuteCommand(const QString& iCommand) = 0;
  // The commands a part carries out in its "EXECUTE" handler, under the part's name; a later call
  // for the same name replaces them (none withdraws them). A command that no declaration matches
  // is still sent, and logged as the warning "Unknown command: %s".
  virtual void DeclareCommands(const QString& iOwner, const TCommandDeclarations& iCommands) = 0;
  virtual bool IsKnownCommand(const QString& iCommand) = 0;
};
