#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class IBaseMessage;

// The handler run a message was raised in: the object whose event handler ran and the message type
// it was handling (empty: whatever it handles). A message takes the cause of the thread that builds
// it, so the lines, commands and changes a handler makes while it runs carry its cause. A handler
// that must not be fed by its own run (a background script) drops what carries its cause; what
// others do later in answer (a cart that starts on the command) is no feedback and carries none.
struct TMessageCause {
  std::int64_t Handler = 0;
  QString MessageType;

  // Whether a message of iMessageType with this cause came from iHandler's run for that type.
  bool FedBack(std::int64_t iHandler, const QString& iMessageType) const {
    return Handler == iHandler && (MessageType.isEmpty() || MessageType == iMessageType);
  }
};

using TMessageCauseRef = std::shared_ptr<const TMessageCause>;

// Sets the calling thread's cause for its lifetime (none: messages built meanwhile carry none) and
// restores the one before.
class TMessageCauseScope {
public:
  explicit TMessageCauseScope(TMessageCauseRef iCause);
  ~TMessageCauseScope();
  TMessageCauseScope(const TMessageCauseScope&) = delete;
  TMessageCauseScope& operator=(const TMessageCauseScope&) = delete;

  // The calling thread's cause; none outside every scope.
  static const TMessageCauseRef& Current();

private:
  TMessageCauseRef fPrevious;
};

// The cause of a message (none for most, and for messages that are not the program's own).
TMessageCauseRef MessageCauseOf(const IBaseMessage* iMessage);
