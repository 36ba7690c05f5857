// The calls of page_calls.hpp: each hands over to the page (page.js).
mergeInto(LibraryManager.library, {
  lattice_page_attach: function (page, palette, framePages) {
    latticePage.attach(HEAPU8, page, palette, framePages);
  },
  lattice_page_set_keys: function (enter, escape, space, ctrlBreak, up, down, left, right) {
    latticePage.setKeys({ enter: enter, escape: escape, space: space, ctrlBreak: ctrlBreak,
                          up: up, down: down, left: left, right: right });
  },
  lattice_page_print_line: function (text, length) {
    latticePage.printLine(UTF8ToString(text, length));
  },
  lattice_page_clear_text: function () {
    latticePage.clearText();
  },
  lattice_page_write_output: function (text, length) {
    latticePage.writeOutput(UTF8ToString(text, length));
  },
  lattice_page_take_key: function (upTo) {
    return latticePage.takeKey(upTo);
  },
  lattice_page_changed: function () {
    latticePage.changed();
  },
  lattice_page_show_progress: function (commits, percent, title, length) {
    latticePage.showProgress(commits, percent, UTF8ToString(title, length));
  },
  lattice_page_show_frame_delay: function (titleStart, length, frameDelay) {
    latticePage.showFrameDelay(UTF8ToString(titleStart, length) + frameDelay);
  },
  lattice_page_dump: function (bytes, length) {
    latticePage.dump(HEAPU8.slice(bytes, bytes + length));
  },
  lattice_page_wait_until: function (time) {
    return Asyncify.handleSleep(function (wakeUp) {
      latticePage.waitUntil(time, wakeUp);
    });
  },
});
