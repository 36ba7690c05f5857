// The entry point that the page calls: one run of the cartoon with the
// settings of the page's address (#dump, #headless, #keys=..., #fast,
// #speed=...), the speed and the key script taken by the command line's
// rules; returns the exit status, 2 for a setting the command line would
// refuse. The page hands over the speed's text and the browser's value of
// it, correctly rounded as the command line's is: converting here would
// bring the C library's number parser, a seventh of the page.

#include <emscripten/emscripten.h>

#include <string>

#include "frontends/common/hosts/speed_factor.hpp"
#include "frontends/web/page_calls.hpp"
#include "frontends/web/web_host.hpp"
#include "scene/scene.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE int lattice_run(int headless, int dumpPages, const char* speed, double speedValue,
                                                int fastDrawing, const char* keyScript) {
  using namespace lattice;
  pageSetKeys();
  WebSettings settings;
  settings.headless = headless != 0 || dumpPages != 0;
  settings.dumpPages = dumpPages != 0;
  settings.pace.fastDrawing = fastDrawing != 0;
  if (*speed != '\0') {
    if (!isDecimalNumber(speed) || !isSpeedFactor(speedValue)) {
      pageWriteOutput("lattice: #speed= needs " + std::string(kSpeedRange) + ", not '" + speed + "'\n");
      return 2;
    }
    settings.pace.speed = speedValue;
  }
  if (*keyScript != '\0') {
    KeyScriptResult script = parseKeyScript(keyScript);
    if (!script.error.empty()) {
      pageWriteOutput("lattice: " + script.error + "\n");
      return 2;
    }
    settings.keys = std::move(script.keys);
  }
  WebHost host(std::move(settings));
  runProgram(host, &DrawLattice);
  return 0;
}
