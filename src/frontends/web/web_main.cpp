// The entry point that the page calls: one run of the cartoon with the
// settings of the page's address (#dump, #headless, #keys=..., #fast,
// #speed=...); returns the exit status, 2 for a bad key script.

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "frontends/web/page_calls.hpp"
#include "frontends/web/web_host.hpp"
#include "scene/scene.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE int lattice_run(int headless, int dumpPages, double speed, int fastDrawing,
                                                const char* keyScript) {
  using namespace lattice;
  WebSettings settings;
  settings.headless = headless != 0 || dumpPages != 0;
  settings.dumpPages = dumpPages != 0;
  settings.pace.speed = speed;
  settings.pace.fastDrawing = fastDrawing != 0;
  if (*keyScript != '\0') {
    KeyScriptResult script = parseKeyScript(keyScript);
    if (!script.error.empty()) {
      pageWriteOutput("lattice: " + script.error + "\n");
      return 2;
    }
    settings.keys = std::move(script.keys);
  }
  WebHost host(std::move(settings));
  auto program = std::make_unique<Program>(host, &DrawLattice);
  host.attach(*program);
  return program->run();
}
