/*
 * Grabs keys on the X root window through xcb and reports presses by their position in the list.
 * AddShortcut fills the list, and activation opens a private connection, grabs the keys and sets
 * up a socket notifier on the main thread, which reads the events and calls the handler. The
 * shared state sits behind one mutex, held by the public methods and during the handler call,
 * which is why the handler must not call back. A non-null Connection means active. The notifier
 * holds only a weak reference, so an event arriving after destruction finds nothing to do.
 */
#include "modules/CoreRemote/TSysHotKey.h"

#include "modules/CoreRemote/TBaseHotkeyRemote.h"
#include "modules/CoreRemote/VirtualKeys.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

// Caps Lock and Num Lock must not keep a hot key from working, so each key is grabbed with every
// combination of the two as well.
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                           XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t kMatchedModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

std::uint16_t XModifiers(std::uint8_t iModifiers) {
  std::uint16_t result = 0;
  if (iModifiers & TSysHotKey::kModShift) result |= XCB_MOD_MASK_SHIFT;
  if (iModifiers & TSysHotKey::kModControl) result |= XCB_MOD_MASK_CONTROL;
  if (iModifiers & TSysHotKey::kModAlt) result |= XCB_MOD_MASK_1;
  return result;
}

}  // namespace

// Lives in a shared_ptr, which weak_from_this needs. The methods expect the caller to hold Mutex,
// except ReadEvents, which takes it itself.
struct TSysHotKey::TState : std::enable_shared_from_this<TState> {
  struct TKey {
    THotKey HotKey;
    std::vector<std::pair<xcb_keycode_t, std::uint16_t>> Grabs;  // keycode, modifiers
  };

  std::mutex Mutex;
  // The index in this list is the number given to OnHotKey, so the order must stay fixed while
  // active.
  std::vector<TKey> Keys;
  TOnHotKey OnHotKey;
  xcb_connection_t* Connection = nullptr;
  xcb_key_symbols_t* Symbols = nullptr;
  xcb_window_t Root = 0;
  QSocketNotifier* Notifier = nullptr;

  // Grabs every keycode of the key with every lock variant; a key some grab of which the server
  // refused (another client holds it) keeps none and stays unregistered.
  void Register(TKey& ioKey) {
    const std::uint32_t keysym = KeysymOfVirtualKey(ioKey.HotKey.VirtualKey);
    // One keysym can sit on several keycodes; the list is allocated by the library, ends with
    // XCB_NO_SYMBOL and is freed below.
    xcb_keycode_t* keycodes = keysym ? xcb_key_symbols_get_keycode(Symbols, keysym) : nullptr;
    std::vector<std::pair<xcb_keycode_t, std::uint16_t>> tried;
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t* keycode = keycodes; keycode && *keycode != XCB_NO_SYMBOL; ++keycode)
      for (const std::uint16_t variant : kLockVariants) {
        // Shift+Alt is 0x09 and is grabbed as 0x09, 0x0B, 0x19 and 0x1B.
        const std::uint16_t modifiers = XModifiers(ioKey.HotKey.Modifiers) | variant;
        tried.emplace_back(*keycode, modifiers);
        cookies.push_back(xcb_grab_key_checked(Connection, 1, Root, modifiers, *keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
      }
    std::free(keycodes);
    bool refused = false;
    // The requests are all sent before the first answer is awaited, and each cookie is checked at
    // the index of its pair in tried.
    for (std::size_t i = 0; i < cookies.size(); ++i) {
      if (xcb_generic_error_t* error = xcb_request_check(Connection, cookies[i])) {
        std::free(error);
        refused = true;
      } else {
        ioKey.Grabs.push_back(tried[i]);
      }
    }
    // A key without a keysym or keycode tried nothing and also counts as unregistered; after a
    // partial refusal the grabs that did succeed are given back.
    ioKey.HotKey.Registered = !tried.empty() && !refused;
    if (!ioKey.HotKey.Registered) Unregister(ioKey);
  }

  void Unregister(TKey& ioKey) {
    for (const auto& [keycode, modifiers] : ioKey.Grabs) xcb_ungrab_key(Connection, keycode, Root, modifiers);
    ioKey.Grabs.clear();
    ioKey.HotKey.Registered = false;
    xcb_flush(Connection);
  }

  // [main thread] Hands each pressed hot key to OnHotKey.
  void ReadEvents() {
    std::lock_guard lock(Mutex);
    // A notification may still be under way when the connection is given up.
    if (!Connection) return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
      // The top bit only marks events produced by SendEvent, so it is masked off.
      if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
        const auto& press = *reinterpret_cast<const xcb_key_press_event_t*>(event);
        // Ctrl with Num Lock on arrives as 0x14 and is reduced to 0x04, the same as Ctrl alone.
        const std::uint16_t modifiers = press.state & kMatchedModifiers;
        for (std::size_t n = 0; n < Keys.size(); ++n) {
          const TKey& key = Keys[n];
          const bool pressed = std::any_of(key.Grabs.begin(), key.Grabs.end(), [&](const auto& iGrab) {
            return iGrab.first == press.detail && (iGrab.second & kMatchedModifiers) == modifiers;
          });
          if (!pressed) continue;
          if (OnHotKey) OnHotKey(int(n));
          // The first match ends the search, so of two equal shortcuts only the earlier one is
          // reported.
          break;
        }
      }
      std::free(event);
    }
    // A lost server leaves the socket readable for ever: stop watching it.
    if (xcb_connection_has_error(Connection)) Notifier->setEnabled(false);
  }

  void Activate() {
    if (Connection) return;
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      throw Exception(
          Translate("System-wide hot keys need an X11 session: under Wayland no program may take "
                    "keys from the others"));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      throw Exception(Translate("System-wide hot keys need an X display, and DISPLAY is not set"));
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) throw Exception(Translate("System-wide hot keys need the program's event loop"));
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and that object still has to be disconnected.
    // The members are untouched up to here, so the component stays inactive.
    if (xcb_connection_has_error(connection)) {
      xcb_disconnect(connection);
      throw Exception(
          FormatText(Translate("Cannot connect to the X display %s"), {qEnvironmentVariable("DISPLAY")}));
    }
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
    // Register works through these three members, so they are set before the loop.
    Connection = connection;
    Root = screen.data->root;
    Symbols = xcb_key_symbols_alloc(connection);
    for (TKey& key : Keys) Register(key);
    xcb_flush(Connection);

    // The keys arrive on the main thread, whatever thread activates.
    Notifier = new QSocketNotifier(QSocketNotifier::Read);
    Notifier->setSocket(xcb_get_file_descriptor(connection));
    QObject::connect(Notifier, &QSocketNotifier::activated, Notifier, [state = weak_from_this()] {
      if (const std::shared_ptr<TState> alive = state.lock()) alive->ReadEvents();
    });
    if (Notifier->thread() != application->thread()) Notifier->moveToThread(application->thread());
    // A notifier may only be switched on from the thread it lives in, so the call is queued when
    // that is another thread.
    QMetaObject::invokeMethod(
        Notifier, [notifier = Notifier] { notifier->setEnabled(true); }, Qt::AutoConnection);
  }

  void Deactivate() {
    if (!Connection) return;
    for (TKey& key : Keys) Unregister(key);
    // The notifier stops watching before the connection's socket closes, on its own thread.
    auto close = [notifier = Notifier, connection = Connection, symbols = Symbols] {
      delete notifier;
      xcb_key_symbols_free(symbols);
      xcb_disconnect(connection);
    };
    // After the application has gone there is no main thread left to hand the closing to.
    if (Notifier->thread() == QThread::currentThread() || !QCoreApplication::instance())
      close();
    else
      QMetaObject::invokeMethod(QCoreApplication::instance(), close, Qt::QueuedConnection);
    Connection = nullptr;
    Symbols = nullptr;
    Notifier = nullptr;
  }
};

