// SDL's audio and timers call these helpers of emscripten's own library; naming them here keeps
// them in the page.
mergeInto(LibraryManager.library, {
  cookaboo_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  cookaboo_sdl_helpers: function () {},
});
