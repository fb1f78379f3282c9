// The ending's drawing: the final floor as play draws it in phase 0, the house scene after it;
// the words over it from phase 3; the glow and the white overlay over everything.
#include "effects/effects.h"
#include "ending/ending.h"
#include "frame/game.h"
#include "kit/kit.h"
#include "play/play_draw.h"

namespace {

void DrawSprite(const EndingSprite& s) {
    if (s.visible) kit::Draw(s.x, s.y, s.graphic);
}

// A picture centred at (x, y), blended at an opacity; nothing at 0 or below.
void DrawBlended(int x, int y, double scale, int graphic, int opacity) {
    if (opacity <= 0) return;
    kit::SetOpacity(opacity);
    kit::DrawCentred(x, y, scale, graphic, false);
}

}  // namespace

void DrawEnding(const Game& g) {
    const EndingRun& e = g.ending.run;
    const EndingPictures& p = g.ending.pictures;
    if (e.phase == 0) {
        // The frozen floor as play shows it. The floor cannot be over nor paused here, so the
        // retry menu and the pause sign do not show.
        DrawPlay(g);
    } else {
        DrawSprite(e.background);
        DrawSprite(e.house);
        DrawSprite(e.character);
        for (const Debris& d : e.debris)
            if (d.graphic != 0) kit::Draw(d.x, d.y, d.graphic);
        DrawEffectLayer(g, 0);
    }
    if (e.phase >= 3) {
        kit::Draw(96, 60, e.stripGraphic);
        for (int i = 0; i < 3; ++i) DrawBlended(160, 120, 1.0, p.centred[i], e.centredOpacity[i]);
    }
    DrawBlended(160, e.glowY, e.glowScale, p.glow, e.glowOpacity);
    if (e.whiteOpacity > 0) {
        kit::SetOpacity(e.whiteOpacity);
        kit::Draw(0, 0, p.white);
    }
    kit::SetOpacity(255);
}
