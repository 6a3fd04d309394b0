// `unitsim interactive`: the unit in an SDL window on real time, its screen in a frame with the
// hardware around it. The mouse is the stylus; the frame's buttons and the keys take the board's
// and the programs' actions; in the typing mode the PC keys are the unit's keyboard. The debug
// output runs in the terminal. A scenario script given with --script runs in the window as its
// input, so the window can be tested without anyone at it; --record writes what the user does as
// a script that `unitsim run` replays.
//
// The SDL thread is the unit's shell thread. It never waits in SDL while it holds the unit's CPU:
// between frames it hands the CPU over with RunFor(frame), which on real time lasts a frame of
// wall time, so the unit's threads run while the window waits. Input is handled right after the
// unit has run, and takes the unit time at which the unit stopped: everything due by then has run
// on either clock, which is what lets a recording made on real time replay on virtual time.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "commands/commands.h"
#include "commands/gif.h"
#include "commands/remote/session.h"
#include "commands/results.h"
#include "commands/trace.h"
#include "commands/video.h"
#include "gdi/font.h"
#include "kernel/text.h"
#include "programs/sip/protocol.h"
#include "script/message_names.h"
#include "script/peer_names.h"
#include "script/virtual_keys.h"
#include "statements/comparisons.h"
#include "statements/parser.h"
#include "statements/screenshots.h"
#include "statements/table.h"
#include "targets/unit_target.h"
#include "window/frame.h"
#include "window/pc_keyboard.h"
#include "window/recorder.h"
#include "window/unit_state.h"
#include "window/window_module.h"
#include "windows/input.h"

namespace unitsim {

namespace {

constexpr uint64_t kFrameMs = 16;
// How long the end of a recorded session waits for the unit to become idle.
constexpr uint64_t kSettleMs = 60 * 1000;

// The keys, for the terminal.
std::string KeysText() {
  return "keys: P plug in/out, F picture found/lost, S suspend, R resume, K power key, X exit request,\n"
         "      B start Backeye, N start Notepad, " +
         PeerWordList(PeerWords::Key, "/") + " start or stop the " + PeerWordList(PeerWords::Button) +
         ",\n"
         "      D DirectDraw start/stop, I input panel, Enter dismiss a message box, F12 screenshot,\n"
         "      C checkpoint (the recording checks the screen here),\n"
         "      F2 typing mode (PC keys to the unit), F3 Latin or Cyrillic, F11 frame, F10 picture of the window,\n"
         "      H or F1 this list, Esc or Q quit\n"
         "      the frame's buttons do the same; a click on the screen is a tap";
}

// The key help over the screen (H).
std::vector<std::string> KeyLines() {
  return {
      "Keys (H again or Esc closes this)",
      "P  plug the camera in or out            F  the picture found or lost",
      "S  suspend                              R  resume",
      "K  the power key                        X  the exit request to Backeye",
      "B  start Backeye                        N  start Notepad",
      PeerWordList(PeerWords::Key) + "  the " + PeerWordList(PeerWords::Button) + ": start or stop",
      "D  DirectDraw start or stop             I  show or hide the input panel",
      "C  a checkpoint: the recording (--record) checks the screen here",
      "Enter  dismiss a message box            F12  a screenshot of the unit's screen",
      "F2  typing mode: the PC keys go to the unit     F3  Latin or Cyrillic",
      "F10  a picture of the window            F11  hide or show the frame",
      "Esc or Q  quit",
      "The buttons on the right do the same; a click on the screen is a tap.",
  };
}

const char* const kCommandHelp =
    "F2 typing  F11 frame  F12 screenshot  P plug  F picture  S suspend  R resume  K power  X exit  "
    "N Notepad  I panel  Enter OK  H keys  Esc quit";
const char* const kTypingHelp =
    "Typing: the PC keys go to the unit.  F2 back to commands  F3 Latin/Cyrillic  F11 frame  F12 screenshot";


const char* const kNothingShown = "nothing is shown, the unit runs as usual";

// Why SDL's display drivers ahead of `fallback` in its list opened nothing; SDL's video is then
// opened on `fallback` again.
std::string WhyNoDisplay(const std::string& fallback) {
  std::string why;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == fallback) break;
    if (name == "wayland" && !std::getenv("WAYLAND_DISPLAY")) {
      why += (why.empty() ? "" : "; ") + name + ": WAYLAND_DISPLAY is not set";
      continue;
    }
    if (SDL_VideoInit(name.c_str()) == 0) continue;
    why += (why.empty() ? "" : "; ") + name + ": " + SDL_GetError();
  }
  SDL_VideoInit(fallback.c_str());
  return why.empty() ? "no display driver of SDL's opened one" : why;
}

bool Same(const Pixels& a, const Pixels& b) {
  return a.width == b.width && a.height == b.height && a.rgb565 == b.rgb565;
}

