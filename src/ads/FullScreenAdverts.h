#pragma once
// Which of the game's full-screen adverts are on screen, from the moment one is asked to show until it
// closes or fails to open. Advert networks forbid stacking them: an app-open advert waits while an
// interstitial or a rewarded advert is up (minimising during a level pauses it, and the pause asks for
// an interstitial, just before the return to the foreground asks for the app-open advert).
//
// Safe from any thread: the close and failure events arrive on the SDK's thread.
namespace game::FullScreenAdverts {

void Opened(int adId);
void Closed(int adId);
bool AnyOpen();
// What was on screen belongs to the application that showed it: cleared when it ends.
void ForgetAll();

}  // namespace game::FullScreenAdverts
