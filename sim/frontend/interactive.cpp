// `unitsim interactive`: the unit's screen in an SDL window on real time. The mouse is the stylus;
// keys take the board's and the programs' actions; the debug output runs in the terminal. A
// scenario script given with --script runs in the window as its input, so the window can be tested
// without anyone at it.
//
// The SDL thread is the unit's shell thread. It never waits in SDL while it holds the unit's CPU:
// between frames it hands the CPU over with RunFor(frame), which on real time lasts a frame of
// wall time, so the unit's threads run while the window waits.
#include <SDL.h>

#include <cstdlib>

#include "commands.h"
#include "names.h"
#include "parser.h"
#include "screenshots.h"
#include "trace.h"
#include "unit_target.h"

namespace unitsim {

namespace {

constexpr uint64_t kFrameMs = 16;

const char* const kKeys =
    "keys: P plug in/out, F picture found/lost, S suspend, R resume, K power key, X exit request,\n"
    "      B start Backeye, N start Notepad, 1/2/3 start or stop the video player, mobile TV, mobile data,\n"
    "      D DirectDraw start/stop, I input panel, Enter dismiss a message box, F12 screenshot,\n"
    "      H this list, Esc or Q quit";

class Window final : public InteractiveHost {
 public:
  Window(const CommandLine& line, Console& console) : line_(line), console_(console) {}
  ~Window() override {
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_Quit();
  }

  // Opens SDL's video; without a display it falls back to the offscreen driver.
  bool Open(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      const std::string first = SDL_GetError();
      if (std::getenv("SDL_VIDEODRIVER")) {
        console_.Error("unitsim: no video: " + first);
        return false;
      }
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        console_.Error("unitsim: no video: " + first + "; offscreen: " + SDL_GetError());
        return false;
      }
      console_.Error("unitsim: no display (" + first + "), running offscreen");
    }
    started_ = true;
    window_ = SDL_CreateWindow("unitsim", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width * line_.scale,
                               height * line_.scale, 0);
    if (!window_) {
      console_.Error(std::string("unitsim: no window: ") + SDL_GetError());
      return false;
    }
    console_.Line(std::string("unitsim interactive on SDL's ") + SDL_GetCurrentVideoDriver() + " video driver");
    return true;
  }

  void Attach(Target& target) { target_ = &target; }
  bool quit() const { return quit_; }

