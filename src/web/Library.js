// JavaScript the browser front end links. SDL's sound resumes the browser's audio on the first touch
// or key through autoResumeAudioContext and calls the game's mixer through dynCall, from JavaScript
// of its own that cannot name what it needs: this entry names both.
mergeInto(LibraryManager.library, {
  ms_page_sound_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  ms_page_sound_helpers: function () {},
});
