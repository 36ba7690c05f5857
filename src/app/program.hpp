#pragma once
// One run of the cartoon: the shared globals, the display and the keyboard,
// and the routines of animation control. All state lives in this object, so
// a process can run the program any number of times.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/display_surface.hpp"
#include "platform/fpu_precision.hpp"
#include "platform/host.hpp"
#include "platform/key_string.hpp"
#include "platform/keyboard.hpp"
#include "platform/numeric.hpp"

namespace lattice {

class Program;

// The scene that StartUp enters. It draws with the display's PlotPoint and
// ends every drawing step with CommitStep; if it returns, playback begins.
//
// A function, or a callable object that carries state of its own (a test's
// lambda that captures, a benchmark's choice of figure). The entry refers to
// the object and does not own it: the object must outlive the run. Taking and
// calling it never allocates.
class SceneEntry {
 public:
  using Function = void (*)(Program&);

  SceneEntry(Function function) : function_(function) {}
  // A lambda without captures is taken as its function, so it may be a
  // temporary.
  template <typename Scene>
  requires std::is_convertible_v<Scene, Function> SceneEntry(Scene&& scene) : function_(static_cast<Function>(scene)) {}
  // Anything else is referred to, so only an object that lives on is taken
  // (an entry itself is copied).
  template <typename Scene>
  requires(!std::is_same_v<std::remove_cv_t<Scene>, SceneEntry> && !std::is_convertible_v<Scene&, Function> &&
           std::is_invocable_v<Scene&, Program&>) SceneEntry(Scene& scene)
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(scene)))),
        call_([](void* object, Program& program) { (*static_cast<Scene*>(object))(program); }) {}

  void operator()(Program& program) const {
    if (call_) {
      call_(object_, program);
    } else {
      function_(program);
    }
  }

 private:
  Function function_ = nullptr;
  void* object_ = nullptr;
  void (*call_)(void*, Program&) = nullptr;
};

class Program {
 public:
  Program(Host& host, SceneEntry scene);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The whole run, from StartUp to its end. Every ending is an ordinary
  // one: the run-time error report is part of the program.
  void run();

  [[noreturn]] void StartUp();
  void CommitStep();
  [[noreturn]] void PlayBack();
  void PaceFrame();
  [[noreturn]] void EndProgram();

  // The host's key collection may have changed the x87's control word.
  KeyString PollKey() {
    KeyString key = keyboard_.PollKey();
    FpuPrecision::keep();
    return key;
  }
  DisplaySurface& display() { return display_; }
  const DisplaySurface& display() const { return display_; }
  Keyboard& keyboard() { return keyboard_; }

  // Commits made so far: the drawing step in progress is commitsDone() + 1.
  std::uint64_t commitsDone() const { return commits_; }

  // The shared globals.
  Single frameDelay;
  Single piValue;
  Single pageCounter;
  KeyString lastKey;

 private:
  void stopWithReport(const struct RunTimeError& error);
  int pageNumber() const;

  Host& host_;
  SceneEntry scene_;
  DisplaySurface display_;
  Keyboard keyboard_;
  std::uint64_t commits_ = 0;
  // The page whose copy onto the visual page a commit left out, 0 for none.
  int uncopiedPage_ = 0;
};

// The frame pages: each step commit draws on the next of them, cycling, and
// playback shows them in turn from the first.
inline constexpr int kFirstFramePage = 1;
inline constexpr int kLastFramePage = 6;
inline constexpr int kFramePageCount = kLastFramePage - kFirstFramePage + 1;

// Makes a program on `host` and runs it from StartUp to its end. The
// program lives on the heap: its eight pages are half a megabyte.
void runProgram(Host& host, SceneEntry scene);

// The pause between playback frames that StartUp sets, in passes of the
// wait's count-down.
inline constexpr float kStartingFrameDelay = 23;

// The number of passes that the playback wait's count-down, t <- t - 1 until
// t is no longer above 0, makes from `delay`: the smallest whole number not
// below it, and at least one.
double waitPassCount(Single delay);

}  // namespace lattice