  // -- One frame: input, then the picture.
  void HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (event.button.button == SDL_BUTTON_LEFT) Pen(stmt::Pen::What::Down, event.button.x, event.button.y);
          break;
        case SDL_MOUSEBUTTONUP:
          if (event.button.button == SDL_BUTTON_LEFT) Pen(stmt::Pen::What::Up, event.button.x, event.button.y);
          break;
        case SDL_MOUSEMOTION:
          if (event.motion.state & SDL_BUTTON_LMASK) Pen(stmt::Pen::What::Move, event.motion.x, event.motion.y);
          break;
        case SDL_KEYDOWN:
          if (!event.key.repeat) Key(event.key.keysym.sym);
          break;
        default:
          break;
      }
    }
  }

  void Present() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    shown_ = target_->Screen();
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(shown_.rgb565.data(), shown_.width, shown_.height, 16,
                                                              shown_.width * 2, SDL_PIXELFORMAT_RGB565);
    if (picture) {
      SDL_Rect whole{0, 0, shown_.width * line_.scale, shown_.height * line_.scale};
      SDL_BlitScaled(picture, nullptr, surface, &whole);
      SDL_FreeSurface(picture);
    }
    SDL_UpdateWindowSurface(window_);
    UpdateTitle();
  }

  // -- What a script does with the window.
  Status Click(Point at, bool doubleClick) override {
    for (int click = 1; click <= (doubleClick ? 2 : 1); ++click) {
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window_);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = static_cast<Uint8>(click);
        // The script names a point of the unit's screen; the window has it `scale` times larger.
        event.button.x = at.x * line_.scale + line_.scale / 2;
        event.button.y = at.y * line_.scale + line_.scale / 2;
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

  // The window's own pixels, read back and taken to the screen's resolution.
  Pixels Shown() override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return {};
    const int width = surface->w / line_.scale, height = surface->h / line_.scale;
    Pixels out(width, height);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB565, 0);
    if (!converted) return out;
    SDL_LockSurface(converted);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(converted->pixels) +
                                                          static_cast<size_t>(y) * line_.scale * converted->pitch);
      for (int x = 0; x < width; ++x) out.Set(x, y, row[x * line_.scale]);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return out;
  }

  void Quit() override { quit_ = true; }

 private:
  void Pen(stmt::Pen::What what, int x, int y) {
    const Point at{x / line_.scale, y / line_.scale};
    if (Status status = target_->Pen(what, at); !status.ok()) console_.Line("[unitsim] pen: " + status.why());
    if (what == stmt::Pen::What::Down)
      console_.Line("[unitsim] pen down at " + std::to_string(at.x) + " " + std::to_string(at.y));
  }

  void Do(const std::string& what, const Status& status) {
    console_.Line("[unitsim] " + what + (status.ok() ? "" : ": " + status.why()));
  }

  void TogglePeer(int index) {
    static constexpr const char* kPeers[] = {"video-player", "mobile-tv", "mobile-data"};
    const PeerInfo* peer = PeerByName(kPeers[index]);
    WindowRef window;
    window.by = WindowRef::By::Class;
    window.className = std::u16string(peer->windowClass);
    if (target_->FindWindow(window)) {
      stmt::Message close;
      close.window = window;
      close.message.number = MessageByName("WM_CLOSE").value_or(0x10);
      Do(std::string("stop ") + kPeers[index], target_->Message(close));
    } else {
      Do(std::string("start ") + kPeers[index], target_->Launch(std::u16string(peer->program), u""));
    }
  }

  void Key(SDL_Keycode key) {
    const CameraState camera = target_->CameraNow();
    switch (key) {
      case SDLK_p: {
        const bool plugged = camera.plugged;
        Do(plugged ? "camera plugged out" : "camera plugged in",
           target_->Camera(plugged ? stmt::Camera::What::PlugOut : stmt::Camera::What::PlugIn));
        break;
      }
      case SDLK_f: {
        const bool picture = camera.picture;
        Do(picture ? "picture lost" : "picture found",
           target_->Camera(picture ? stmt::Camera::What::PictureLost : stmt::Camera::What::PictureFound));
        break;
      }
      case SDLK_s:
        Do("suspend", target_->Power(stmt::Power::What::Suspend));
        break;
      case SDLK_r:
        Do("resume", target_->Power(stmt::Power::What::Resume));
        break;
      case SDLK_k:
        Do("power key", target_->Power(stmt::Power::What::Key));
        break;
      case SDLK_x: {
        stmt::Message exit;
        exit.window.by = WindowRef::By::Class;
        exit.window.className = u"Backeye";
        exit.message.number = MessageByName("WM_BACKEYE_EXIT").value_or(0x7002);
        Do("exit request", target_->Message(exit));
        break;
      }
      case SDLK_b:
        Do("start Backeye.exe", target_->Launch(u"Backeye.exe", u""));
        break;
      case SDLK_n:
        Do("start Notepad.exe", target_->Launch(u"Notepad.exe", u""));
        break;
      case SDLK_1:
        TogglePeer(0);
        break;
      case SDLK_2:
        TogglePeer(1);
        break;
      case SDLK_3:
        TogglePeer(2);
        break;
      case SDLK_d: {
        ddraw_ = !ddraw_;
        stmt::Display display;
        display.what = ddraw_ ? stmt::Display::What::DirectDrawStart : stmt::Display::What::DirectDrawStop;
        Do(ddraw_ ? "DirectDraw start" : "DirectDraw stop", target_->Display(display));
        break;
      }
      case SDLK_i: {
        const bool shown = target_->PanelShown().value_or(false);
        Do(shown ? "hide the input panel" : "show the input panel",
           target_->Sip(shown ? stmt::Sip::What::Hide : stmt::Sip::What::Show));
        break;
      }
      case SDLK_RETURN:
        Do("dismiss the message box", target_->DismissMessageBox());
        break;
      case SDLK_F12: {
        const auto folder = line_.shots.empty() ? std::filesystem::path("unitsim-shots") : line_.shots;
        const auto path = folder / ("screen-" + std::to_string(++shots_) + ".png");
        Do("screenshot " + path.string(), WritePicture(path, target_->Screen()));
        break;
      }
      case SDLK_h:
        console_.Line(kKeys);
        break;
      case SDLK_ESCAPE:
      case SDLK_q:
        quit_ = true;
        break;
      default:
        break;
    }
  }

  void UpdateTitle() {
    const CameraState camera = target_->CameraNow();
    std::string title = "unitsim  " + Seconds(target_->Now());
    title += camera.picture ? "  camera: picture" : camera.plugged ? "  camera: plugged in" : "  camera: out";
    if (!target_->PinState().empty()) title += "  pin: " + target_->PinState();
    if (title != title_) {
      title_ = title;
      SDL_SetWindowTitle(window_, title.c_str());
    }
  }

  const CommandLine& line_;
  Console& console_;
  SDL_Window* window_ = nullptr;
  Target* target_ = nullptr;
  Pixels shown_;
  std::string title_;
  bool started_ = false;
  bool quit_ = false;
  bool ddraw_ = false;
  int shots_ = 0;
};

}  // namespace