// A key event the way the status strip and the debug lines show it: "h down 'h'".
std::string Describe(const unit::windows::KeyInput& input) {
  std::string out = input.vk ? VirtualKeyName(input.vk) + (input.down ? " down" : " up") : std::string("characters");
  if (!input.characters.empty()) {
    std::u16string shown;
    for (char16_t c : input.characters) {
      if (c < 0x20) {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(c));
        shown += unit::ToUtf16(code);
      } else {
        shown.push_back(c);
      }
    }
    out += " '" + unit::ToUtf8(shown) + "'";
  }
  return out;
}

class Window final : public InteractiveHost {
 public:
  Window(const CommandLine& line, Console& console) : line_(line), console_(console) {}
  ~Window() override {
    text_.reset();
    if (screen_) SDL_DestroyTexture(screen_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_Quit();
  }

  // Opens SDL's video; without a display it falls back to the offscreen driver and says why.
  bool Open(int width, int height) {
    frame_.emplace(width, height);
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    // Without a Wayland display SDL's Wayland driver is not tried: the library it opens would only
    // print its complaint about XDG_RUNTIME_DIR on the terminal, which reads like a failure.
    if (!chosen && !std::getenv("WAYLAND_DISPLAY")) {
      std::string drivers;
      for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (const std::string name = SDL_GetVideoDriver(i); name != "wayland")
          drivers += (drivers.empty() ? "" : ",") + name;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      const std::string first = SDL_GetError();
      if (chosen) {
        console_.Error("unitsim: no video: " + first);
        return false;
      }
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        console_.Error("unitsim: no video: " + first + "; offscreen: " + SDL_GetError());
        return false;
      }
      console_.Error("unitsim: no display (" + first + "), so SDL runs on its offscreen driver: " + kNothingShown);
    } else if (const std::string driver = SDL_GetCurrentVideoDriver();
               !chosen && (driver == "offscreen" || driver == "dummy")) {
      // SDL fell back by itself: the drivers before this one could not open a display.
      console_.Error("unitsim: no display (" + WhyNoDisplay(driver) + "), so SDL runs on its " + driver +
                     " driver: " + kNothingShown);
    }
    started_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    const double scale = Scale();
    window_ = SDL_CreateWindow("unitsim", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               static_cast<int>(frame_->width() * scale + 0.5),
                               static_cast<int>(frame_->height() * scale + 0.5), SDL_WINDOW_RESIZABLE);
    if (!window_) {
      console_.Error(std::string("unitsim: no window: ") + SDL_GetError());
      return false;
    }
    // The software renderer draws into the window's own pixels, which a script can read back.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_)
      screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!renderer_ || !screen_) {
      console_.Error(std::string("unitsim: no renderer: ") + SDL_GetError());
      return false;
    }
    console_.Line(std::string("unitsim interactive on SDL's ") + SDL_GetCurrentVideoDriver() + " video driver");
    return true;
  }

  // --scale, or by default the largest whole scale (at most 4) at which the window fits the
  // display's usable area, and less than 1 on a display smaller than the frame.
  double Scale() {
    SDL_Rect usable{};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    const double fit = known ? std::min(static_cast<double>(usable.w) / frame_->width(),
                                        static_cast<double>(usable.h) / frame_->height())
                             : 1;
    if (line_.scale == 0) return fit >= 1 ? std::min(4.0, std::floor(fit)) : std::max(0.25, fit);
    if (known && line_.scale > fit)
      console_.Error("unitsim: --scale " + std::to_string(line_.scale) + " makes a window of " +
                     std::to_string(frame_->width() * line_.scale) + " x " +
                     std::to_string(frame_->height() * line_.scale) + ", larger than the display's " +
                     std::to_string(usable.w) + " x " + std::to_string(usable.h) +
                     " (without --scale the window fits the display)");
    return line_.scale;
  }

  void Attach(Target& target) {
    target_ = &target;
    text_ = std::make_unique<TextPainter>(*target.Fonts());
    target.ObserveKeys([this](const unit::windows::KeyInput& input) {
      std::lock_guard<std::mutex> hold(keysLock_);
      keys_.push_back(input);
    });
  }
  // Stops listening to the unit's key input; before the unit shuts down.
  void Detach() {
    if (target_) target_->ObserveKeys({});
  }
  void Record(Recorder* recorder) { recorder_ = recorder; }
  void Gif(GifWriter* gif) { gif_ = gif; }
  void Video(VideoWriter* video) { video_ = video; }
  // Input is taken once the start script has run, so that a recording starts where it does.
  void TakeInput(bool take) { takeInput_ = take; }
  void Hints(bool on) { hints_ = on; }
  bool quit() const { return quit_; }

  // The unit has just run: what it did meanwhile, and the time the next input is given at.
  void AfterRun() {
    inputTime_ = target_->Now();
    std::vector<unit::windows::KeyInput> keys;
    {
      std::lock_guard<std::mutex> hold(keysLock_);
      keys.swap(keys_);
    }
    for (const auto& input : keys) {
      if (!unit::EqualsNoCase(target_->ProcessName(input.processId), u"SipManager.exe")) continue;
      lastKeyboard_ = Describe(input);
      if (tapOnKeyboard_) {
        console_.Line("[unitsim] the tap at " + std::to_string(tapAt_.x) + " " + std::to_string(tapAt_.y) +
                      " hit the key " +
                      (input.vk || input.characters.empty() ? VirtualKeyName(input.vk)
                                                            : "'" + unit::ToUtf8(input.characters) + "'"));
        tapOnKeyboard_ = false;
      }
      console_.Line("[unitsim] the keyboard sent " + lastKeyboard_);
    }
    // The keyboard answers a tap when the pen goes up; a tap it sent nothing for found no key.
    if (tapOnKeyboard_ && !penDown_) {
      console_.Line("[unitsim] the tap at " + std::to_string(tapAt_.x) + " " + std::to_string(tapAt_.y) +
                    " hit no key");
      tapOnKeyboard_ = false;
    }
  }

  // -- One frame: input, then the picture.
  void HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (event.button.button == SDL_BUTTON_LEFT) MouseDown(event.button.x, event.button.y);
          break;
        case SDL_MOUSEBUTTONUP:
          if (event.button.button == SDL_BUTTON_LEFT) MouseUp(event.button.x, event.button.y);
          break;
        case SDL_MOUSEMOTION:
          if ((event.motion.state & SDL_BUTTON_LMASK) && penDown_) PenMoved(event.motion.x, event.motion.y);
          break;
        case SDL_KEYDOWN:
          if (!event.key.repeat) KeyDown(event.key.keysym);
          break;
        case SDL_KEYUP:
          KeyUp(event.key.keysym);
          break;
        default:
          break;
      }
    }
  }

  void Present() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    frame_->Fit(width, height);
    Pixels screen = target_->Screen();
    if (!Same(screen, shown_)) {
      shown_ = std::move(screen);
      black_ = std::all_of(shown_.rgb565.begin(), shown_.rgb565.end(), [](uint16_t pixel) { return pixel == 0; });
      SDL_UpdateTexture(screen_, nullptr, shown_.rgb565.data(), shown_.width * 2);
    }
    if (gif_) gif_->Offer(shown_, target_->Now());
    if (video_) video_->Offer(shown_, target_->Now());
    frame_->Draw(renderer_, screen_, View(), *text_, pressed_);
    SDL_RenderPresent(renderer_);
  }

  // -- What a script does with the window.
  Status Click(Point at, bool doubleClick) override {
    const SDL_Point point = frame_->WindowPointOf(at);
    for (int click = 1; click <= (doubleClick ? 2 : 1); ++click) {
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window_);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = static_cast<Uint8>(click);
        // The script names a point of the unit's screen; the window shows it where the frame says.
        event.button.x = point.x;
        event.button.y = point.y;
        if (SDL_PushEvent(&event) < 0) return Status::Fail(std::string("the click was not queued: ") + SDL_GetError());
      }
    }
    return {};
  }

  Status PressKey(const std::string& name) override {
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return Status::Fail("no key named '" + name + "'");
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(window_);
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    if (SDL_PushEvent(&event) < 0) return Status::Fail(std::string("the key was not queued: ") + SDL_GetError());
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
    return {};
  }

  // The window's own pixels where it shows the screen, one for each pixel of the screen.
  Pixels Shown() override {
    const SDL_Rect area = frame_->ScreenRect();
    const Pixels window = WindowPixels();
    Pixels out(shown_.width, shown_.height);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        const SDL_Point at = frame_->WindowPointOf(Point{x, y});
        if (at.x >= area.x && at.y >= area.y) out.Set(x, y, window.At(at.x, at.y));
      }
    }
    return out;
  }

  void Quit() override { quit_ = true; }

 private:
  // -- Doing and recording: every action of the window is a statement of the scenario language,
  // done through the same target call as the runner's and written down as it is done.
  void Done(const std::string& statement, const Status& status) {
    console_.Line("[unitsim] " + statement + (status.ok() ? "" : ": " + status.why()));
    if (recorder_ && status.ok()) recorder_->Add(inputTime_, statement);
  }

  template <stmt::Camera::What What>
  void Camera() {
    Done(FixedStatement<stmt::Camera{What}>(), target_->Camera(What));
  }

  template <stmt::Power::What What>
  void Power() {
    Done(FixedStatement<stmt::Power{What}>(), target_->Power(What));
  }

  void Launch(const std::u16string& program) { Done("launch " + unit::ToUtf8(program), target_->Launch(program, u"")); }

  void ExitRequest() {
    stmt::Message exit;
    exit.window.by = WindowRef::By::Class;
    exit.window.className = u"Backeye";
    exit.message.number = MessageByName("WM_BACKEYE_EXIT").value_or(0x7002);
    Done(FixedStatement<stmt::ExitRequest{}>(), target_->Message(exit));
  }

  bool Running(const std::u16string_view windowClass) {
    for (const auto& window : target_->Windows())
      if (unit::EqualsNoCase(window.className, windowClass)) return true;
    return false;
  }

  void TogglePeer(size_t index) {
    const PeerInfo& peer = Peers()[index];
    if (Running(peer.windowClass)) {
      stmt::Message close;
      close.window.by = WindowRef::By::Class;
      close.window.className = std::u16string(peer.windowClass);
      close.message.number = MessageByName("WM_CLOSE").value_or(0x10);
      Done("peer stop " + std::string(peer.name), target_->Message(close));
    } else {
      Done("peer start " + std::string(peer.name), target_->Launch(std::u16string(peer.program), u""));
    }
  }

  void TogglePanel() {
    const bool shown = PanelShown();
    using W = stmt::Sip::What;
    Done(shown ? FixedStatement<stmt::Sip{W::Hide}>() : FixedStatement<stmt::Sip{W::Show}>(),
         target_->Sip(shown ? W::Hide : W::Show));
  }

  void ToggleDirectDraw() {
    ddraw_ = !ddraw_;
    stmt::Display display;
    display.what = ddraw_ ? stmt::Display::What::DirectDrawStart : stmt::Display::What::DirectDrawStop;
    using W = stmt::Display::What;
    Done(ddraw_ ? FixedStatement<stmt::Display{W::DirectDrawStart, 0}>()
                : FixedStatement<stmt::Display{W::DirectDrawStop, 0}>(),
         target_->Display(display));
  }

  void Screenshot() {
    const auto folder = line_.shots.empty() ? std::filesystem::path("unitsim-shots") : line_.shots;
    const std::string name = "screen-" + std::to_string(++shots_);
    const auto path = folder / (name + ".png");
    const Status status = WritePicture(path, target_->Screen());
    console_.Line("[unitsim] screenshot " + path.string() + (status.ok() ? "" : ": " + status.why()));
    if (recorder_ && status.ok()) recorder_->Add(inputTime_, "screenshot " + name);
  }

  // C: the recording checks the screen here, against a picture of its own.
  void Checkpoint() {
    if (!recorder_) {
      console_.Line("[unitsim] a checkpoint goes into a recording: start the window with --record FILE.scn");
      return;
    }
    std::string error;
    if (auto name = recorder_->Checkpoint(inputTime_, target_->Screen(), &error))
      console_.Line("[unitsim] checkpoint: the replay checks the screen against " + *name);
    else
      console_.Line("[unitsim] checkpoint: " + error);
  }

  // The window as it shows now, in the panel's colours; empty when it cannot be read.
  Pixels WindowPixels() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0) return {};
    Pixels out(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t rgb = pixels[static_cast<size_t>(y) * width + x];
        out.Set(x, y, static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F)));
      }
    }
    return out;
  }

  // The whole window, frame and all (not a statement: the replay has no window).
  void WindowPicture() {
    const auto folder = line_.shots.empty() ? std::filesystem::path("unitsim-shots") : line_.shots;
    const auto path = folder / ("window-" + std::to_string(++windowShots_) + ".png");
    const Status status = WritePicture(path, WindowPixels());
    console_.Line("[unitsim] picture of the window " + path.string() + (status.ok() ? "" : ": " + status.why()));
  }

  void Press(Button button) {
    const int peer = static_cast<int>(button) - static_cast<int>(Button::FirstPeer);
    if (peer >= 0 && peer < static_cast<int>(kPeerCount)) return TogglePeer(static_cast<size_t>(peer));
    switch (button) {
      case Button::PowerKey:
        return Power<stmt::Power::What::Key>();
      case Button::CameraPlug:
        return target_->CameraNow().plugged ? Camera<stmt::Camera::What::PlugOut>()
                                            : Camera<stmt::Camera::What::PlugIn>();
      case Button::PictureFound:
        return Camera<stmt::Camera::What::PictureFound>();
      case Button::PictureLost:
        return Camera<stmt::Camera::What::PictureLost>();
      case Button::Suspend:
        return Power<stmt::Power::What::Suspend>();
      case Button::Resume:
        return Power<stmt::Power::What::Resume>();
      case Button::ExitRequest:
        return ExitRequest();
      case Button::Notepad:
        return Launch(u"Notepad.exe");
      case Button::InputPanel:
        return TogglePanel();
      case Button::Backeye:
        return Launch(u"Backeye.exe");
      default:
        return;
    }
  }

  // -- The pen.
  void MouseDown(int x, int y) {
    if (!takeInput_) return;
    if (auto button = frame_->ButtonAt(x, y)) {
      pressed_ = button;
      return;
    }
    auto at = frame_->ScreenPointAt(x, y, false);
    if (!at) return;
    penDown_ = true;
    pen_ = *at;
    Pen(stmt::Pen::What::Down, *at);
    tapOnKeyboard_ = OnKeyboard(*at);
    tapAt_ = *at;
  }

  void MouseUp(int x, int y) {
    if (pressed_) {
      const auto button = frame_->ButtonAt(x, y);
      if (button == pressed_) Press(*button);
      pressed_.reset();
      return;
    }
    if (!penDown_) return;
    penDown_ = false;
    Pen(stmt::Pen::What::Up, *frame_->ScreenPointAt(x, y, true));
  }

  void PenMoved(int x, int y) {
    const Point at = *frame_->ScreenPointAt(x, y, true);
    if (at.x == pen_.x && at.y == pen_.y) return;
    pen_ = at;
    Pen(stmt::Pen::What::Move, at);
  }

  void Pen(stmt::Pen::What what, Point at) {
    const Status status = target_->Pen(what, at);
    const std::string statement = PenStatement(what, at);
    // Moves come by the dozen; the terminal shows where the pen went down and came up.
    if (what != stmt::Pen::What::Move)
      console_.Line("[unitsim] " + statement + (status.ok() ? "" : ": " + status.why()));
    if (recorder_ && status.ok()) recorder_->Add(inputTime_, statement);
  }

  // Whether a point of the screen lies on the input panel while it is shown.
  bool OnKeyboard(Point at) {
    for (const auto& window : target_->Windows()) {
      if (!window.visible || at.x < window.rect.left || at.x >= window.rect.right || at.y < window.rect.top ||
          at.y >= window.rect.bottom)
        continue;
      return unit::EqualsNoCase(window.className, sip::kPanelClass);
    }
    return false;
  }

  bool PanelShown() {
    for (const auto& window : target_->Windows())
      if (unit::EqualsNoCase(window.className, sip::kPanelClass)) return window.visible;
    return false;
  }

  // -- Keys: the window's commands, or in the typing mode the unit's keyboard.
  void KeyDown(const SDL_Keysym& key) {
    switch (key.sym) {
      case SDLK_F1:
        ToggleKeys();
        return;
      case SDLK_F2:
        typing_ = !typing_;
        console_.Line(std::string("[unitsim] ") +
                      (typing_ ? "typing mode: the PC keys go to the unit" : "command keys"));
        return;
      case SDLK_F3:
        cyrillic_ = !cyrillic_;
        console_.Line(std::string("[unitsim] typing on the ") + (cyrillic_ ? "Cyrillic" : "Latin") + " layer");
        return;
      case SDLK_F11:
        ToggleFrame();
        return;
      case SDLK_F12:
        if (takeInput_) Screenshot();
        return;
      case SDLK_F10:
        WindowPicture();
        return;
      default:
        break;
    }
    if (!takeInput_) return;
    if (typing_) return TypeKey(key, true);
    // 1, 2, 3: the other video programs, in the order of their list.
    if (key.sym >= SDLK_1 && key.sym < SDLK_1 + static_cast<int>(kPeerCount))
      return Press(PeerButton(static_cast<size_t>(key.sym - SDLK_1)));
    switch (key.sym) {
      case SDLK_p:
        return Press(Button::CameraPlug);
      case SDLK_f:
        // As the lamps show it: the picture on the screen is lost, one that is not is found.
        return target_->PinState() == "running" ? Press(Button::PictureLost) : Press(Button::PictureFound);
      case SDLK_s:
        return Press(Button::Suspend);
      case SDLK_r:
        return Press(Button::Resume);
      case SDLK_k:
        return Press(Button::PowerKey);
      case SDLK_x:
        return Press(Button::ExitRequest);
      case SDLK_b:
        return Press(Button::Backeye);
      case SDLK_n:
        return Press(Button::Notepad);
      case SDLK_d:
        return ToggleDirectDraw();
      case SDLK_c:
        return Checkpoint();
      case SDLK_i:
        return Press(Button::InputPanel);
      case SDLK_RETURN:
        return Done("dismiss message-box", target_->DismissMessageBox());
      case SDLK_h:
        ToggleKeys();
        return;
      case SDLK_ESCAPE:
        if (keysShown_) {
          keysShown_ = false;
          return;
        }
        quit_ = true;
        return;
      case SDLK_q:
        quit_ = true;
        return;
      default:
        return;
    }
  }

  void KeyUp(const SDL_Keysym& key) {
    if (typing_ && takeInput_) TypeKey(key, false);
  }

  // A PC key as the unit's key: on the Latin layer a bare key event, whose characters the unit's
  // own layout makes; on the Cyrillic layer the letters go with their key, as the keyboard's layer
  // gives them.
  void TypeKey(const SDL_Keysym& pc, bool down) {
    const auto vk = UnitKeyOf(pc.scancode);
    if (!vk) return;
    stmt::Key key;
    key.down = down;
    key.vk = *vk;
    if (cyrillic_ && down)
      if (char16_t c = CyrillicOf(*vk, (pc.mod & KMOD_SHIFT) != 0)) key.characters.push_back(c);
    std::string statement = std::string("key ") + (down ? "down " : "up ") + VirtualKeyName(*vk);
    if (!key.characters.empty()) statement += " " + Quote(key.characters);
    const Status status = target_->Key(key);
    if (down || !status.ok()) console_.Line("[unitsim] " + statement + (status.ok() ? "" : ": " + status.why()));
    if (recorder_ && status.ok()) recorder_->Add(inputTime_, statement);
  }

  void ToggleKeys() {
    keysShown_ = !keysShown_;
    if (keysShown_) console_.Line(KeysText());
  }

  void ToggleFrame() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    frame_->Fit(width, height);
    const double scale = frame_->scale();
    frame_->Show(!frame_->shown());
    SDL_SetWindowSize(window_, static_cast<int>(frame_->width() * scale + 0.5),
                      static_cast<int>(frame_->height() * scale + 0.5));
  }

  // -- What the frame shows.
  FrameView View() {
    FrameView view;
    const UnitState state = stateReader_.Read(*target_);
    bool peers[kPeerCount] = {}, notepad = false, backeye = false, panel = false, panelRunning = false;
    std::string foreground;
    for (const auto& window : target_->Windows()) {
      for (size_t i = 0; i < kPeerCount; ++i)
        if (unit::EqualsNoCase(window.className, Peers()[i].windowClass)) peers[i] = true;
      if (unit::EqualsNoCase(window.className, u"Notepad")) notepad = true;
      if (unit::EqualsNoCase(window.className, u"Backeye")) backeye = true;
      if (unit::EqualsNoCase(window.className, sip::kPanelClass)) {
        panelRunning = true;
        panel = window.visible;
      }
      if (window.foreground) foreground = unit::ToUtf8(window.program);
    }
    auto set = [&](Button button, std::string label, bool lit) {
      view.labels[static_cast<int>(button)] = std::move(label);
      view.lit[static_cast<int>(button)] = lit;
    };
    const bool plugged = state.plugged;
    set(Button::PowerKey, state.standby ? "Power key: standby" : "Power key", state.standby);
    set(Button::CameraPlug, plugged ? "Camera: plug out" : "Camera: plug in", plugged);
    // The picture's lamps follow the device: a resume closes the pin whatever the decoder has.
    set(Button::PictureFound, "Picture found", state.shown);
    set(Button::PictureLost, "Picture lost", plugged && !state.picture);
    set(Button::Suspend, state.power == "on" ? "Suspend" : state.power == "off" ? "Switched off" : "Suspended",
        state.power != "on");
    set(Button::Resume, state.waiting ? "Resume: waiting" : "Resume", state.waiting);
    set(Button::ExitRequest, "Exit request", false);
    for (size_t i = 0; i < kPeerCount; ++i)
      set(PeerButton(i), (peers[i] ? "Stop " : "Start ") + std::string(Peers()[i].button), peers[i]);
    set(Button::Notepad, "Notepad", notepad);
    set(Button::InputPanel, panel ? "Hide input panel" : "Show input panel", panel);
    set(Button::Backeye, "Start Backeye", backeye);

    view.status = "unit " + Seconds(target_->Now()) + "   " + state.power + "   pin " +
                  (state.pin.empty() ? "none" : state.pin) + (state.standby ? "   standby" : "") +
                  (state.waiting ? "   viewer waiting" : "") + "   panel " +
                  (panelRunning ? (panel ? "shown" : "hidden") : "none") + "   keyboard sent " +
                  (lastKeyboard_.empty() ? "nothing" : lastKeyboard_) + "   foreground " +
                  (foreground.empty() ? "none" : foreground);
    if (typing_) view.status += std::string("   TYPING (") + (cyrillic_ ? "Cyrillic" : "Latin") + ")";
    view.typing = typing_;
    view.help = typing_ ? kTypingHelp : kCommandHelp;
    // A script compares what the window shows with the screen: the hint is for a person.
    if (black_ && hints_ && frame_->shown()) view.hint = BlackScreenHint(state, backeye);
    if (keysShown_) view.keys = KeyLines();
    return view;
  }

  const CommandLine& line_;
  Console& console_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;
  std::optional<Frame> frame_;
  std::unique_ptr<TextPainter> text_;
  Target* target_ = nullptr;
  Recorder* recorder_ = nullptr;
  GifWriter* gif_ = nullptr;
  VideoWriter* video_ = nullptr;
  Pixels shown_;
  uint64_t inputTime_ = 0;
  bool started_ = false;
  bool quit_ = false;
  bool takeInput_ = false;
  bool ddraw_ = false;
  bool typing_ = false;
  bool cyrillic_ = false;
  int shots_ = 0;
  int windowShots_ = 0;
  std::optional<Button> pressed_;
  UnitStateReader stateReader_;
  bool black_ = false;      // the unit's screen is all black
  bool hints_ = true;       // a person is at the window (no --script)
  bool keysShown_ = false;  // the key help over the screen
  bool penDown_ = false;
  Point pen_;
  // A tap on the keyboard waiting for what the keyboard sends for it.
  bool tapOnKeyboard_ = false;
  Point tapAt_;
  std::string lastKeyboard_;
  // Key input, as the unit's threads give it.
  std::mutex keysLock_;
  std::vector<unit::windows::KeyInput> keys_;
};

