// SPDX-License-Identifier: MIT
// The imports of the WebAssembly module (web_host.cpp's nubro_js_*): each
// hands over to the page object that page.js gave the module as nubroPage.
mergeInto(LibraryManager.library, {
  // Asynchronous: Asyncify unwinds the machine's stack, the browser runs
  // its events, and wakeUp rewinds it to go on right here.
  nubro_js_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.nubroPage.wait(ms, wakeUp);
    });
  },
  // Asynchronous as well: the machine waits until the page has put the
  // container's bytes [offset, offset + length) in place.
  nubro_js_need: function (offset, length) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.nubroPage.need(offset, length, wakeUp);
    });
  },
  nubro_js_frame: function (rgba, width, height, virtualMs) {
    Module.nubroPage.frame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, virtualMs);
  },
  nubro_js_console: function (text) {
    Module.nubroPage.console(UTF8ToString(text));
  },
  nubro_js_warning: function (text) {
    Module.nubroPage.warning(UTF8ToString(text));
  },
});
