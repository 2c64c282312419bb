/*
 * Turns a command into a handler that reports a std::exception; other thrown types pass through.
 */
#include "modules/CoreGUI/ConfigPages/ShowingErrors.h"

#include "GUI/MessageDialogs.h"

#include <exception>
#include <utility>

std::function<void()> ShowingErrors(std::function<void()> iCommand) {
  // The closure owns the command, so the handler may outlive this call.
  return [command = std::move(iCommand)] {
    try {
      command();
    } catch (const std::exception& error) {
      ShowException(error);
    }
  };
}