// The script the session starts with and its text, for the recording.
struct Start {
  Script script;
  std::string text;
  std::string name;
};

std::optional<Start> ReadStart(const CommandLine& line, Console& console) {
  Start start;
  if (!line.script.empty() || !line.start.empty()) {
    start.name = !line.script.empty() ? line.script : line.start;
    auto text = ReadHostFile(start.name);
    if (!text) {
      console.Error(start.name + ": cannot read the file");
      return std::nullopt;
    }
    start.text = *text;
  } else {
    start.name = "interactive.scn";
    start.text = kInteractiveScript;
  }
  ParseResult parsed = ParseScript(start.text, start.name, ReadHostFile);
  if (!parsed.ok()) {
    for (const auto& error : parsed.errors) console.Error(error.ToString());
    return std::nullopt;
  }
  start.script = std::move(parsed.script);
  if (line.script.empty()) {
    // The start runs as the window runs the user's actions and as the recording replays it: its
    // actions are given without waiting for the unit to become idle, which on real time could be
    // a long wait.
    Statement off;
    off.where = Location{start.name, 0, 0};
    off.source = "auto-idle off";
    off.body = stmt::AutoIdle{false};
    for (const StatementRow& row : StatementTable())
      if (row.words == "auto-idle off") off.row = &row;
    start.script.statements.insert(start.script.statements.begin(), std::move(off));
  }
  return start;
}