int InteractiveCommand(const CommandLine& line) {
  Console console(false);
  Script script;
  script.name = line.script.empty() ? "interactive" : line.script;
  if (!line.script.empty()) {
    auto text = ReadHostFile(line.script);
    if (!text) {
      console.Error(line.script + ": cannot read the file");
      return 2;
    }
    ParseResult parsed = ParseScript(*text, line.script, ReadHostFile);
    if (!parsed.ok()) {
      for (const auto& error : parsed.errors) console.Error(error.ToString());
      return 2;
    }
    script = std::move(parsed.script);
  }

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
  Runner runner(script, BootUnit, options);
  if (!runner.Boot()) {
    console.Error(runner.report().error ? runner.report().error->ToString() : "the unit did not boot");
    return 1;
  }
  Target& target = *runner.target();
  const Pixels first = target.Screen();
  if (!window.Open(first.width, first.height)) return 1;
  window.Attach(target);
  if (line.script.empty()) console.Line(kKeys);

  // A person at the window sees virtual time at about the speed of real time; a script on virtual
  // time runs as fast as the host can.
  const bool pace = options.clock == unit::ClockMode::Virtual && line.script.empty();
  bool scriptRunning = !line.script.empty();
  while (!window.quit()) {
    window.HandleEvents();
    if (scriptRunning) scriptRunning = runner.Advance();
    if (window.quit()) break;
    // A live camera's changes become the camera's actions between frames.
    target.PollCamera();
    target.RunFor(kFrameMs);
    window.Present();
    if (pace) {
      // Nothing on the unit runs while the shell thread waits here: on virtual time nothing is due.
      SDL_Delay(kFrameMs);
    }
    if (line.quitAfterMs && target.Now() >= *line.quitAfterMs) break;
    if (!line.script.empty() && !scriptRunning && !line.quitAfterMs) break;
  }

  if (!line.trace.empty()) {
    if (std::string error = WriteTrace(line.trace, Recorded(target)); !error.empty()) console.Error("unitsim: " + error);
  }
  if (line.script.empty()) return 0;
  const RunReport& report = runner.report();
  if (!runner.finished()) {
    console.Line("STOP  " + line.script + "  (the window was closed before the script ended)");
    return 1;
  }
  if (report.passed()) {
    console.Line("PASS  " + line.script + "  (" + std::to_string(report.checks) + " checks, unit time " +
                 std::to_string(report.unitTime) + " ms)");
    return 0;
  }
  console.Line("FAIL  " + line.script);
  PrintFailures(console, report);
  return 1;
}

}  // namespace unitsim