TSysHotKey::TSysHotKey() : fState(std::make_shared<TState>()) {}

TSysHotKey::~TSysHotKey() {
  std::lock_guard lock(fState->Mutex);
  fState->Deactivate();
}

void TSysHotKey::AddShortcut(std::uint16_t iShortcut) {
  THotKey hotKey;
  // 0x6041 gives key 0x41 with Shift and Ctrl, so Modifiers becomes 4 | 2 = 6.
  hotKey.VirtualKey = std::uint8_t(iShortcut & 0xFF);
  if (iShortcut & TBaseHotkeyRemote::kShift) hotKey.Modifiers |= kModShift;
  if (iShortcut & TBaseHotkeyRemote::kCtrl) hotKey.Modifiers |= kModControl;
  if (iShortcut & TBaseHotkeyRemote::kAlt) hotKey.Modifiers |= kModAlt;
  std::lock_guard lock(fState->Mutex);
  fState->Keys.push_back({hotKey, {}});
  if (fState->Connection) {
    fState->Register(fState->Keys.back());
    xcb_flush(fState->Connection);
  }
}

void TSysHotKey::Clear() {
  std::lock_guard lock(fState->Mutex);
  // Deactivation releases the grabs listed in Keys, so it must come before the list is emptied.
  fState->Deactivate();
  fState->Keys.clear();
}

int TSysHotKey::GetHotKeyCount() const {
  std::lock_guard lock(fState->Mutex);
  return int(fState->Keys.size());
}

TSysHotKey::THotKey TSysHotKey::GetHotKey(int iNumber) const {
  std::lock_guard lock(fState->Mutex);
  // A number outside the list, negative ones included, raises std::out_of_range.
  return fState->Keys.at(std::size_t(iNumber)).HotKey;
}

bool TSysHotKey::GetActive() const {
  std::lock_guard lock(fState->Mutex);
  return fState->Connection != nullptr;
}

void TSysHotKey::SetActive(bool iActive) {
  std::lock_guard lock(fState->Mutex);
  if (iActive)
    fState->Activate();
  else
    fState->Deactivate();
}

void TSysHotKey::SetOnHotKey(TOnHotKey iOnHotKey) {
  std::lock_guard lock(fState->Mutex);
  fState->OnHotKey = std::move(iOnHotKey);
}
