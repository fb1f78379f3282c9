// Putting the game's picture on the screen, for the window host: an accelerated renderer that
// scales one streaming texture on a real GPU, else the game's own scaler writing straight into
// the window's surface (see renderer_choice.h for the choice, scaler.h for the scaling).
#pragma once
#include <SDL.h>

namespace kit::sdl {

// Chooses the way for `window` and logs which and why (trying an OpenGL renderer may make the
// window again, as SDL does for a window that was not made for OpenGL). In full screen the
// picture keeps the aspect of logicalW × logicalH inside the window; in a window it is drawn at
// logicalW × logicalH (a whole multiple of it), centred should the window be larger. `linear`
// picks the bilinear filter over nearest-neighbour. False, with SDL's error, when nothing can
// draw there.
bool OpenScreen(SDL_Window* window, int logicalW, int logicalH, bool fullScreen, bool linear);
void CloseScreen();
// The window's pixels were lost (exposed) or its size changed: the next frame shows it whole.
void ScreenLost(bool sizeChanged);
// Shows the frame made by the last ShowPicture. 0, or -1 when there is nowhere to show it.
int PresentScreen();

}  // namespace kit::sdl