// What a recording starts with: how the session's unit was made.
std::string RecordingHeader(const CommandLine& line, const Start& start) {
  std::string out = "# A session of unitsim interactive, recorded on ";
  out += line.clock == unit::ClockMode::Virtual ? "virtual" : "real";
  out +=
      " time. 'unitsim run' replays it on virtual time:\n"
      "# each action at the unit time it was done, with the unit left to run as in the window.\n"
      "auto-idle off\n";
  if (!line.image.empty()) out += "image " + std::filesystem::absolute(line.image).lexically_normal().string() + "\n";
  if (!line.camera.path.empty()) {
    out += "camera source " +
           Quote(unit::ToUtf16(std::filesystem::absolute(line.camera.path).lexically_normal().string()));
    if (line.camera.standard == sim::CameraFootage::Standard::Pal) out += " pal";
    if (line.camera.standard == sim::CameraFootage::Standard::Ntsc) out += " ntsc";
    if (line.camera.once) out += " once";
    out += "\n";
  }
  out += "\n# The start (" + std::filesystem::path(start.name).filename().string() + ").\n" + start.text;
  return out;
}

}  // namespace

int WindowCommand(const CommandLine& line) {
  Console console(false);
  auto start = ReadStart(line, console);
  if (!start) return 2;
  const bool scripted = !line.script.empty();

  if (!CameraUsable(line, console, line.clock.value_or(unit::ClockMode::Real)) || !ImageUsable(line, console))
    return 2;
  Window window(line, console);
  RunOptions options = BaseOptions(line, line.shots.empty() ? std::filesystem::path("unitsim-shots") : line.shots);
  options.clock = line.clock.value_or(unit::ClockMode::Real);
  options.paced = true;
  options.interactive = &window;
  options.onNote = [&](const std::string& note) { console.Line("-- " + note); };
  options.onBoot = [&](Target& target) {
    for (const auto& logged : target.Log()) console.Log(logged);
    target.Subscribe([&](const LogLine& logged) { console.Log(logged); });
  };
  Runner runner(start->script, BootUnit, options);
  if (!runner.Boot()) {
    console.Error(runner.report().error ? runner.report().error->ToString() : "the unit did not boot");
    return 1;
  }
  Target& target = *runner.target();
  const Pixels first = target.Screen();
  if (!window.Open(first.width, first.height)) return 1;
  window.Attach(target);
  struct Detach {
    Window& window;
    ~Detach() { window.Detach(); }
  } detach{window};
  if (!scripted) console.Line(KeysText());

  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<GifWriter> gif;
  std::string error;
  if (!line.record.empty() && !(recorder = Recorder::Open(line.record, &error))) {
    console.Error("unitsim: " + error);
    return ExitNotRun;
  }
  if (!line.gif.empty() && !(gif = GifWriter::Open(line.gif, line.gifRate, &error))) {
    console.Error("unitsim: " + error);
    return ExitNotRun;
  }
  window.Gif(gif.get());
  std::unique_ptr<VideoWriter> video;
  if (!line.video.empty() && !(video = VideoWriter::Open(line.video, &error))) {
    console.Error("unitsim: " + error);
    return ExitNotRun;
  }
  window.Video(video.get());

  // The console: lines from outside run as the start's next statements once it has run.
  bool started = false;
  std::unique_ptr<remote::ConsoleServer> server;
  std::optional<remote::ConsoleSession> session;
  if (!line.console.empty()) {
    server = remote::ConsoleServer::Open(std::get<remote::ConsoleAddress>(remote::ParseConsoleAddress(line.console)),
                                         &error);
    if (!server) {
      console.Error("unitsim: --console " + line.console + ": " + error);
      return ExitNotRun;
    }
    console.Line("console at " + server->address().ToString() + ": unitsim send " + server->address().ToString() +
                 " STATEMENT");
    session.emplace(*server, runner, true);
    session->onDone = [&](uint64_t time, const std::string& statement) {
      console.Line("[unitsim] console: " + statement);
      if (recorder && started && !scripted) recorder->Add(time, statement);
    };
  }

  // A person at the window sees virtual time at about the speed of real time; a script on virtual
  // time runs as fast as the host can.
  const bool pace = options.clock == unit::ClockMode::Virtual && !scripted;
  // The start script or the --script; the start's actions are done at once, at the boot's time.
  bool running = true;
  auto advance = [&] {
    running = runner.Advance();
    if (!running && !started && !scripted) {
      // The start has run: from here on the window is the user's.
      if (recorder) recorder->Begin(RecordingHeader(line, *start), target.Now());
      window.Record(recorder.get());
      window.TakeInput(true);
    }
  };
  if (scripted) {
    window.TakeInput(true);
    window.Hints(false);
  }
  advance();
  if (!running) started = true;
  while (!window.quit()) {
    target.RunFor(kFrameMs);
    window.AfterRun();
    window.HandleEvents();
    if (running) {
      advance();
      if (!running) started = true;
    } else if (session) {
      // A line of the console runs at this frame, and is answered once it has run.
      if (session->busy()) session->End();
      if (session->Begin()) advance();
    }
    if (window.quit()) break;
    // A live camera's changes become the camera's actions between frames.
    target.PollCamera();
    window.Present();
    if (pace) {
      // Nothing on the unit runs while the shell thread waits here: on virtual time nothing is due.
      SDL_Delay(kFrameMs);
    }
    if (line.quitAfterMs && target.Now() >= *line.quitAfterMs) break;
    if (scripted && !running && !line.quitAfterMs && !session) break;
  }
  if (session && session->busy()) session->End();  // `quit`

  int status = 0;
  if (recorder) {
    // The recording ends where the session does, with the unit left to become idle.
    const uint64_t end = target.Now();
    const bool idle = target.RunUntilIdle(kSettleMs).ok();
    if (!idle) console.Error("unitsim: the unit did not become idle at the end; the replay may show another screen");
    // A unit still busy is checked at the time the session stopped waiting for it.
    if (!recorder->Finish(idle ? end : target.Now(), idle, target.Screen(), &error)) {
      console.Error("unitsim: " + error);
      status = ExitNotRun;
    } else {
      console.Line("recorded " + std::to_string(recorder->actions()) + " actions in " + recorder->file().string() +
                   "; unitsim run " + recorder->file().string() + " replays them");
    }
  }
  if (gif) {
    if (!gif->Close(target.Screen(), target.Now(), &error)) {
      console.Error("unitsim: " + error);
      status = ExitNotRun;
    } else {
      console.Line("wrote " + std::to_string(gif->frames()) + " frames to " + line.gif.string());
    }
  }

  if (video) {
    if (!video->Close(target.Screen(), target.Now(), &error)) {
      console.Error("unitsim: " + error);
      status = ExitNotRun;
    } else {
      console.Line("wrote " + std::to_string(video->frames()) + " frames to " + line.video.string());
    }
  }

  if (!line.trace.empty()) {
    if (std::string error = WriteTrace(line.trace, Recorded(target)); !error.empty()) {
      console.Error("unitsim: --trace: " + error);
      status = ExitNotRun;
    }
  }
  // The window is closed: the unit shuts down and what it keeps is kept.
  if (std::string error = target.Shutdown(); !error.empty()) {
    console.Error("unitsim: " + error);
    status = ExitNotRun;
  }
  if (runner.report().outputLost) status = ExitNotRun;
  if (!scripted) return status;
  const RunReport& report = runner.report();
  if (!runner.finished()) {
    console.Line("STOP  " + line.script + "  (the window was closed before the script ended)");
    return status == ExitNotRun ? status : 1;
  }
  if (report.passed()) {
    console.Line("PASS  " + line.script + "  (" + std::to_string(report.checks) + " checks, unit time " +
                 std::to_string(report.unitTime) + " ms)");
    return status;
  }
  console.Line("FAIL  " + line.script);
  PrintFailures(console, report);
  return status == ExitNotRun ? status : 1;
}

}  // namespace unitsim

// The window module's entry (window/window_module.h).
extern "C" __attribute__((visibility("default"))) int unitsim_window_main(const unitsim::CommandLine& line) {
  return unitsim::WindowCommand(line);
}
